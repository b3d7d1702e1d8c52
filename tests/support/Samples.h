#pragma once

#include "data/Images.h"
#include "engine/Main.h"
#include "support/RiffChunks.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/** The embedded samples and WAV data as the tests read them: through JUCE's
    reader, as the sampler reads them, or chunk by chunk from the bytes
    (support/RiffChunks.h).
*/
namespace support
{
/** One embedded WAV file, by its original file name. */
struct EmbeddedWav
{
    juce::String file;
    EmbeddedSample sample;
};

/** Names the file when a test prints one. */
inline void PrintTo (const EmbeddedWav& wav, std::ostream* os) { *os << wav.file; }

/** Every WAV file the flavour embeds, in the resource list's order. */
inline std::vector<EmbeddedWav> embeddedWavs()
{
    std::vector<EmbeddedWav> wavs;

    for (int i = 0; i < Images::namedResourceListSize; ++i)
    {
        const juce::String file (Images::originalFilenames[i]);

        if (! file.endsWithIgnoreCase (".wav"))
            continue;

        int size = 0;
        const auto* data = Images::getNamedResource (Images::namedResourceList[i], size);
        wavs.push_back ({ file, { data, size } });
    }

    return wavs;
}

inline std::unique_ptr<juce::AudioFormatReader> wavReader (const void* data, size_t size)
{
    return std::unique_ptr<juce::AudioFormatReader> (
        juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (data, size, false), true));
}

inline std::unique_ptr<juce::AudioFormatReader> wavReader (const EmbeddedSample& sample)
{
    return wavReader (sample.data, (size_t) sample.size);
}

/** A sample decoded the way the sampler decodes it. */
struct DecodedSample
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

inline DecodedSample decode (const EmbeddedSample& sample)
{
    DecodedSample decoded;

    if (auto reader = wavReader (sample))
    {
        decoded.sampleRate = reader->sampleRate;
        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples + 4);
        reader->read (&decoded.audio, 0, (int) reader->lengthInSamples + 4, 0, true, true);
        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples, true);
    }

    return decoded;
}

//==============================================================================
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
} // namespace support
