#pragma once

#include <JuceHeader.h>

#include "data/Tracks.h"

#include <memory>
#include <optional>

/** The saved processor state as a document: the parameter tree's XML, rooted
    at the product's name, with the kit added as attributes, inside JUCE's
    binary wrapper. Reading it is guarded: a blob is read only when it is a
    state of this product that JUCE's XML reader can be trusted with.
*/
namespace StateDocument
{
/** The attributes the kit adds to the tree: each track's instrument key and
    trigger note (track index 0 to 19), and the kit name.
*/
juce::String instrumentAttribute (int trackIndex);
juce::String noteAttribute (int trackIndex);
inline constexpr const char* kitNameAttribute = "disKit";

/** True for a state saved without trigger notes, which takes the default
    notes: one in which no note attribute reads as a note above 0 (each is
    missing, 0 or no note), unless all twenty read as notes. Every version
    that stores notes writes all twenty, so such a state, whatever its notes
    (0 for track 1 from a kit, or even 0 for every track), is never taken
    for one without: a kit's notes never reset the tracks' notes.
*/
bool isSavedWithoutNotes (const std::optional<int> (&notes)[Tracks::count]);

/** The state document of a blob, or nullptr with the reason, in plain words,
    why none of it can be restored: only a blob that is not a state, text
    that the guard refuses or that does not parse, and a state of another
    product are refused whole.
*/
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes, juce::String& whyNot);

/** Why a saved state cannot be restored at all, in plain words, or an empty
    string when it can be: what the wrapper's settings hold is checked with
    this before the wrapper hands it over.
*/
juce::String whyNotRestorable (const void* data, int sizeInBytes);

/** The tree to restore the parameters from: the whole document without the
    text between its elements, except that a parameter whose stored value is
    no plain number it can take (text, NaN, an infinity, beyond float) gets
    its current value instead.
*/
juce::ValueTree restorableTree (juce::XmlElement& document, const juce::AudioProcessorValueTreeState& parameters);
} // namespace StateDocument
