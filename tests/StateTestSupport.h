/*
 * Provides helpers shared by the state tests. They take a processor's state blob, restore one into
 * a processor, and convert between blobs and XML in JUCE's binary-XML format. They also give a
 * processor a set-up unlike its defaults, snapshot everything a restore writes, and render a note
 * to measure the output peak. Each helper works on a MultiOutSynth passed by reference and keeps
 * no state of its own.
 */
#pragma once

#include "Main.h"
#include "SettingsTestHome.h"

#include <vector>

namespace StateTestSupport
{
inline juce::MemoryBlock stateOf (MultiOutSynth& synth)
{
    juce::MemoryBlock blob;
    synth.getStateInformation (blob);
    return blob;
}

inline void restore (MultiOutSynth& synth, const juce::MemoryBlock& blob)
{
    synth.setStateInformation (blob.getData(), (int) blob.getSize());
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    // getXmlFromBinary returns null for a blob that is not readable binary XML, and the callers
    // shown dereference the result, so they pass only real states.
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

/** Gives a processor a set-up that differs from its defaults everywhere a
    state can carry it: keys, notes, kit name and every parameter.
*/
inline void customise (MultiOutSynth& synth)
{
    // Keys repeat after the twelfth, and Surdo sits at index 2, so track 1's key differs from the
    // Surdo that a default state holds.
    const char* keys[] = { "Crash", "HiHat", "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1", "Cuica2",
                           "Agogo1", "Agogo2", "Crash", "HiHat", "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker" };

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        synth.instrumentKeys[i] = keys[i];
        synth.userNotes[i] = 64 + i; // 64 to 83, all offered by the note menu
    }

    // Markup characters in the kit name test that they survive being written to and read from the
    // XML.
    synth.kitNameLabel.setText ("My <Kit> & \"more\"", juce::dontSendNotification);

    int index = 0;

    for (auto* parameter : synth.getParameters())
    {
        // Two-step parameters are flipped from their default. The rest cycle through 1/9 to 7/9,
        // so index 8 gets (8 % 7 + 1) / 9 = 2/9, and no value lands on either end of the range.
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

    // Floats are compared exactly, so a refused restore must leave every value exactly as it was.
    bool operator== (const Restorable& other) const
    {
        return keys == other.keys && userNotes == other.userNotes && activeNotes == other.activeNotes
               && kitName == other.kitName && parameterValues == other.parameterValues;
    }
};

/** The loudest output sample over some blocks, the first starting with a note-on. */
inline float renderPeak (MultiOutSynth& synth, int note, int numBlocks = 8)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        synth.processBlock (buffer, midi);
        // The MIDI buffer is cleared after the first block, so the note starts once and later
        // blocks only let it sound.
        midi.clear();

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto sample = buffer.getSample (channel, i);

                // A NaN or infinite sample ends the render with infinity, so callers can test the
                // output with isfinite alone.
                if (! std::isfinite (sample))
                    return std::numeric_limits<float>::infinity();

                peak = juce::jmax (peak, std::abs (sample));
            }
    }

    return peak;
}
} // namespace StateTestSupport
