#pragma once

#include "engine/Main.h"
#include "support/Processor.h"

#include <vector>

/** Saved states as the tests make, read and damage them. */
namespace support
{
inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

/** A state around any bytes of text, laid out as the processor writes one
    (magic number, the text's length with its closing zero, the text, a zero),
    so that whatever the text holds reaches the XML reader.
*/
inline juce::MemoryBlock stateAroundText (const void* text, size_t numBytes)
{
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) numBytes + 1);
        out.write (text, numBytes);
        out.writeByte (0);
    }
    return blob;
}

inline juce::MemoryBlock stateAroundText (const juce::MemoryBlock& text) { return stateAroundText (text.getData(), text.getSize()); }

inline juce::MemoryBlock stateAroundText (const juce::String& text) { return stateAroundText (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

/** Gives a processor a set-up that differs from its defaults everywhere a
    state can carry it: keys, notes, kit name and every parameter.
*/
inline void customise (MultiOutSynth& synth)
{
    const char* keys[] = { "Crash", "HiHat", "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1", "Cuica2",
                           "Agogo1", "Agogo2", "Crash", "HiHat", "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker" };

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        synth.instrumentKeys[i] = keys[i];
        synth.userNotes[i] = 64 + i; // 64 to 83, all offered by the note menu
    }

    synth.kitNameLabel.setText ("My <Kit> & \"more\"", juce::dontSendNotification);

    int index = 0;

    for (auto* parameter : synth.getParameters())
    {
        const auto isSwitch = parameter->getNumSteps() == 2;
        const auto value = isSwitch ? 1.0f - parameter->getDefaultValue()
                                    : (float) ((index % 7) + 1) / 9.0f;
        parameter->setValueNotifyingHost (value);
        ++index;
    }

    synth.trackPlay();
}

/** Everything a state restores, to tell "restored" from "left alone". */
struct Restorable
{
    std::vector<juce::String> keys;
    std::vector<int> userNotes, activeNotes;
    juce::String kitName;
    std::vector<float> parameterValues;

    explicit Restorable (MultiOutSynth& synth)
        : kitName (synth.kitNameLabel.getText())
    {
        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            keys.push_back (synth.instrumentKeys[i]);
            userNotes.push_back (synth.userNotes[i]);
            activeNotes.push_back (synth.activeNotes[i]);
        }

        for (auto* parameter : synth.getParameters())
            parameterValues.push_back (parameter->getValue());
    }

    bool operator== (const Restorable& other) const
    {
        return keys == other.keys && userNotes == other.userNotes && activeNotes == other.activeNotes
               && kitName == other.kitName && parameterValues == other.parameterValues;
    }
};
} // namespace support
