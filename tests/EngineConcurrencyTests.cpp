#include "EngineTestSupport.h"

#include <atomic>
#include <thread>

using namespace EngineTest;

namespace
{
const char* const instrumentKeyChoices[] = { "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1",
                                             "Cuica2", "Crash", "HiHat", "Agogo1", "Agogo2", "Cajon1" };

/** Stands in for JUCE's audio device thread: renders blocks full of random
    note-ons under the processor's callback lock until told to stop.
*/
class RenderThread
{
public:
    explicit RenderThread (MultiOutSynth& processor)
        : synth (processor)
    {
        thread = std::thread ([this]
                              { run(); });
    }

    ~RenderThread() { stopAndJoin(); }

    void stopAndJoin()
    {
        shouldStop = true;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocksRendered { 0 };
    std::atomic<bool> outputStayedFinite { true };
    std::atomic<bool> midiAlwaysEmptied { true };

private:
    void run()
    {
        constexpr int blockSize = 256;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random random (17);

        while (! shouldStop || blocksRendered < 50)
        {
            midi.clear();

            for (int event = 0; event < 4; ++event)
                midi.addEvent (noteOn (36 + random.nextInt (34), 1 + random.nextInt (127)), random.nextInt (blockSize));

            {
                const juce::ScopedLock lock (synth.getCallbackLock());
                synth.processBlock (buffer, midi);
            }

            if (! midi.isEmpty())
                midiAlwaysEmptied = false;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        outputStayedFinite = false;

            ++blocksRendered;
        }
    }

    MultiOutSynth& synth;
    std::atomic<bool> shouldStop { false };
    std::thread thread;
};

/** What a pad click does on the message thread: rebuild a track whose pitch
    changed, then queue its note at its volume.
*/
void hitPad (MultiOutSynth& synth, int track)
{
    const int pitch = synth.parameters.pit[track - 1];

    if (pitch != synth.appliedPitch[track - 1])
    {
        synth.updateReader (track);
        synth.appliedPitch[track - 1] = pitch;
    }

    synth.keyboardState.noteOn (1, synth.activeNotes[track - 1], synth.parameters.vol[track - 1]);
}
} // namespace

//==============================================================================
TEST (EngineConcurrency, RenderingWhileTheMessageThreadMovesParametersRebuildsTracksAndPlaysPads)
{
    auto synth = makeProcessor (defaultRate, 256);
    RenderThread audio (*synth);
    juce::Random random (42);

    for (int round = 0; round < 40; ++round)
    {
        for (auto* parameter : synth->getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        // A note choice: a new trigger note, then the track rebuilt with it.
        const auto noteTrack = 1 + random.nextInt (MultiOutSynth::numTracks);
        synth->userNotes[noteTrack - 1] = 36 + random.nextInt (34);
        synth->updateReader (noteTrack);

        for (int pad = 0; pad < 3; ++pad)
            hitPad (*synth, 1 + random.nextInt (MultiOutSynth::numTracks));

        if (round % 8 == 0)
        {
            for (auto& key : synth->instrumentKeys)
                key = instrumentKeyChoices[random.nextInt ((int) std::size (instrumentKeyChoices))];

            synth->trackPlay();
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    audio.stopAndJoin();

    EXPECT_GE (audio.blocksRendered.load(), 50);
    EXPECT_TRUE (audio.outputStayedFinite.load());
    EXPECT_TRUE (audio.midiAlwaysEmptied.load());

    for (auto& track : synth->synths)
        EXPECT_EQ (track.getNumSounds(), 1);
}
