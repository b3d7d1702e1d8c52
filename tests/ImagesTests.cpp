#include "Images.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace
{
//==============================================================================
// Every embedded sample with the format the engine was designed around.
struct SampleRow
{
    const char* name;
    const char* data;
    int size;
    int bytes; // the designed file size
    int channels;
    int sampleRate;
    double seconds;
    bool junkChunk;
};

std::ostream& operator<< (std::ostream& os, const SampleRow& row) { return os << row.name; }

const SampleRow sampleRows[]
{
    { "surdo1", Images::surdo1_wav, Images::surdo1_wavSize, 176480, 2, 44100, 1.00, true },
        { "bdrum", Images::bdrum_wav, Images::bdrum_wavSize, 40934, 1, 44100, 0.46, false },
        { "tamborim", Images::tamborim_wav, Images::tamborim_wavSize, 19562, 1, 44100, 0.22, false },
        { "pandeiro1", Images::pandeiro1_wav, Images::pandeiro1_wavSize, 16024, 1, 44100, 0.18, false },
        { "pandeiro2", Images::pandeiro2_wav, Images::pandeiro2_wavSize, 23932, 1, 44100, 0.27, false },
        { "shaker", Images::shaker_wav, Images::shaker_wavSize, 20538, 1, 44100, 0.23, false },
        { "cuica1", Images::cuica1_wav, Images::cuica1_wavSize, 28780, 1, 44100, 0.33, false },
        { "cuica2", Images::cuica2_wav, Images::cuica2_wavSize, 43198, 1, 44100, 0.49, false },
        { "crash", Images::crash_wav, Images::crash_wavSize, 306092, 1, 48000, 3.19, false },
        { "hh", Images::hh_wav, Images::hh_wavSize, 18140, 2, 44100, 0.10, false },
        { "agogo1", Images::agogo1_wav, Images::agogo1_wavSize, 36080, 2, 44100, 0.20, false },
        { "agogo2", Images::agogo2_wav, Images::agogo2_wavSize, 39188, 2, 44100, 0.22, false },
#if ! ORVANDEL_TESSIVOX
        { "cajon1b", Images::cajon1b_wav, Images::cajon1b_wavSize, 176480, 2, 44100, 1.00, true },
#endif
};

// Little-endian fields of a RIFF file.
juce::uint32 readUint32 (const char* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint16 readUint16 (const char* p) { return juce::ByteOrder::littleEndianShort (p); }
std::string readTag (const char* p) { return std::string (p, 4); }

class EmbeddedSample : public ::testing::TestWithParam<SampleRow>
{
};

//==============================================================================
TEST_P (EmbeddedSample, HasTheDesignedChunkLayoutAndHeaderFields)
{
    const auto& row = GetParam();
    ASSERT_NE (row.data, nullptr);
    ASSERT_GE (row.size, 44);
    const auto* p = row.data;

    EXPECT_EQ (readTag (p), "RIFF");
    EXPECT_EQ (readUint32 (p + 4), (juce::uint32) (row.size - 8));
    EXPECT_EQ (readTag (p + 8), "WAVE");

    auto offset = 12;

    if (row.junkChunk)
    {
        EXPECT_EQ (readTag (p + offset), "JUNK");
        EXPECT_EQ (readUint32 (p + offset + 4), 28u);
        offset += 8 + 28;
    }

    ASSERT_EQ (readTag (p + offset), "fmt ");
    ASSERT_EQ (readUint32 (p + offset + 4), 16u);
    const auto* format = p + offset + 8;
    EXPECT_EQ (readUint16 (format), 1) << "PCM";
    EXPECT_EQ (readUint16 (format + 2), row.channels);
    EXPECT_EQ (readUint32 (format + 4), (juce::uint32) row.sampleRate);
    EXPECT_EQ (readUint32 (format + 8), (juce::uint32) (row.sampleRate * row.channels * 2)) << "byte rate";
    EXPECT_EQ (readUint16 (format + 12), row.channels * 2) << "block align";
    EXPECT_EQ (readUint16 (format + 14), 16) << "bits per sample";
    offset += 8 + 16;

    // "data" runs to the very end of the file: nothing follows it.
    ASSERT_EQ (readTag (p + offset), "data");
    EXPECT_EQ (readUint32 (p + offset + 4), (juce::uint32) (row.size - offset - 8));
    EXPECT_EQ ((row.size - offset - 8) % (row.channels * 2), 0) << "whole frames only";
}

TEST_P (EmbeddedSample, SizeAccessorGivesTheDesignedByteSize)
{
    const auto& row = GetParam();
    EXPECT_EQ (row.size, row.bytes);
}

TEST_P (EmbeddedSample, JuceWavReaderSeesItsChannelsRateAndLength)
{
    const auto& row = GetParam();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (row.data, (size_t) row.size, false), true));

    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->numChannels, row.channels);
    EXPECT_EQ (reader->sampleRate, (double) row.sampleRate);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, row.seconds, 0.01);
}

INSTANTIATE_TEST_SUITE_P (AllSamples, EmbeddedSample, ::testing::ValuesIn (sampleRows),
                          [] (const ::testing::TestParamInfo<SampleRow>& param)
                          { return std::string (param.param.name); });

//==============================================================================
TEST (EmbeddedPicture, DecodesTo850By659)
{
    const auto image = juce::ImageFileFormat::loadFrom (Images::batback6_png, (size_t) Images::batback6_pngSize);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 850);
    EXPECT_EQ (image.getHeight(), 659);
}

TEST (EmbeddedPicture, IsEightBitRgbaPng)
{
    const auto* p = Images::batback6_png;
    ASSERT_GT (Images::batback6_pngSize, 33);
    EXPECT_EQ (std::string (p, 8), std::string ("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ (readTag (p + 12), "IHDR");
    EXPECT_EQ ((int) (unsigned char) p[24], 8) << "bit depth";
    EXPECT_EQ ((int) (unsigned char) p[25], 6) << "colour type RGBA";
    EXPECT_EQ ((int) (unsigned char) p[28], 0) << "not interlaced";
}

//==============================================================================
// Resolves to the flavour's own declaration when there is one; otherwise the
// qualified lookup falls through the using-directive to this stand-in.
namespace absent
{
struct Missing
{
};
[[maybe_unused]] constexpr Missing cajon1b_wav {};
} // namespace absent
} // namespace

namespace Images
{
using namespace absent;
}

namespace
{
constexpr bool flavourEmbedsCajon = ! std::is_same_v<std::decay_t<decltype (Images::cajon1b_wav)>, absent::Missing>;
static_assert (flavourEmbedsCajon == ! ORVANDEL_TESSIVOX, "only Orvandel embeds the cajón");

TEST (EmbeddedResources, FlavourCarriesItsSamplesAndThePicture)
{
    EXPECT_EQ (Images::sampleCount, ORVANDEL_TESSIVOX ? 12 : 13);
    EXPECT_EQ ((int) std::size (sampleRows), Images::sampleCount);
    EXPECT_EQ (Images::namedResourceListSize, Images::sampleCount + 1);

    int wavFiles = 0;
    bool hasCajon = false, hasPicture = false;

    for (int i = 0; i < Images::namedResourceListSize; ++i)
    {
        const juce::String file (Images::originalFilenames[i]);
        wavFiles += file.endsWith (".wav") ? 1 : 0;
        hasCajon = hasCajon || file == "cajon1b.wav";
        hasPicture = hasPicture || file == "batback6.png";
    }

    EXPECT_EQ (wavFiles, Images::sampleCount);
    EXPECT_EQ (hasCajon, ! ORVANDEL_TESSIVOX);
    EXPECT_TRUE (hasPicture);
}

#if ! ORVANDEL_TESSIVOX
TEST (EmbeddedResources, SurdoAndCajonHaveOneSizeButDifferentAudio)
{
    ASSERT_EQ (Images::surdo1_wavSize, Images::cajon1b_wavSize);
    EXPECT_NE (std::memcmp (Images::surdo1_wav, Images::cajon1b_wav, (size_t) Images::surdo1_wavSize), 0);
}
#endif
} // namespace
