/*
 * Checks every embedded resource both byte by byte and through JUCE's own readers. Each sample
 * from embeddedWavs() is split into RIFF chunks with riffChunks and read with wavReader, and the
 * value-parameterised suite runs both per-file tests once for each sample. The picture is checked
 * by decoding it and by reading its header bytes. A namespace lookup lets the file compile whether
 * or not the current flavour declares cajon1b_wav. The last tests compare the resource counts with
 * the flavour and check that each instrument key of samplesByKey() points at its instrument's
 * file.
 */
#include "data/Images.h"
#include "support/Samples.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

using namespace support;

namespace
{
//==============================================================================
// Every embedded sample, whatever the generator makes of it, must be a WAV
// file the sampler reads as its header says: 16-bit PCM, one or two channels,
// nothing after the audio, and no longer than a track's sound plays.

constexpr double longestSoundSeconds = 10.0;

// Has no members of its own; GetParam() hands each test one EmbeddedWav from the instantiation
// below.
class EmbeddedWavFile : public ::testing::TestWithParam<EmbeddedWav>
{
};

TEST_P (EmbeddedWavFile, IsAPlainRiffWaveOf16BitPcmWithTheAudioLast)
{
    const auto& wav = GetParam();
    const auto* p = wav.sample.data;
    const auto size = wav.sample.size;
    ASSERT_NE (p, nullptr);
    // 44 bytes is the smallest file that can hold the RIFF header, a 16-byte fmt chunk and a data
    // chunk header, so the fixed offsets read below stay inside the buffer.
    ASSERT_GE (size, 44);

    EXPECT_EQ (std::string (p, 4), "RIFF");
    // The RIFF size field counts everything after its own 8 bytes ("RIFF" plus the size itself),
    // so a 1000-byte file must store 992.
    EXPECT_EQ (readUint32 (p + 4), (juce::uint32) (size - 8)) << "the size accessor gives the file's size";
    EXPECT_EQ (std::string (p + 8, 4), "WAVE");

    const auto chunks = riffChunks (p, size);
    // At least two chunks are needed here, because the checks below need both a "fmt " chunk and a
    // "data" chunk.
    ASSERT_GE (chunks.size(), 2u);

    const auto& last = chunks.back();
    EXPECT_EQ (last.tag, "data") << "the audio runs to the very end of the file: nothing follows it";
    // Each chunk is an 8-byte header (tag and length) followed by its body, so the last chunk
    // ending exactly at size leaves no trailing bytes and no pad byte.
    EXPECT_EQ (last.offset + 8 + last.length, size);

    const auto format = std::find_if (chunks.begin(), chunks.end(), [] (const RiffChunk& c)
                                      { return c.tag == "fmt "; });
    ASSERT_NE (format, chunks.end());
    // A body of exactly 16 bytes is the plain PCM format block with no extension, which is the
    // only layout the offsets read below assume.
    ASSERT_EQ (format->length, 16);
    // Subtracting iterators gives the format chunk's index; that index must be below the index of
    // the last chunk, which was already checked to be "data".
    EXPECT_LT (format - chunks.begin(), (std::ptrdiff_t) chunks.size() - 1) << "the format comes before the audio";

    const auto* f = format->body;
    const int channels = readUint16 (f + 2);
    const auto rate = readUint32 (f + 4);
    EXPECT_EQ (readUint16 (f), 1) << "PCM";
    EXPECT_TRUE (channels == 1 || channels == 2) << channels << " channels";
    EXPECT_GT (rate, 0u);
    // The derived fields must agree with each other; for example 44100 Hz stereo needs a byte rate
    // of 44100 * 2 * 2 = 176400 and a block align of 4.
    EXPECT_EQ (readUint32 (f + 8), rate * (juce::uint32) channels * 2) << "byte rate";
    EXPECT_EQ (readUint16 (f + 12), channels * 2) << "block align";
    EXPECT_EQ (readUint16 (f + 14), 16) << "bits per sample";
    // A data length that is not a multiple of the frame size would leave a partial frame at the
    // end; mono needs an even length, stereo a multiple of 4.
    EXPECT_EQ (last.length % (channels * 2), 0) << "whole frames only";
}

TEST_P (EmbeddedWavFile, JucesReaderSeesWhatTheHeaderSaysAndNoMoreThanATrackPlays)
{
    const auto& wav = GetParam();
    const auto reader = wavReader (wav.sample);
    ASSERT_NE (reader, nullptr);

    const auto chunks = riffChunks (wav.sample.data, wav.sample.size);
    ASSERT_FALSE (chunks.empty());
    // Each 16-bit frame takes two bytes per channel, so the frame size comes from the channel
    // count the reader reports.
    const auto frameBytes = (int) reader->numChannels * 2;

    EXPECT_EQ (reader->bitsPerSample, 16u);
    // The reader's length must equal the data chunk's bytes divided by the frame size; 8000 bytes
    // of stereo give 2000 frames.
    EXPECT_EQ (reader->lengthInSamples, chunks.back().length / frameBytes);
    EXPECT_GT (reader->lengthInSamples, 0);
    // The length in seconds is frames divided by rate, and it must not exceed longestSoundSeconds.
    EXPECT_LE ((double) reader->lengthInSamples / reader->sampleRate, longestSoundSeconds);
}

// The generator names each test instance after the file name up to its first dot, so "surdo1.wav"
// runs as "surdo1".
INSTANTIATE_TEST_SUITE_P (AllSamples, EmbeddedWavFile, ::testing::ValuesIn (embeddedWavs()), [] (const ::testing::TestParamInfo<EmbeddedWav>& param)
                          { return param.param.file.upToFirstOccurrenceOf (".", false, false).toStdString(); });

// Two files can hold identical bytes only if their sizes match, so memcmp runs over the whole
// length just for pairs of equal size.
TEST (EmbeddedWavFiles, NoTwoHoldTheSameAudioEvenAtOneSize)
{
    const auto wavs = embeddedWavs();

    for (size_t a = 0; a < wavs.size(); ++a)
        for (size_t b = a + 1; b < wavs.size(); ++b)
            if (wavs[a].sample.size == wavs[b].sample.size)
                EXPECT_NE (std::memcmp (wavs[a].sample.data, wavs[b].sample.data, (size_t) wavs[a].sample.size), 0)
                    << wavs[a].file << " and " << wavs[b].file;
}

//==============================================================================
TEST (EmbeddedPicture, DecodesTo850By659)
{
    // Decodes straight from the embedded bytes; an invalid image means the PNG could not be read
    // at all.
    const auto image = juce::ImageFileFormat::loadFrom (Images::batback6_png, (size_t) Images::batback6_pngSize);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 850);
    EXPECT_EQ (image.getHeight(), 659);
}

TEST (EmbeddedPicture, IsEightBitRgbaPng)
{
    const auto* p = Images::batback6_png;
    // 33 bytes cover the 8-byte signature and the complete IHDR chunk (4 length bytes, 4 tag
    // bytes, 13 data bytes, 4 CRC bytes), so the offsets below stay in range.
    ASSERT_GT (Images::batback6_pngSize, 33);
    EXPECT_EQ (std::string (p, 8), std::string ("\x89PNG\r\n\x1a\n", 8));
    // IHDR starts after the 8-byte signature and its 4-byte length, so its tag sits at offset 12
    // and its data at offset 16.
    EXPECT_EQ (std::string (p + 12, 4), "IHDR");
    // Width and height fill offsets 16 to 23, so bit depth, colour type and interlace method come
    // at 24, 25 and 28 under the PNG layout.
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
// Has the same name that the flavour's Images namespace may declare, so that Images::cajon1b_wav
// always names something.
[[maybe_unused]] constexpr Missing cajon1b_wav {};
} // namespace absent
} // namespace

namespace Images
{
using namespace absent;
}

namespace
{
// Qualified lookup in Images uses the using-directive only when Images itself declares no
// cajon1b_wav; the type is absent::Missing only in that case.
constexpr bool flavourEmbedsCajon = ! std::is_same_v<std::decay_t<decltype (Images::cajon1b_wav)>, absent::Missing>;
// Ties the compile-time finding to the flavour macro: a build with ORVANDEL_TESSIVOX unset must
// declare the cajón file, and a build with it set must not.
static_assert (flavourEmbedsCajon == ! ORVANDEL_TESSIVOX, "only Orvandel embeds the cajón");

TEST (EmbeddedResources, FlavourCarriesItsSamplesAndThePicture)
{
    const auto wavs = embeddedWavs();
    // The counts follow the flavour: 12 samples with the macro set and 13 without it, and the
    // named resource list has one more entry, the picture.
    EXPECT_EQ (Images::sampleCount, ORVANDEL_TESSIVOX ? 12 : 13);
    EXPECT_EQ ((int) wavs.size(), Images::sampleCount);
    EXPECT_EQ (Images::namedResourceListSize, Images::sampleCount + 1);

    bool hasCajon = false, hasPicture = false;

    for (int i = 0; i < Images::namedResourceListSize; ++i)
    {
        // Scans the original file names of every named resource, so the result does not depend on
        // the order of the list.
        const juce::String file (Images::originalFilenames[i]);
        hasCajon = hasCajon || file == "cajon1b.wav";
        hasPicture = hasPicture || file == "batback6.png";
    }

    EXPECT_EQ (hasCajon, ! ORVANDEL_TESSIVOX);
    EXPECT_TRUE (hasPicture);
}

// The generator's tests judge each file's sound by the file; which file a
// kit's instrument key plays is the app's own choice, and a key pointing at
// another instrument's file would play the wrong drum.
TEST (EmbeddedResources, EveryInstrumentKeyPlaysItsInstrumentsFile)
{
    // The key-to-file table lists all thirteen keys; a key missing from it fails the count check
    // below, so a new key needs an entry here.
    const std::map<std::string, std::string> fileOfKey {
        { "Surdo", "surdo1.wav" },
        { "Bdrum", "bdrum.wav" },
        { "Tamb", "tamborim.wav" },
        { "Pand1", "pandeiro1.wav" },
        { "Pand2", "pandeiro2.wav" },
        { "Shaker", "shaker.wav" },
        { "Cuica1", "cuica1.wav" },
        { "Cuica2", "cuica2.wav" },
        { "Crash", "crash.wav" },
        { "HiHat", "hh.wav" },
        { "Agogo1", "agogo1.wav" },
        { "Agogo2", "agogo2.wav" },
        { "Cajon1", "cajon1b.wav" }
    };
    const auto wavs = embeddedWavs();

    for (const auto& entry : Images::samplesByKey())
    {
        SCOPED_TRACE (entry.key);
        // A key is matched to a file by the data pointer itself, not by comparing contents, so the
        // key must refer to that very embedded array.
        const auto played = std::find_if (wavs.begin(), wavs.end(), [&entry] (const EmbeddedWav& wav)
                                          { return wav.sample.data == entry.sample.data; });
        ASSERT_NE (played, wavs.end()) << "the key plays an embedded file";
        EXPECT_EQ (played->sample.size, entry.sample.size);
        ASSERT_EQ (fileOfKey.count (entry.key), 1u) << "an instrument key of the kits";
        EXPECT_EQ (played->file.toStdString(), fileOfKey.at (entry.key));
    }
}
} // namespace
