// A track's instrument and trigger note, chosen from the engine's menus, and
// the names the note buttons show.
#include "Main.h"

#include "KitTables.h"
#include "Menus.h"

#include <algorithm>

namespace
{
bool isTrack (int track) { return track >= 1 && track <= MultiOutSynth::numTracks; }

// A trigger note must be one a MIDI message can carry; anything else would
// never play and would make the track's sampler note set absurdly large.
bool isMidiNote (int note) { return note >= 0 && note <= 127; }
} // namespace

//==============================================================================
void MultiOutSynth::fillNoteTables()
{
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    std::copy (std::begin (KitTables::defaultNotes), std::end (KitTables::defaultNotes), defaultNotes);

    // The octave digit steps at A, not at C: "G#1" (44) is followed by "A2" (45).
    for (int i = 0; i < numNoteNames; ++i)
    {
        const auto note = lowestNamedNote + i;
        const auto octave = (note - 9) / 12 - 1;
        noteNames[i] = pitchClasses[note % 12] + juce::String (octave);
    }
}

juce::String MultiOutSynth::noteNameFor (int note) const
{
    if (note < lowestNamedNote || note > highestNamedNote)
        return {};

    return noteNames[note - lowestNamedNote];
}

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
