// A track's instrument and trigger note, chosen from the engine's menus.
#include "Main.h"

#include "MenuItems.h"

namespace
{
bool isTrack (int track) { return track >= 1 && track <= MultiOutSynth::numTracks; }

// A trigger note must be one a MIDI message can carry; anything else would
// never play and would make the track's sampler note set absurdly large.
bool isMidiNote (int note) { return note >= 0 && note <= 127; }
} // namespace

//==============================================================================
void MultiOutSynth::openFileMenu()
{
    const auto* key = InstrumentMenu::keyForItem (showMenu (instrumentMenu));

    if (key == nullptr)
        return;

    const auto* sample = findSampleForKey (key);

    if (sample == nullptr || ! isTrack (instrumentTrack))
        return;

    const auto track = instrumentTrack;
    instrumentButtons[track - 1].setButtonText (key);
    instrumentLabelForTrack (track).setText (key, juce::sendNotification);
    instrumentKeys[track - 1] = key;
    sampleData[track - 1].store (sample, std::memory_order_release);
    updateReader (track);
}

void MultiOutSynth::changenote()
{
    if (! isTrack (noteTrack) || ! isMidiNote (pendingNote))
        return;

    const auto track = noteTrack;
    activeNotes[track - 1] = pendingNote;
    userNotes[track - 1] = pendingNote;
    updateReader (track);
    noteButtons[track - 1].setButtonText (noteNameFor (activeNotes[track - 1]));
}
