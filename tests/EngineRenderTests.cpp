/*
 * Tests single hits through the processor: velocity scaled by track volume, tracks sharing a note,
 * mutes, MIDI channels, the shape of the release, pan and master level, extra output channels,
 * silent blocks, an unprepared processor and blocks longer than prepared. Most tests build a fresh
 * processor, apply a setup and render one message. The message is placed either at sample 0 of the
 * MIDI or in the keyboard state, and the result is compared with a reference rendered the same
 * way. Velocities are read back from level ratios, because a voice's output scales with velocity /
 * 127.
 */
#include "support/Render.h"
#include "support/Samples.h"

#include <functional>

using namespace support;

namespace
{
// 22050 samples is half a second at 44100 Hz.
constexpr int hitLength = 22050;

using Setup = std::function<void (MultiOutSynth&)>;

/** Renders one hit on a fresh processor set up by 'setup'. */
juce::AudioBuffer<float> renderHit (const Setup& setup, const juce::MidiMessage& message, bool fromKeyboard = false)
{
    auto synth = makeProcessor();
    setup (*synth);

    if (fromKeyboard)
    {
        // This path adds no MIDI event: the processor has to take the note from its keyboard
        // state. The float velocity is passed on as it was set.
        synth->keyboardState.noteOn (message.getChannel(), message.getNoteNumber(), message.getFloatVelocity());
        return render (*synth, hitLength);
    }

    return render (*synth, hitLength, { { 0, message } });
}

/** The velocity a channel was played at, measured against the same channel
    played at full velocity: a voice's output is proportional to velocity / 127.
*/
double playedVelocity (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& reference, int channel)
{
    // For example, a channel at half the level of the full-velocity reference reads as 127 × 0.5 =
    // 63.5.
    return 127.0 * sumOfMagnitudes (rendered, channel) / sumOfMagnitudes (reference, channel);
}

void setVolumes (MultiOutSynth& synth, float value)
{
    // Every track gets the same volume. With all volumes at 1 the reference carries velocity 127
    // unscaled.
    for (auto& volume : synth.parameters.vol)
        volume = value;
}

// Tracks 2 and 9 share note 38; track 2 is panned hard left and track 9 hard
// right, so each output channel carries one of them.
void shareNote38 (MultiOutSynth& synth)
{
    // Index 8 is track 9, and index 1 is track 2. After the new note, updateReader9 is called for
    // track 9, as the tests do after each note change.
    synth.userNotes[8] = 38;
    synth.updateReader9();
    synth.parameters.pann[1] = 0.0f;
    synth.parameters.pann[8] = 1.0f;
}
} // namespace

//==============================================================================
TEST (EngineRender, NoteOnVelocityIsScaledByTheTrackVolume)
{
    const auto reference = renderHit ([] (MultiOutSynth& s)
                                      { setVolumes (s, 1.0f); },
                                      noteOn (41, 127));

    struct Case
    {
        const char* name;
        int velocity;
        bool fromKeyboard;
        int expected;
    };

    // In these cases the default volume scales velocity 100 to 80. Velocity 127 gives 127 × 0.8 =
    // 101.6, expected as 101, so the scaled value drops its fraction. A pad's 0.8 is taken as byte
    // 102, and 102 × 0.8 = 81.6 becomes 81.
    const Case cases[] = {
        { "MIDI velocity 100 at volume 0.8", 100, false, 80 },
        { "MIDI velocity 127 at volume 0.8", 127, false, 101 },
        { "pad note at volume 0.8 (byte 102)", 102, true, 81 },
    };

    for (const auto& c : cases)
    {
        const auto message = c.fromKeyboard ? juce::MidiMessage::noteOn (1, 41, 0.8f) : noteOn (41, c.velocity);
        const auto rendered = renderHit ([] (MultiOutSynth&) {}, message, c.fromKeyboard);

        EXPECT_NEAR (playedVelocity (rendered, reference, 0), c.expected, 0.05) << c.name;
        EXPECT_NEAR (playedVelocity (rendered, reference, 1), c.expected, 0.05) << c.name;
    }
}

TEST (EngineRender, TracksSharingANoteShareOneRunningVelocity)
{
    const auto reference = renderHit ([] (MultiOutSynth& s)
                                      { setVolumes (s, 1.0f); shareNote38 (s); },
                                      noteOn (38, 127));

    struct Case
    {
        bool track2Muted, track9Muted;
        int expected;
    };

    // With both tracks unmuted, velocity 100 passes both volumes: 100 × 0.5 × 0.8 = 40 on each
    // side. With track 2 muted, both sides are expected silent. With track 9 muted, 100 × 0.5 = 50
    // is expected on both sides.
    const Case cases[] = {
        { false, false, 40 },
        { true, false, 0 },
        { false, true, 50 },
        { true, true, 0 },
    };

    for (const auto& c : cases)
    {
        const auto rendered = renderHit ([&c] (MultiOutSynth& s)
                                         {
                                             shareNote38 (s);
                                             s.parameters.vol[1] = 0.5f;
                                             s.parameters.vol[8] = 0.8f;
                                             s.parameters.ismu[1] = c.track2Muted;
                                             s.parameters.ismu[8] = c.track9Muted; },
                                         noteOn (38, 100));

        EXPECT_NEAR (playedVelocity (rendered, reference, 0), c.expected, 0.05)
            << "track 2 (muted " << c.track2Muted << ", track 9 muted " << c.track9Muted << ")";
        EXPECT_NEAR (playedVelocity (rendered, reference, 1), c.expected, 0.05)
            << "track 9 (muted " << c.track2Muted << ", track 9 muted " << c.track9Muted << ")";
    }
}

TEST (EngineRender, NotesMatchingNoTrackAndOtherEventsPlayNothing)
{
    // Note 37 is not a default note of any track.
    const auto rendered = renderHit ([] (MultiOutSynth&) {}, noteOn (37, 127));
    EXPECT_TRUE (isSilent (rendered, 0));
    EXPECT_TRUE (isSilent (rendered, 1));
}

TEST (EngineRender, MutingReleasesARingingNoteAndKeepsTheTrackSilent)
{
    // The surdo rings for a whole second; a muted note-on at 0.1 s releases it
    // over 0.1 s, while unmuted it would still ring well after that.
    const int muteAt = 4410;
    const int afterRelease = 4410 + 6000;

    for (const bool muted : { false, true })
    {
        auto synth = makeProcessor();
        // The first render starts the surdo ringing. The second render continues the same
        // processor, with the mute set in between.
        auto rendered = render (*synth, muteAt, { { 0, noteOn (36, 127) } });

        synth->parameters.ismu[0] = muted;
        // The second note-on arrives while the first still rings. When muted it releases the
        // ringing note; unmuted it plays again and rings past afterRelease.
        rendered = render (*synth, afterRelease + 4410, { { 0, noteOn (36, 100) } });

        EXPECT_EQ (isSilent (rendered, 0, afterRelease), muted) << "muted " << muted;
        EXPECT_EQ (isSilent (rendered, 1, afterRelease), muted) << "muted " << muted;
        // The first 2000 samples still carry sound, so the mute fades the note out rather than
        // silencing it at once.
        EXPECT_GT (sumOfMagnitudes (rendered, 0, 0, 2000), 0.0) << "released, not cut";
    }
}

TEST (EngineRender, ANoteOnFromAnyChannelPlaysItsTrackAsFromTheFirst)
{
    const auto fromFirst = renderHit ([] (MultiOutSynth&) {}, noteOn (36, 100, 1));
    ASSERT_FALSE (isSilent (fromFirst));

    // Channels 2, 10 and 16 must each give exactly the audio of channel 1.
    for (const auto channel : { 2, 10, 16 })
        EXPECT_TRUE (sameAudio (renderHit ([] (MultiOutSynth&) {}, noteOn (36, 100, channel)), fromFirst)) << "channel " << channel;
}

TEST (EngineRender, ANoteOffOrAZeroVelocityNoteOnReleasesARingingTrackOverTheRelease)
{
    // The surdo rings for a whole second; released at 0.1 s, it fades out over
    // the sound's 0.1 s release and is silent from then on. A note-off acts
    // only on the channel of its note-on, which the track keeps.
    constexpr int releaseAt = 4410;
    constexpr int releaseLength = 4410;
    // Twice the release after its start: 4410 + 2 × 4410 = 13230 samples.
    constexpr int length = releaseAt + 2 * releaseLength;

    const struct
    {
        const char* name;
        int noteOnChannel;
        juce::MidiMessage release;
        bool releases;
    } rows[] = {
        { "a note-off", 1, noteOff (36), true },
        { "a note-on at velocity 0", 1, noteOn (36, 0), true },
        { "a note-off on channel 10, after a note-on there", 10, noteOff (36, 10), true },
        { "a note-on at velocity 0 on channel 10, after a note-on there", 10, noteOn (36, 0, 10), true },
        { "a note-off on channel 1, after a note-on on channel 10", 10, noteOff (36, 1), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto hit = noteOn (36, 127, row.noteOnChannel);

        auto ringing = makeProcessor();
        const auto unreleased = render (*ringing, length, { { 0, hit } });
        // This confirms the unreleased sound still rings past the point where the release will
        // have ended.
        ASSERT_GT (sumOfMagnitudes (unreleased, 0, releaseAt + releaseLength), 0.0);

        auto synth = makeProcessor();
        const auto released = render (*synth, length, { { 0, hit }, { releaseAt, row.release } });

        if (! row.releases)
        {
            // A release that does not apply must leave every sample as if it never came.
            EXPECT_TRUE (sameAudio (released, unreleased));
            continue;
        }

        // The gain falls in a straight line from 1 to 0 over the release:
        // measured over short windows against the sound left ringing.
        for (const auto windowStart : { 0, releaseLength / 2, releaseLength - 441 })
        {
            // Each window is 441 samples long. Its expected gain is the ramp's value at the
            // window's centre; for example, the middle window starting at 2205 expects 1 − (2205 +
            // 220.5) / 4410 = 0.45.
            const auto start = releaseAt + windowStart, end = start + 441;
            const auto expectedGain = 1.0 - (windowStart + 220.5) / releaseLength;

            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR (sumOfMagnitudes (released, channel, start, end) / sumOfMagnitudes (unreleased, channel, start, end), expectedGain, 0.02)
                    << "channel " << channel << ", " << windowStart << " samples into the release";
        }

        // A 32-sample margin after the release ends allows for the ramp's last samples.
        EXPECT_TRUE (isSilent (released, 0, releaseAt + releaseLength + 32)) << "silent once released";
        EXPECT_TRUE (isSilent (released, 1, releaseAt + releaseLength + 32)) << "silent once released";
    }
}

TEST (EngineRender, PanAndMasterLevelScaleEachSide)
{
    // Measured against the defaults: a centred pan gives each side half of
    // the track, and the master level is 0.75.
    const auto reference = renderHit ([] (MultiOutSynth&) {}, noteOn (36, 127));
    // The tolerance scales with the reference's peak, so it is relative rather than absolute.
    const auto tolerance = 1.0e-6f * peakOf (reference);

    // Against the centred default, each side's gain is 2(1 − pan) on the left and 2·pan on the
    // right. A quarter from the left gives 1.5 and 0.5. The master level scales both sides by
    // level / 0.75, so 1.5 doubles them.
    const struct
    {
        const char* name;
        float pan, level;
        float leftGain, rightGain; // against the reference
    } rows[] = {
        { "hard left", 0.0f, 0.75f, 2.0f, 0.0f },
        { "a quarter from the left", 0.25f, 0.75f, 1.5f, 0.5f },
        { "centred", 0.5f, 0.75f, 1.0f, 1.0f },
        { "hard right", 1.0f, 0.75f, 0.0f, 2.0f },
        { "master at its top", 0.5f, 1.5f, 2.0f, 2.0f },
        { "master at zero", 0.5f, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& row : rows)
    {
        const auto rendered = renderHit ([&row] (MultiOutSynth& s)
                                         {
                                             s.parameters.pann[0] = row.pan;
                                             s.parameters.level = row.level; },
                                         noteOn (36, 127));

        EXPECT_TRUE (sameAudio (rendered, scaled (reference, row.leftGain, row.rightGain), tolerance)) << row.name;
        EXPECT_EQ (isSilent (rendered, 0), row.leftGain == 0.0f) << row.name;
        EXPECT_EQ (isSilent (rendered, 1), row.rightGain == 0.0f) << row.name;
    }
}

TEST (EngineRender, ChannelsBeyondTheFirstTwoStaySilent)
{
    auto synth = makeProcessor();
    juce::AudioBuffer<float> buffer (4, defaultBlockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        // Every channel is refilled with 1.0 before each block, so channels 2 and 3 pass only if
        // the processor itself clears them.
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, defaultBlockSize);

        if (block == 0)
            midi.addEvent (noteOn (36, 127), 0);

        synth->processBlock (buffer, midi);
        // The MIDI buffer must be emptied after every block, including the first, which carried
        // the note.
        EXPECT_TRUE (midi.isEmpty());

        // The note on block 0 must still sound on channel 0 through all eight blocks.
        EXPECT_GT (sumOfMagnitudes (buffer, 0), 0.0) << "block " << block;
        EXPECT_TRUE (isSilent (buffer, 2)) << "block " << block;
        EXPECT_TRUE (isSilent (buffer, 3)) << "block " << block;
    }
}

TEST (EngineRender, ABlockWithNothingToPlayIsSilentAndSkipsTheMix)
{
    auto synth = makeProcessor();
    juce::AudioBuffer<float> buffer (2, defaultBlockSize);
    juce::MidiBuffer midi;

    // Leftovers in the buffer must not survive, and a silent block must leave
    // the buffer marked clear: nothing was panned, summed or scaled.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, defaultBlockSize);

    // A controller event plays no note, so nothing in this block has anything to render.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
    synth->processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty());
    // JUCE sets this flag when the buffer is cleared and drops it once a write pointer is taken.
    // It therefore shows that nothing was written after the clear.
    EXPECT_TRUE (buffer.hasBeenCleared());
    EXPECT_TRUE (isSilent (buffer, 0));
    EXPECT_TRUE (isSilent (buffer, 1));
}

TEST (EngineRender, AnUnpreparedProcessorRendersSilenceAndEmptiesTheMidi)
{
    auto synth = makeUnpreparedProcessor();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The processor was never prepared, yet it must still consume the note and output silence.
    midi.addEvent (noteOn (36, 127), 0);
    synth->processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (isSilent (buffer, 0));
    EXPECT_TRUE (isSilent (buffer, 1));
}

TEST (EngineRender, ABlockLongerThanPreparedRendersLikeTheSameAudioInPreparedBlocks)
{
    // Prepared for 256 samples, then handed blocks of 1000 with notes in
    // their later parts: the long blocks must render the same audio as short
    // ones, and must neither write past the scratch buffer nor drop events.
    const int preparedSize = 256;
    // In 1000-sample blocks, the note at 1999 falls on the last sample of the second block, and
    // the note-off at 2600 falls 600 samples into the third.
    const std::vector<TimedMessage> events { { 10, noteOn (36, 110) },
                                             { 700, noteOn (40, 90) },
                                             { 1999, noteOn (38, 127) },
                                             { 2600, juce::MidiMessage::noteOff (1, 36) } };

    auto longBlocks = makeProcessor (defaultRate, preparedSize);
    auto preparedBlocks = makeProcessor (defaultRate, preparedSize);

    // High-pass and reverb are on for track 1, so the filter and reverb work on blocks larger than
    // prepared.
    for (auto* synth : { longBlocks.get(), preparedBlocks.get() })
    {
        synth->parameters.eff[0] = true;
        synth->parameters.isHi[0] = true;
        synth->parameters.high[0] = 400.0f;
        synth->parameters.isRev[0] = true;
        synth->parameters.rev[0] = 0.2f;
    }

    const auto fromLong = render (*longBlocks, 6000, events, 1000);
    // Blocks of 200 stay within the prepared 256 and serve as the reference.
    const auto fromPrepared = render (*preparedBlocks, 6000, events, 200);

    // Sound between 1999 and 2200 shows that the note on a long block's last sample was played,
    // not dropped.
    EXPECT_GT (sumOfMagnitudes (fromLong, 0, 1999, 2200), 0.0);

    EXPECT_TRUE (sameAudio (fromLong, fromPrepared, 1.0e-5f));
}
