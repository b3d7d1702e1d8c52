#include "support/Render.h"
#include "support/Samples.h"
#include "support/Waiting.h"

#include <atomic>
#include <thread>

using namespace support;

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

    /** Returns once a block has been rendered from its start to its end
        after the call: whatever this thread changed before, it has met.
    */
    void waitForWholeBlock()
    {
        const auto rendered = blocksRendered.load();
        waitUntil ([&]
                   { return blocksRendered >= rendered + 2; });
    }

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

/** What every render under changes must keep: enough blocks, all of them
    finite, every MIDI buffer emptied, and each track left with one sound.
*/
void expectRenderedSafely (const RenderThread& audio, MultiOutSynth& synth)
{
    EXPECT_GE (audio.blocksRendered.load(), 50);
    EXPECT_TRUE (audio.outputStayedFinite.load());
    EXPECT_TRUE (audio.midiAlwaysEmptied.load());

    for (auto& track : synth.synths)
        EXPECT_EQ (track.getNumSounds(), 1);
}

/** A state in which every track has another pitch and another instrument. */
juce::MemoryBlock stateWithEveryTrackPitchedAndAnotherKit()
{
    return stateMadeBy ([] (MultiOutSynth& source)
                        {
                            for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
                            {
                                setParameter (source, "pitch" + juce::String (track), (float) (track % 13 - 6));
                                source.instrumentKeys[track - 1] = instrumentKeyChoices[track % 13];
                            } });
}

/** A sampler sound that records the thread that destroys it. */
class TracedSound : public juce::SamplerSound
{
public:
    TracedSound (juce::AudioFormatReader& reader, int note, std::atomic<std::thread::id>& destroyedOnThread)
        : juce::SamplerSound ("Traced", reader, noteSet (note), note, 0.01, 0.1, 10.0)
        , destroyedOn (destroyedOnThread)
    {
    }

    ~TracedSound() override { destroyedOn = std::this_thread::get_id(); }

private:
    static juce::BigInteger noteSet (int note)
    {
        juce::BigInteger notes;
        notes.setBit (note);
        return notes;
    }

    std::atomic<std::thread::id>& destroyedOn;
};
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
            synth->playTrack (1 + random.nextInt (MultiOutSynth::numTracks)); // as a pad click does

        if (round % 8 == 0)
        {
            for (auto& key : synth->instrumentKeys)
                key = instrumentKeyChoices[random.nextInt ((int) std::size (instrumentKeyChoices))];

            synth->trackPlay();
        }

        audio.waitForWholeBlock();
    }

    audio.stopAndJoin();

    expectRenderedSafely (audio, *synth);
}

TEST (EngineConcurrency, RestoresAndPitchChangesFromAnyThreadWhileRendering)
{
    auto synth = makeProcessor (defaultRate, 256);

    const juce::MemoryBlock states[] = { stateOf (*synth), stateWithEveryTrackPitchedAndAnotherKit() };

    RenderThread audio (*synth);

    // A pitch written where no rebuild follows, as from another thread: the
    // track's next note rebuilds it on the audio thread.
    std::atomic<bool> stopWriting { false };
    std::thread elsewhere ([&]
                           {
                               juce::Random random (5);

                               // Paced, not waiting for anything: the writes
                               // are to land at any moment, inside blocks and
                               // between them, without keeping the render
                               // thread from the processor.
                               while (! stopWriting)
                               {
                                   synth->parameters.pit[random.nextInt (MultiOutSynth::numTracks)] = random.nextInt (13) - 6;
                                   std::this_thread::sleep_for (std::chrono::microseconds (300));
                               } });

    juce::Random random (8);

    for (int round = 0; round < 30; ++round)
    {
        restore (*synth, states[round % 2]);

        for (int change = 0; change < 3; ++change)
            setParameter (*synth, "pitch" + juce::String (1 + random.nextInt (MultiOutSynth::numTracks)), (float) (random.nextInt (13) - 6));

        synth->playTrack (1 + random.nextInt (MultiOutSynth::numTracks)); // as a pad click does
        audio.waitForWholeBlock();
    }

    stopWriting = true;
    elsewhere.join();
    audio.stopAndJoin();

    expectRenderedSafely (audio, *synth);
}

TEST (EngineConcurrency, AReplacedSoundIsFreedOnTheMessageThreadOnceNoVoicePlaysIt)
{
    std::atomic<std::thread::id> destroyedOn {};
    auto synth = makeProcessor();

    {
        const auto sine = makeSineWav (440.0, 44100.0, 0.5, 0.5f);
        const auto reader = wavReader (sine->sample);
        synth->synths[0].handOver (new TracedSound (*reader, 36, destroyedOn));
    }

    // Blocks render on another thread, as on the audio device's; this thread
    // is the message thread.
    const auto renderElsewhere = [&] (int numSamples, std::vector<TimedMessage> events)
    {
        std::thread ([&]
                     { render (*synth, numSamples, events); })
            .join();
    };

    renderElsewhere (512, { { 0, noteOn (36, 127) } });
    ASSERT_TRUE (synth->synths[0].getVoice (0)->isVoiceActive()) << "the traced sound plays";

    synth->updateReader1();
    renderElsewhere (512, {}); // takes the traced sound out while its voice still plays
    synth->updateReader1();    // and this sees it back
    EXPECT_EQ (destroyedOn.load(), std::thread::id()) << "kept while a voice plays it";

    renderElsewhere (44100, {}); // the half-second sine ends; its voice lets it go
    EXPECT_EQ (destroyedOn.load(), std::thread::id()) << "not freed by the voice that let it go";

    synth->updateReader1();
    EXPECT_EQ (destroyedOn.load(), std::this_thread::get_id());
}
