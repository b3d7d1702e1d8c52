#pragma once

#include "Main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

/** Helpers shared by the engine tests: a quiet processor, rendering through
    processBlock with timed MIDI, decoding the embedded samples and measuring
    what comes out.
*/
namespace EngineTest
{
constexpr double defaultRate = 44100.0;
constexpr int defaultBlockSize = 512;

/** The gain a centred track gets from its pan (0.5) and the default master
    volume (0.75).
*/
constexpr float centredDefaultGain = 0.5f * 0.75f;

/** A prepared processor; its construction's debug line is kept out of the log. */
inline std::unique_ptr<MultiOutSynth> makeProcessor (double sampleRate = defaultRate, int blockSize = defaultBlockSize)
{
    testing::internal::CaptureStdout();
    auto synth = std::make_unique<MultiOutSynth>();
    testing::internal::GetCapturedStdout();
    synth->prepareToPlay (sampleRate, blockSize);
    return synth;
}

struct TimedMessage
{
    int position;
    juce::MidiMessage message;
};

inline juce::MidiMessage noteOn (int note, int velocity)
{
    return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity);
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

inline int activeVoiceCount (MultiOutSynth& synth)
{
    int count = 0;

    for (auto& track : synth.synths)
        for (int voice = 0; voice < track.getNumVoices(); ++voice)
            count += track.getVoice (voice)->isVoiceActive() ? 1 : 0;

    return count;
}

/** A sample decoded the way the sampler decodes it. */
struct DecodedSample
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

inline DecodedSample decode (const EmbeddedSample& sample)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (sample.data, (size_t) sample.size, false), true));

    DecodedSample decoded;

    if (reader != nullptr)
    {
        decoded.sampleRate = reader->sampleRate;
        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples + 4);
        reader->read (&decoded.audio, 0, (int) reader->lengthInSamples + 4, 0, true, true);
        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples, true);
    }

    return decoded;
}

/** What a sampler voice plays at output index i for a sample read at 'ratio'
    source frames per output frame (linear interpolation, as JUCE's voice does).
*/
inline float resampledAt (const juce::AudioBuffer<float>& source, int channel, int outputIndex, double ratio)
{
    const auto position = outputIndex * ratio;
    const auto index = (int) position;
    const auto alpha = (float) (position - index);
    const auto* data = source.getReadPointer (juce::jmin (channel, source.getNumChannels() - 1));
    const auto next = index + 1 < source.getNumSamples() ? data[index + 1] : 0.0f;
    return data[index] * (1.0f - alpha) + next * alpha;
}

/** The largest difference between a rendered hit (starting at output sample 0)
    and the sample resampled at 'ratio' and scaled by 'gain', from past the
    attack to shortly before the sample ends; relative to the sample's peak.
*/
inline double relativeErrorAgainstSample (const juce::AudioBuffer<float>& rendered,
                                          const DecodedSample& sample,
                                          double ratio,
                                          float gain)
{
    const int firstCompared = 1000;
    const int lastCompared = juce::jmin (rendered.getNumSamples(), (int) ((sample.audio.getNumSamples() - 2) / ratio));
    double worst = 0.0;
    double peak = 0.0;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = firstCompared; i < lastCompared; ++i)
        {
            const auto expected = gain * resampledAt (sample.audio, channel, i, ratio);
            worst = juce::jmax (worst, (double) std::abs (rendered.getSample (channel, i) - expected));
            peak = juce::jmax (peak, (double) std::abs (expected));
        }
    }

    return peak > 0.0 ? worst / peak : 1.0;
}

/** A mono 16-bit WAV file held in memory, for feeding a known signal through a track. */
struct GeneratedWav
{
    juce::MemoryBlock bytes;
    EmbeddedSample sample {};
};

inline std::unique_ptr<GeneratedWav> makeSineWav (double frequency, double sampleRate, double seconds, float amplitude)
{
    auto wav = std::make_unique<GeneratedWav>();
    const auto numSamples = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> sine (1, numSamples);

    for (int i = 0; i < numSamples; ++i)
        sine.setSample (0, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

    {
        auto* stream = new juce::MemoryOutputStream (wav->bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (sine, 0, numSamples);
    }

    wav->sample = { static_cast<const char*> (wav->bytes.getData()), (int) wav->bytes.getSize() };
    return wav;
}

/** The amplitude of the component at 'frequency' in a stretch of one channel
    (a least-squares fit of one sine and one cosine).
*/
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, double frequency, double sampleRate, int start, int end)
{
    double sinSum = 0.0, cosSum = 0.0;

    for (int i = start; i < end; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
        sinSum += buffer.getSample (channel, i) * std::sin (phase);
        cosSum += buffer.getSample (channel, i) * std::cos (phase);
    }

    const auto count = (double) (end - start);
    return 2.0 * std::sqrt (sinSum * sinSum + cosSum * cosSum) / count;
}
} // namespace EngineTest
