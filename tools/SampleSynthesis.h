#pragma once

#include <cstdint>
#include <vector>

// The thirteen embedded samples: their file layout and their synthesis.
namespace samples
{
struct Voice;
struct SampleRecipe;

/** Plays one instrument in one way, at the recipe's rate and length. */
using VoiceFunction = Voice (*) (const SampleRecipe&);

struct SampleRecipe
{
    const char* fileName;
    int channels;
    int sampleRate;
    int frames;     // chosen so the file has exactly the byte size the app was designed around
    bool junkChunk; // a 28-byte "JUNK" chunk before "fmt "
    VoiceFunction voice;
};

// In embedding order; the cajón comes last because only one flavour carries it.
const std::vector<SampleRecipe>& allSamples();

// Interleaved 16-bit PCM, frames * channels values: peak at -1 dBFS, no DC,
// starting from silence and faded to silence over at least its last 5 ms.
std::vector<std::int16_t> render (const SampleRecipe& entry);
} // namespace samples
