#pragma once

#include "SampleSynthesis.h"
#include "support/RiffChunks.h"

#include <JuceHeader.h>

#include <string>
#include <vector>

/** The samples as the generator wrote them to resources/, every file its
    recipes name, read from disk: the bytes each app embeds.
*/
namespace written
{
struct Sample
{
    std::string file;
    juce::MemoryBlock bytes;
};

/** Every sample the generator makes, in its recipes' order; a file that
    cannot be read comes back empty, which every check then fails.
*/
inline std::vector<Sample> all()
{
    const juce::File folder (ORVANDEL_RESOURCE_DIR);
    std::vector<Sample> result;

    for (const auto& recipe : samples::allSamples())
    {
        Sample sample { recipe.fileName, {} };
        folder.getChildFile (recipe.fileName).loadFileAsData (sample.bytes);
        result.push_back (std::move (sample));
    }

    return result;
}

/** The file's name without ".wav", which names its sample in the checks. */
inline std::string nameOf (const Sample& sample) { return sample.file.substr (0, sample.file.rfind ('.')); }

inline std::unique_ptr<juce::AudioFormatReader> readerFor (const Sample& sample)
{
    return std::unique_ptr<juce::AudioFormatReader> (
        juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (sample.bytes, false), true));
}

/** 16-bit PCM frames read straight from the chunks, one vector per channel. */
struct Pcm
{
    juce::String file;
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::vector<int>> samples;
};

inline Pcm readPcm (const Sample& sample)
{
    using support::readUint16;
    using support::readUint32;

    Pcm pcm;
    pcm.file = sample.file;

    for (const auto& chunk : support::riffChunks (static_cast<const char*> (sample.bytes.getData()), (int) sample.bytes.getSize()))
    {
        if (chunk.tag == "fmt ")
        {
            pcm.channels = readUint16 (chunk.body + 2);
            pcm.sampleRate = (int) readUint32 (chunk.body + 4);
        }
        else if (chunk.tag == "data" && pcm.channels > 0)
        {
            pcm.samples.resize ((size_t) pcm.channels);

            for (int i = 0; i + 2 * pcm.channels <= chunk.length; i += 2 * pcm.channels)
                for (int c = 0; c < pcm.channels; ++c)
                    pcm.samples[(size_t) c].push_back ((juce::int16) readUint16 (chunk.body + i + 2 * c));
        }
    }

    return pcm;
}
} // namespace written
