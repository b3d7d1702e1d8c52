#pragma once

#include "engine/Main.h"
#include "support/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

/** Rendering through the processor's own processBlock, with timed MIDI, and
    reading what comes out.
*/
namespace support
{
struct TimedMessage
{
    int position; // from the first sample rendered
    juce::MidiMessage message;
};

inline juce::MidiMessage noteOn (int note, int velocity, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

inline juce::MidiMessage noteOff (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}

/** Renders numSamples through processBlock in blocks of blockSize, with each
    event at its absolute sample position, and checks after every block that
    the processor left the MIDI buffer empty. Returns output channels 0 and 1.
*/
inline juce::AudioBuffer<float> render (MultiOutSynth& synth,
                                        int numSamples,
                                        const std::vector<TimedMessage>& events = {},
                                        int blockSize = defaultBlockSize)
{
    juce::AudioBuffer<float> result (2, numSamples);
    result.clear();

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        block.setSize (2, length, false, false, true);
        midi.clear();

        for (const auto& event : events)
            if (event.position >= start && event.position < start + length)
                midi.addEvent (event.message, event.position - start);

        synth.processBlock (block, midi);
        EXPECT_TRUE (midi.isEmpty());

        for (int channel = 0; channel < 2; ++channel)
            result.copyFrom (channel, start, block, channel, 0, length);
    }

    return result;
}

/** Renders blocks of the default size, the first starting with one note. */
inline juce::AudioBuffer<float> renderNote (MultiOutSynth& synth, int note, int numBlocks = 8, int velocity = 100)
{
    return render (synth, numBlocks * defaultBlockSize, { { 0, noteOn (note, velocity) } });
}

//==============================================================================
inline double sumOfMagnitudes (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int end = -1)
{
    if (end < 0)
        end = buffer.getNumSamples();

    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += std::abs (buffer.getSample (channel, i));

    return sum;
}

inline bool isSilent (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int end = -1)
{
    return sumOfMagnitudes (buffer, channel, start, end) == 0.0;
}

inline bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return isSilent (buffer, 0) && isSilent (buffer, 1);
}

/** The loudest sample of every channel, or infinity when any is not finite. */
inline float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = buffer.getSample (channel, i);

            if (! std::isfinite (sample))
                return std::numeric_limits<float>::infinity();

            peak = juce::jmax (peak, std::abs (sample));
        }
    }

    return peak;
}

/** The peak of some blocks of the default size, the first starting with a
    note-on at velocity 100.
*/
inline float renderPeak (MultiOutSynth& synth, int note, int numBlocks = 8)
{
    return peakOf (renderNote (synth, note, numBlocks));
}

/** A copy of a render with each channel scaled by its own gain. */
inline juce::AudioBuffer<float> scaled (const juce::AudioBuffer<float>& buffer, float leftGain, float rightGain)
{
    juce::AudioBuffer<float> copy (buffer);
    copy.applyGain (0, 0, copy.getNumSamples(), leftGain);
    copy.applyGain (1, 0, copy.getNumSamples(), rightGain);
    return copy;
}

/** Whether two renders agree sample for sample, within 'tolerance'; a failure
    names the first sample where they part (and its block, when given).
*/
inline ::testing::AssertionResult sameAudio (const juce::AudioBuffer<float>& actual,
                                             const juce::AudioBuffer<float>& expected,
                                             float tolerance = 0.0f,
                                             int blockSize = 0)
{
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << "the renders differ in size";

    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
    {
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const auto a = actual.getSample (channel, i);
            const auto e = expected.getSample (channel, i);

            if (! (std::abs (a - e) <= tolerance))
            {
                auto failure = ::testing::AssertionFailure() << "channel " << channel << ", sample " << i;

                if (blockSize > 0)
                    failure << " (block " << i / blockSize << ")";

                return failure << ": " << a << " where " << e << " was expected";
            }
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace support
