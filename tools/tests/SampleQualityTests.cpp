/*
 * Reads every generated sample once as 16-bit PCM, then checks each one. The checks are that there
 * is one file per recipe and each is at least 50 ms long, and that the peak sits between -3 and 0
 * dBFS without reaching 32767. Each channel's mean must stay under one percent, and each channel
 * must start near silence and fade out at its end. SCOPED_TRACE names the file in every failure.
 */
#include "WrittenSamples.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using written::Pcm;

// Coarse checks that catch a broken sample generator: a level far from
// -1 dBFS, clipping, DC, a click at either end.
namespace
{
std::vector<Pcm> writtenSamples()
{
    std::vector<Pcm> result;

    for (const auto& sample : written::all())
        result.push_back (written::readPcm (sample));

    return result;
}

// Largest absolute value over the half-open range [from, to); an empty range yields 0.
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
    // Runs once for the whole suite, so every test shares one decoded copy of the files.
    static void SetUpTestSuite() { samples = writtenSamples(); }
    static inline std::vector<Pcm> samples;
};

TEST_F (SampleQuality, EverySampleIsDecodable)
{
    ASSERT_EQ (samples.size(), ::samples::allSamples().size()) << "a file for every recipe";

    for (const auto& s : samples)
    {
        SCOPED_TRACE (s.file);
        ASSERT_GT (s.channels, 0);
        // A file without a readable fmt chunk leaves channels at 0 and fails here, before
        // s.samples[0] is touched.
        ASSERT_EQ ((int) s.samples.size(), s.channels);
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
            EXPECT_LT (peakOf (channel, 0, channel.size()), 32767) << "clipped";
        }

        // Example: a peak of 23197 gives about -3.0 dBFS; a peak of 0 gives negative infinity and
        // fails the lower bound.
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

            EXPECT_LT (std::abs (sum / (double) channel.size()), 0.01 * 32768.0);
            // Measuring against the channel's own peak also catches offsets that are small in
            // absolute terms but large for a quiet channel.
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
            // Keeps n - fiveMs from wrapping around below zero.
            ASSERT_GT (n, fiveMs);

            EXPECT_LE (std::abs (channel.front()), 328) << "click at the start";
            EXPECT_LE (std::abs (channel.back()), 16) << "click at the end";

            // The final millisecond is far quieter than the one five milliseconds
            // before the end, unless both are already silent.
            const auto before = peakOf (channel, n - fiveMs, n - fiveMs + oneMs);
            const auto last = peakOf (channel, n - oneMs, n);
            // Example at 48 kHz: the earlier window is n-240 to n-192; if its peak is 8000, the
            // last 48 samples must stay at or below 2016.
            EXPECT_LE (last, before / 4 + 16);
        }
    }
}
} // namespace
