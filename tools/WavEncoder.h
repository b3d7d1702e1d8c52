#pragma once

#include <JuceHeader.h>

#include <cstdint>
#include <vector>

// Writes a 16-bit PCM WAV byte for byte: "RIFF" header, an optional 28-byte
// "JUNK" chunk, a 16-byte "fmt " chunk, then "data" and nothing after it.
// JUCE's own writer adds chunks of its choosing, so the layout is spelled out here.
juce::MemoryBlock encodeWav (int channels, int sampleRate, const std::vector<std::int16_t>& interleaved, bool withJunkChunk);
