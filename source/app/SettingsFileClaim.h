#pragma once

#include <JuceHeader.h>

#include <chrono>
#include <functional>
#include <memory>

//==============================================================================
/** One settings file claimed for the process that may write it.

    The claim is a lock on a file of its own beside the real settings file
    (`lockFileFor`), never on the settings file itself, which is replaced
    whole at every save. The system lets go of the lock when the process
    ends in any way, kill -9 included, and only the user's own account can
    open that file, so no other account can take or keep the claim. Two ways
    to the same folder (a linked home, two homes sharing one
    XDG_CONFIG_HOME, a sandbox without network, another machine sharing the
    home where its file system locks files) meet at the same lock.

    The process that holds a claim answers the later starts of the same
    account that ask it to bring its window forward (on Linux through a
    socket beside the lock, `requestSocketFor`; on Windows through JUCE's
    broadcast messages). Every exchange has a deadline: a holder that is
    stuck never holds up a start.
*/
class SettingsFileClaim
{
public:
    enum class Outcome
    {
        claimed,       ///< this process holds it
        heldElsewhere, ///< another process of this account holds it
        cannotTell     ///< no lock could be made here (see whyNotClaimed)
    };

    using Deadline = std::chrono::steady_clock::time_point;

    SettingsFileClaim (const juce::String& appName, const juce::File& settingsFile);
    ~SettingsFileClaim();

    Outcome getOutcome() const noexcept;

    /** When no lock could be made although the folder can hold the settings
        file: why, in words for the user. Empty when the folder cannot be
        written at all, for then the settings file cannot be written there
        either, and two copies cannot write over each other.
    */
    juce::String whyNotClaimed() const;

    /** For a claimed file: from now on `onRequest` runs on the message thread
        whenever a later start of this account asks for the window, and that
        start is told that it came forward.
    */
    void answerRequests (std::function<void()> onRequest);

    /** For a file held elsewhere: asks the holder to bring its window
        forward. True once it said it did; false when it did not by the
        deadline, when it is not of this account, or when the system gives
        no answer back (Windows).
    */
    bool askHolderToComeForward (Deadline deadline);

    /** The file whose lock is the claim: beside the real settings file. */
    static juce::File lockFileFor (const juce::File& settingsFile);

    /** Where a later start asks the holder to come forward (Linux). */
    static juce::File requestSocketFor (const juce::File& settingsFile);

    struct Platform;

private:
    std::unique_ptr<Platform> platform;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileClaim)
};
