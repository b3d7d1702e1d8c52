#pragma once

#include <JuceHeader.h>

#include <functional>
#include <memory>

//==============================================================================
/** One running copy of the app per settings file: a second copy would write
    its own idea of the user kits and of the wrapper's file (the last state,
    the device set-up) over the first one's, and whatever the first had saved
    would be lost without a word.

    The claim is held by something the system lets go of when the process ends
    in any way, kill -9 included, so a crash never keeps the next start out:
    on Linux a listening socket in the abstract namespace (no file on disk);
    elsewhere JUCE's InterProcessLock (a named mutex on Windows).

    A second start asks the first to bring its window forward. On Linux the
    first answers once it has; elsewhere no answer comes back, so the second
    start cannot know and must say why it does not open.
*/
class SingleInstance
{
public:
    /** Claims the app for this process. `appName` and `settingsFile` (the
        file the app must not share) name the claim, so the two flavours and
        two different homes never stand in each other's way.
    */
    SingleInstance (const juce::String& appName, const juce::File& settingsFile);
    ~SingleInstance();

    /** False when another process holds the claim. */
    bool isFirst() const noexcept;

    /** For a start that is not the first: asks the one that is to bring its
        window forward. True once it has answered that it did; false when it
        did not answer within the time, or cannot answer on this system.
    */
    bool askFirstToComeForward (int timeoutMs);

    /** Called on the message thread of the first instance whenever another
        start asks for its window.
    */
    std::function<void()> onAnotherStart;

    /** The name of the claim, for the tests: it is the same for every start
        with the same app name and settings file.
    */
    static juce::String claimName (const juce::String& appName, const juce::File& settingsFile);

    class Claim;

private:
    std::unique_ptr<Claim> claim;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};
