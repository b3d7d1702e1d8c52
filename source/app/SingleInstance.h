#pragma once

#include "app/SettingsFileClaim.h"

#include <JuceHeader.h>

#include <functional>
#include <memory>
#include <vector>

//==============================================================================
/** One running copy of the app per settings file: a second copy would write
    its own idea of the user kits and of the wrapper's file (the last state,
    the device set-up) over the first one's, and whatever the first had saved
    would be lost without a word.

    Each settings file is claimed (see SettingsFileClaim): the copy that holds
    them all is the first; a start that finds any of them held gives way to
    the copy that holds it, and asks it to bring its window forward. A file
    whose folder cannot hold a lock is not claimed: better to run than to
    refuse (see whyNotClaimed).
*/
class SingleInstance
{
public:
    /** Claims the given settings files for this process, in that order. */
    SingleInstance (const juce::String& appName, const juce::Array<juce::File>& settingsFiles);
    ~SingleInstance();

    /** False when another process holds one of the files. */
    bool isFirst() const noexcept;

    /** For a start that is not the first: asks the copy that holds the file
        to bring its window forward. True once it has answered that it did;
        false when it did not answer within the time, or cannot answer on
        this system. Returns within the time whatever the other copy does.
    */
    bool askFirstToComeForward (int timeoutMs);

    /** For the first: why a file could not be claimed although it can be
        written, in words for the user; empty when there is nothing to say.
    */
    juce::String whyNotClaimed() const;

    /** Called on the message thread of the first instance whenever another
        start asks for its window.
    */
    std::function<void()> onAnotherStart;

private:
    std::vector<std::unique_ptr<SettingsFileClaim>> claims;
    std::unique_ptr<SettingsFileClaim> heldElsewhere;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};
