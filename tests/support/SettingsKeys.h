#pragma once

#include <JuceHeader.h>

/** The keys the user kits are stored under in the engine's settings file.
    Kits saved by every earlier version are read by these names, so they are
    written out here rather than taken from the code under test.
*/
namespace support
{
inline const juce::String kitCountKey ("popnum");

/** The name of the kit in a slot (0 to 9). */
inline juce::String kitNameKey (int slot) { return "kitname" + juce::String (slot); }

/** The instrument key of a track (index 0 to 19) in a slot. */
inline juce::String kitInstrumentKey (int slot, int trackIndex) { return juce::String (slot) + "tr" + juce::String (trackIndex); }

/** The trigger note of a track (index 0 to 19) in a slot. */
inline juce::String kitNoteKey (int slot, int trackIndex) { return juce::String (slot) + "note" + juce::String (trackIndex); }
} // namespace support
