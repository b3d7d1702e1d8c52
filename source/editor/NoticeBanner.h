#pragma once

#include <JuceHeader.h>

#include "engine/UserNotices.h"

//==============================================================================
/** A strip along the bottom of the window that shows the oldest waiting
    notice with a button to dismiss it. It takes no part in playing: it covers
    no pad and no control, and it never blocks the message loop.
*/
class NoticeBanner : public juce::Component
    , private UserNotices::Listener
{
public:
    explicit NoticeBanner (UserNotices&);
    ~NoticeBanner() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The text shown, empty while nothing waits. */
    juce::String getShownText() const { return message.getText(); }

    juce::TextButton& getDismissButton() noexcept { return dismissButton; }

    /** Shows the oldest waiting notice, or hides the banner when none waits. */
    void update();

private:
    void noticesChanged() override { update(); }

    UserNotices& notices;
    juce::Label message;
    juce::TextButton dismissButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoticeBanner)
};
