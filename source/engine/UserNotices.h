#pragma once

#include <JuceHeader.h>

//==============================================================================
/** What the user must be told about their files: a write that failed, a
    damaged file that was set aside. Each notice waits until the user has seen
    and dismissed it, so a problem found before any window exists is shown when
    one opens. Message thread only.
*/
class UserNotices
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void noticesChanged() = 0;
    };

    /** Queues a notice; one already waiting with the same text is not queued twice. */
    void post (const juce::String& text);

    /** The notices not yet dismissed, oldest first. */
    const juce::StringArray& getWaiting() const noexcept { return waiting; }

    /** Removes the oldest waiting notice, the one a banner shows. */
    void dismissOldest();

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

private:
    // A few distinct problems at once is already a lot to read; a flood of the
    // same kind (a damaged state loaded again and again) adds nothing.
    static constexpr int maxWaiting = 8;

    void tellListeners();

    juce::StringArray waiting;
    juce::Array<Listener*> listeners;
};
