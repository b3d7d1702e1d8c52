// The note tables the processor fills once: each track's default trigger note
// and the names of the notes the note menu offers.
#include "Main.h"

#include "KitTables.h"

#include <algorithm>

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
