/*
 * Builds a 16-bit PCM WAV in memory: the RIFF size is computed from the chunk sizes first, then
 * the chunks are written in a fixed order.
 */
#include "WavEncoder.h"

namespace
{
void writeTag (juce::MemoryOutputStream& out, const char* tag)
{
    out.write (tag, 4);
}
} // namespace

juce::MemoryBlock encodeWav (int channels, int sampleRate, const std::vector<std::int16_t>& interleaved, bool withJunkChunk)
{
    constexpr int junkSize = 28;
    constexpr int formatSize = 16;
    const auto dataSize = (int) (interleaved.size() * sizeof (std::int16_t));
    // Counts "WAVE" plus each chunk's 8-byte header and body; with no JUNK chunk and 4 samples: 4
    // + 24 + 8 + 8 = 44.
    const auto riffSize = 4 + (withJunkChunk ? 8 + junkSize : 0) + 8 + formatSize + 8 + dataSize;

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);

    writeTag (out, "RIFF");
    out.writeInt (riffSize);
    writeTag (out, "WAVE");

    if (withJunkChunk)
    {
        writeTag (out, "JUNK");
        out.writeInt (junkSize);
        out.writeRepeatedByte (0, (size_t) junkSize);
    }

    writeTag (out, "fmt ");
    out.writeInt (formatSize);
    out.writeShort (1); // PCM
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    // Byte rate, two bytes per sample per channel; 44100 Hz stereo gives 176400.
    out.writeInt (sampleRate * channels * 2);
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);

    writeTag (out, "data");
    out.writeInt (dataSize);

    for (auto s : interleaved)
        out.writeShort (s);

    out.flush();
    return block;
}
