/*
 * Decodes each embedded WAV resource into 16-bit PCM once per test suite and runs coarse signal
 * checks on the result. decode walks a file's RIFF chunks, embeddedSamples builds one Pcm for each
 * .wav resource, and peakOf gives the largest absolute sample in a range. The fixture's static
 * list is shared by all four tests.
 */
#include "Images.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Coarse checks that catch a broken sample generator: a level far from
// -1 dBFS, clipping, DC, a click at either end.
namespace
{
// One decoded file: samples holds one vector per channel, each with one value per frame.
struct Pcm
{
    juce::String file;
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::vector<int>> samples; // per channel
};

// Walks the RIFF chunks to "fmt " and "data" and splits the 16-bit frames.
Pcm decode (const juce::String& file, const char* data, int size)
{
    Pcm pcm;
    pcm.file = file;
    // Skips the 12-byte RIFF header; each chunk after it has a 4-byte tag and a 4-byte
    // little-endian length before its body.
    int offset = 12;

    while (offset + 8 <= size)
    {
        const std::string tag (data + offset, 4);
        const auto length = (int) juce::ByteOrder::littleEndianInt (data + offset + 4);
        const auto* body = data + offset + 8;

        if (tag == "fmt ")
        {
            pcm.channels = juce::ByteOrder::littleEndianShort (body + 2);
            pcm.sampleRate = (int) juce::ByteOrder::littleEndianInt (body + 4);
        }
        else if (tag == "data" && pcm.channels > 0)
        {
            pcm.samples.resize ((size_t) pcm.channels);

            // Steps one frame (2 bytes per channel) at a time and drops a trailing partial frame:
            // stereo with length 10 reads frames at 0 and 4 only. A data chunk met before fmt is
            // skipped because channels is still 0, and the int16 cast restores each sample's sign.
            for (int i = 0; i + 2 * pcm.channels <= length; i += 2 * pcm.channels)
                for (int c = 0; c < pcm.channels; ++c)
                    pcm.samples[(size_t) c].push_back ((juce::int16) juce::ByteOrder::littleEndianShort (body + i + 2 * c));
        }

        // RIFF pads odd-length chunks with one byte, so a 17-byte chunk moves the offset by 8 + 17
        // + 1 = 26.
        offset += 8 + length + (length & 1);
    }

    return pcm;
}

std::vector<Pcm> embeddedSamples()
{
    std::vector<Pcm> result;

    for (int i = 0; i < Images::namedResourceListSize; ++i)
    {
        const juce::String file (Images::originalFilenames[i]);

        if (! file.endsWithIgnoreCase (".wav"))
            continue;

        int size = 0;
        const auto* data = Images::getNamedResource (Images::namedResourceList[i], size);
        result.push_back (decode (file, data, size));
    }

    return result;
}

// Largest absolute sample in [from, to); an empty range gives 0.
int peakOf (const std::vector<int>& channel, size_t from, size_t to)
{
    int peak = 0;

    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (channel[i]));

    return peak;
}

class SampleQuality : public ::testing::Test
{
protected:
    // Runs once before the first test, so every test reads the same decoded list.
    static void SetUpTestSuite() { samples = embeddedSamples(); }
    static inline std::vector<Pcm> samples;
};

TEST_F (SampleQuality, EverySampleIsDecodable)
{
    ASSERT_EQ ((int) samples.size(), Images::sampleCount);

    for (const auto& s : samples)
    {
        SCOPED_TRACE (s.file);
        // ASSERT rather than EXPECT stops at the first undecodable file, before samples[0] is
        // indexed.
        ASSERT_GT (s.channels, 0);
        ASSERT_EQ ((int) s.samples.size(), s.channels);
        // Needs more than 50 ms of frames: at 44100 Hz, more than 2205.
        EXPECT_GT (s.samples[0].size(), (size_t) (0.05 * s.sampleRate));
    }
}

TEST_F (SampleQuality, PeaksBetweenMinus3And0DbfsWithoutClipping)
{
    for (const auto& s : samples)
    {
        SCOPED_TRACE (s.file);
        int peak = 0;

        for (const auto& channel : s.samples)
        {
            peak = std::max (peak, peakOf (channel, 0, channel.size()));
            // A peak of 32767, or 32768 on the negative side, counts as clipped.
            EXPECT_LT (peakOf (channel, 0, channel.size()), 32767) << "clipped";
        }

        // A peak of 29204 gives 20·log10(29204/32768) ≈ -1.0 dBFS; to reach -3 dBFS the peak must
        // be about 23198 or more.
        const auto dbfs = 20.0 * std::log10 (peak / 32768.0);
        EXPECT_GE (dbfs, -3.0);
        EXPECT_LT (dbfs, 0.0);
    }
}

TEST_F (SampleQuality, DcOffsetBelowOnePercent)
{
    for (const auto& s : samples)
    {
        for (size_t c = 0; c < s.samples.size(); ++c)
        {
            SCOPED_TRACE (s.file + " channel " + juce::String ((int) c));
            const auto& channel = s.samples[c];
            double sum = 0.0;

            for (auto x : channel)
                sum += x;

            // The mean must be under 1% of full scale and also under 1% of the channel's own peak,
            // so quiet samples get the tighter bound.
            EXPECT_LT (std::abs (sum / (double) channel.size()), 0.01 * 32768.0);
            EXPECT_LT (std::abs (sum / (double) channel.size()), 0.01 * peakOf (channel, 0, channel.size()));
        }
    }
}

TEST_F (SampleQuality, StartsFromSilenceAndFadesOutOverTheLastFiveMilliseconds)
{
    for (const auto& s : samples)
    {
        const auto fiveMs = (size_t) (0.005 * s.sampleRate);
        const auto oneMs = (size_t) (0.001 * s.sampleRate);

        for (size_t c = 0; c < s.samples.size(); ++c)
        {
            SCOPED_TRACE (s.file + " channel " + juce::String ((int) c));
            const auto& channel = s.samples[c];
            const auto n = channel.size();
            // Keeps the window subtractions below from wrapping n - fiveMs around.
            ASSERT_GT (n, fiveMs);

            EXPECT_LE (std::abs (channel.front()), 328) << "click at the start";
            EXPECT_LE (std::abs (channel.back()), 16) << "click at the end";

            // The final millisecond is far quieter than the one five milliseconds
            // before the end, unless both are already silent.
            const auto before = peakOf (channel, n - fiveMs, n - fiveMs + oneMs);
            // At 48000 Hz, fiveMs is 240 and oneMs 48: before covers frames n-240 to n-193, last
            // the final 48, and a before of 8000 allows a last of up to 2016.
            const auto last = peakOf (channel, n - oneMs, n);
            EXPECT_LE (last, before / 4 + 16);
        }
    }
}
} // namespace
