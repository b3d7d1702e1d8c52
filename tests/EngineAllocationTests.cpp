#include "support/Menus.h"
#include "support/Render.h"
#include "support/State.h"
#include "support/Waiting.h"

#include <atomic>
#include <thread>
#include <vector>

// Counts heap allocations made by the current thread, by interposing the C
// allocator for the whole test program (JUCE's buffers and C++'s operator new
// both end up here). Sanitizer builds bring their own allocator, so there the
// count is unavailable and the test is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define ORVANDEL_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define ORVANDEL_COUNTS_ALLOCATIONS 0
    #endif
#endif

#if ! defined(ORVANDEL_COUNTS_ALLOCATIONS) && defined(__GLIBC__)
    #define ORVANDEL_COUNTS_ALLOCATIONS 1
#endif

#if ! defined(ORVANDEL_COUNTS_ALLOCATIONS)
    #define ORVANDEL_COUNTS_ALLOCATIONS 0
#endif

using namespace support;

namespace
{
// Without the interposed allocator these stay at zero, and the tests skip.
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;
} // namespace

#if ORVANDEL_COUNTS_ALLOCATIONS
namespace
{
void noteAllocation() noexcept
{
    if (countingAllocations)
    {
        ++allocationCount;

        // For finding an allocation in a debugger: run with this variable set.
        if (std::getenv ("ORVANDEL_TRAP_ON_ALLOCATION") != nullptr)
            __builtin_trap();
    }
}
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }
}
#endif

namespace
{
/** Runs one call with allocation counting on for this thread only. */
template <typename Function>
int allocationsDuring (Function&& function)
{
    allocationCount = 0;
    countingAllocations = true;
    function();
    countingAllocations = false;
    return allocationCount;
}

/** Every effect stage of every other track on, so that blocks run them all. */
void switchOnEveryStageOfEveryOtherTrack (MultiOutSynth& synth)
{
    for (int index = 0; index < MultiOutSynth::numTracks; index += 2)
    {
        synth.parameters.eff[index] = true;
        synth.parameters.isHi[index] = true;
        synth.parameters.isNo[index] = true;
        synth.parameters.isRev[index] = true;
        synth.parameters.rev[index] = 0.2f;
        synth.parameters.notch[index] = 5000.0f;
    }
}

/** The instrument menu's items that give a track a sample, found by choosing each. */
std::vector<int> instrumentItemsWithASample()
{
    auto probe = makeProcessor();
    MenuAnswers answers (*probe);
    std::vector<int> ids;

    for (const auto& item : itemsOf (probe->instrumentMenu, true))
    {
        if (item.subMenu != nullptr)
            continue;

        const juce::SynthesiserSound::Ptr soundBefore = soundOf (*probe, 1); // held, so that no new sound takes its place
        probe->instrumentTrack = 1;
        answers.standing = item.id;
        probe->openFileMenu();

        if (soundOf (*probe, 1) != soundBefore.get())
            ids.push_back (item.id);
    }

    return ids;
}

/** A processor prepared for short blocks, with every stage of every other
    track on; skipped where allocations cannot be counted.
*/
class EngineAllocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! ORVANDEL_COUNTS_ALLOCATIONS)
            GTEST_SKIP() << "allocation counting needs the plain glibc allocator";

        switchOnEveryStageOfEveryOtherTrack (*synth);
    }

    static constexpr int preparedSize = 256;
    std::unique_ptr<MultiOutSynth> synth = makeProcessor (defaultRate, preparedSize);
};
} // namespace

//==============================================================================
TEST_F (EngineAllocation, BlocksWithNotesEffectsAndOverlongLengthsAllocateNothing)
{
    juce::AudioBuffer<float> buffer (2, 4 * preparedSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const auto playBlock = [&] (int numSamples, int round)
    {
        buffer.setSize (2, numSamples, false, false, true);
        midi.clear();

        for (int index = 0; index < MultiOutSynth::numTracks; ++index)
            midi.addEvent (noteOn (synth->activeNotes[index], 100), (index * 37 + round) % numSamples);

        midi.addEvent (juce::MidiMessage::noteOff (1, 36), numSamples - 1);
        synth->keyboardState.noteOn (1, 41, 0.8f);
        return allocationsDuring ([&]
                                  { synth->processBlock (buffer, midi); });
    };

    playBlock (preparedSize, 0); // the first hits of every voice

    for (int round = 1; round < 20; ++round)
    {
        EXPECT_EQ (playBlock (preparedSize, round), 0) << "prepared-size block " << round;
        EXPECT_EQ (playBlock (4 * preparedSize, round), 0) << "overlong block " << round;
        EXPECT_EQ (playBlock (100, round), 0) << "short block " << round;
    }

    // A changed pitch is the one thing that rebuilds a sound on the audio
    // thread, and that does allocate: the counter does see it.
    synth->parameters.pit[0] = 3;
    EXPECT_GT (playBlock (preparedSize, 0), 0);
}

TEST_F (EngineAllocation, RenderingWhileTheMessageThreadChangesPitchesStatesAndKitsAllocatesNothing)
{
    // This thread plays the message thread: it changes pitches through their
    // parameters, restores states, applies kits, chooses notes and instruments
    // and hits pads, while a second thread renders blocks full of notes and
    // counts what it allocates.
    // Two states to alternate between: every track pitched with another kit,
    // and the defaults.
    const auto defaultState = stateOf (*synth);
    const auto pitchedState = stateMadeBy ([] (MultiOutSynth& source)
                                           {
                                               const char* const keys[] = { "Crash", "Cajon1", "Surdo", "HiHat" };

                                               for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
                                               {
                                                   setParameter (source, "pitch" + juce::String (track), (float) (track % 13 - 6));
                                                   source.instrumentKeys[track - 1] = keys[track % 4];
                                                   source.userNotes[track - 1] = 40 + track;
                                               } });

    std::atomic<bool> shouldStop { false };
    std::atomic<int> blocksCounted { 0 }, allocationsWhileRendering { -1 };

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, preparedSize);
                           juce::MidiBuffer midi;
                           midi.ensureSize (8192);
                           juce::Random random (3);

                           const auto renderOneBlock = [&]
                           {
                               midi.clear();

                               for (int note = 36; note < 72; note += 1 + random.nextInt (3))
                                   midi.addEvent (noteOn (note, 1 + random.nextInt (127)), random.nextInt (preparedSize));

                               synth->processBlock (buffer, midi);
                           };

                           renderOneBlock(); // the first hits of every voice

                           allocationCount = 0;
                           countingAllocations = true;

                           while (! shouldStop || blocksCounted < 200)
                           {
                               renderOneBlock();
                               ++blocksCounted;
                           }

                           countingAllocations = false;
                           allocationsWhileRendering = allocationCount; });

    // The audio thread renders at least one block from its start to its end
    // after what came before: the one it is in the middle of may have begun
    // earlier.
    const auto waitForWholeBlock = [&]
    {
        const auto rendered = blocksCounted.load();
        waitUntil ([&]
                   { return blocksCounted >= rendered + 2; });
    };

    juce::Random random (11);
    const auto instrumentMenuIds = instrumentItemsWithASample();
    ASSERT_FALSE (instrumentMenuIds.empty());
    MenuAnswers menus (*synth);

    for (int round = 0; round < 30; ++round)
    {
        for (int change = 0; change < 4; ++change)
            setParameter (*synth, "pitch" + juce::String (1 + random.nextInt (MultiOutSynth::numTracks)), (float) (random.nextInt (13) - 6));

        // Blocks full of notes find the new pitches before anything else changes.
        waitForWholeBlock();

        restore (*synth, round % 2 == 0 ? pitchedState : defaultState);

        synth->noteTrack = 1 + random.nextInt (MultiOutSynth::numTracks);
        synth->pendingNote = 36 + random.nextInt (40);
        synth->changenote();

        menus.standing = instrumentMenuIds[(size_t) random.nextInt ((int) instrumentMenuIds.size())];
        synth->instrumentTrack = 1 + random.nextInt (MultiOutSynth::numTracks);
        synth->openFileMenu();

        if (round % 5 == 0)
            synth->trackPlay();

        const auto pad = random.nextInt (MultiOutSynth::numTracks);
        synth->keyboardState.noteOn (1, synth->activeNotes[pad], synth->parameters.vol[pad]);

        waitForWholeBlock();
    }

    shouldStop = true;
    audio.join();

    EXPECT_GE (blocksCounted.load(), 200);
    EXPECT_EQ (allocationsWhileRendering.load(), 0);
}
