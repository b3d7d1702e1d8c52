#include "engine/UserNotices.h"

//==============================================================================
void UserNotices::post (const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (text.isEmpty() || waiting.contains (text) || waiting.size() >= maxWaiting)
        return;

    waiting.add (text);
    tellListeners();
}

void UserNotices::dismissOldest()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (waiting.isEmpty())
        return;

    waiting.remove (0);
    tellListeners();
}

void UserNotices::tellListeners()
{
    // A listener may remove itself while it is told; the others are still told.
    const auto toTell = listeners;

    for (auto* listener : toTell)
        if (listeners.contains (listener))
            listener->noticesChanged();
}
