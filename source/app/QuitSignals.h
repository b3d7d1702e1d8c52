#pragma once

#include <JuceHeader.h>

#include <functional>

//==============================================================================
/** SIGINT (Ctrl+C in a terminal), SIGTERM (the desktop at logout, `kill`)
    and SIGHUP (a terminal closed) handed to the message thread as a request
    to quit, so that they end the app the way its close button does: with
    the last write of the settings, and its message when that fails.

    JUCE would end the app on SIGINT at once, without that write; the other
    two would end it on the spot. The signal handler only writes a byte into
    a pipe, which the message loop reads.

    The same signal once more before the message thread has taken the first
    ends the app at once, as the signal always did: a stuck app can still
    be stopped from a terminal.

    One at a time; on other systems it does nothing (Windows asks a quitting
    app through its windows, which JUCE hands to systemRequestedQuit).
*/
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

private:
    std::function<void()> onQuit;
    bool handing = false;

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
