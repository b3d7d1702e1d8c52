#pragma once

#include "engine/Main.h"
#include "support/Parameters.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

/** The instrument's processor as the tests drive it: built quietly, prepared,
    its parameters set as a host sets them, its tracks' sounds and voices read.
*/
namespace support
{
constexpr double defaultRate = 44100.0;
constexpr int defaultBlockSize = 512;

/** The gain a centred track gets from its pan (0.5) and the default master
    volume (0.75).
*/
constexpr float centredDefaultGain = 0.5f * 0.75f;

/** A processor as the app builds it; its construction's debug line is kept out of the log. */
inline std::unique_ptr<MultiOutSynth> makeUnpreparedProcessor()
{
    std::unique_ptr<MultiOutSynth> synth;
    captureStdout ([&]
                   { synth = std::make_unique<MultiOutSynth>(); });
    return synth;
}

/** A processor ready to render, as a device prepares it. */
inline std::unique_ptr<MultiOutSynth> makeProcessor (double sampleRate = defaultRate, int blockSize = defaultBlockSize)
{
    auto synth = makeUnpreparedProcessor();
    synth->prepareToPlay (sampleRate, blockSize);
    return synth;
}

inline void setParameter (MultiOutSynth& synth, const juce::String& id, float value)
{
    setParameter (synth.valueTreeState, id, value);
}

/** The sound a track (1 to 20) plays from its next block on. */
inline juce::SynthesiserSound* soundOf (MultiOutSynth& synth, int track)
{
    return synth.synths[track - 1].getSound (0).get();
}

inline std::vector<juce::SynthesiserSound*> soundsOfAllTracks (MultiOutSynth& synth)
{
    std::vector<juce::SynthesiserSound*> sounds;

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        sounds.push_back (soundOf (synth, track));

    return sounds;
}

inline int activeVoices (juce::Synthesiser& track)
{
    int count = 0;

    for (int voice = 0; voice < track.getNumVoices(); ++voice)
        count += track.getVoice (voice)->isVoiceActive() ? 1 : 0;

    return count;
}

/** The voices sounding on one track (1 to 20). */
inline int activeVoices (MultiOutSynth& synth, int track) { return activeVoices (synth.synths[track - 1]); }

/** The voices sounding on all tracks together. */
inline int activeVoiceCount (MultiOutSynth& synth)
{
    int count = 0;

    for (auto& track : synth.synths)
        count += activeVoices (track);

    return count;
}

//==============================================================================
inline juce::MemoryBlock stateOf (juce::AudioProcessor& synth)
{
    juce::MemoryBlock blob;
    synth.getStateInformation (blob);
    return blob;
}

inline void restore (juce::AudioProcessor& synth, const juce::MemoryBlock& blob)
{
    synth.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** The state of a fresh processor after 'setUp' has changed it. */
inline juce::MemoryBlock stateMadeBy (const std::function<void (MultiOutSynth&)>& setUp)
{
    auto source = makeProcessor();
    setUp (*source);
    return stateOf (*source);
}
} // namespace support
