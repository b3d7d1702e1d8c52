#pragma once

#include <JuceHeader.h>

#include <string>
#include <vector>

/** A WAV file read chunk by chunk from its bytes, so that a check of a file's
    layout or of its audio does not rest on the reader it feeds. The apps'
    tests read the embedded files with it, the generator's tests the files
    in resources/.
*/
namespace support
{
/** One chunk of a RIFF file, after the 12 bytes of "RIFF", size and "WAVE". */
struct RiffChunk
{
    std::string tag;
    int offset; // of the chunk's header
    int length; // of its body, as its header gives it
    const char* body;
};

inline juce::uint32 readUint32 (const char* p) { return juce::ByteOrder::littleEndianInt (p); }
inline juce::uint16 readUint16 (const char* p) { return juce::ByteOrder::littleEndianShort (p); }

/** The chunks in file order, as far as their headers lie inside the file; a
    chunk's body may still run past the end.
*/
inline std::vector<RiffChunk> riffChunks (const char* data, int size)
{
    std::vector<RiffChunk> chunks;

    for (int offset = 12; offset + 8 <= size;)
    {
        const auto length = (int) readUint32 (data + offset + 4);
        chunks.push_back ({ std::string (data + offset, 4), offset, length, data + offset + 8 });

        if (length < 0)
            break;

        offset += 8 + length + (length & 1);
    }

    return chunks;
}
} // namespace support
