/*
 * Tests for the instrument's editor that check its pads, through real mouse presses, note
 * recording and rendered audio. Each test gets a fresh Instrument rig whose keyboard state feeds a
 * NoteRecorder. Helpers find the frontmost pad at a point, press there, and map the recorded note
 * back to a track by the synth's activeNotes. The first group checks the pads' layering,
 * transparency and hit areas. The second checks that a press selects its track and shows only that
 * track's strip. The last tests compare rendered audio against a reference instrument driven by
 * plain MIDI notes.
 */
#include "editor/PluginEditor.h"
#include "support/EditorFixture.h"
#include "support/Mouse.h"
#include "support/Render.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace support;
using editor_tests::Instrument;

namespace
{
/** What a hit renders: eight blocks, the note (if any) at the start. */
juce::AudioBuffer<float> renderHit (MultiOutSynth& synth, std::vector<TimedMessage> events = {})
{
    // Renders eight default-sized blocks so that a hit's note, queued at the start, has room to
    // sound before the buffer ends.
    return render (synth, 8 * defaultBlockSize, events);
}

// Listens to the synth's keyboard state and keeps every note-on in arrival order; note-offs are
// ignored, so the count of notes is the count of presses that played.
struct NoteRecorder : juce::MidiKeyboardState::Listener
{
    struct Note
    {
        int channel, note;
        float velocity;
    };

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        notes.push_back ({ channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    std::vector<Note> notes;
};

//==============================================================================
class PadTest : public ::testing::Test
{
protected:
    // The recorder must be added after the rig exists, since the keyboard state it listens to
    // belongs to the rig's synth.
    void SetUp() override
    {
        rig = std::make_unique<Instrument>();
        synth().keyboardState.addListener (&recorder);
    }

    // The listener is removed before the rig is destroyed, so the keyboard state never holds a
    // pointer to a recorder that outlives it, or the reverse.
    void TearDown() override
    {
        synth().keyboardState.removeListener (&recorder);
        rig.reset();
    }

    MultiOutSynth& synth() { return rig->synth; }
    NewProject2AudioProcessorEditor& editor() { return rig->editor; }
    // Tracks are numbered from 1 and padButtons from 0, so track 1 is element 0.
    juce::ShapeButton& pad (int track) { return synth().padButtons[(size_t) (track - 1)]; }

    /** A real press and release at a point of the editor, delivered to whatever
        component the mouse would reach there.
    */
    juce::Component* pressAt (juce::Point<int> point) { return support::pressAt (editor(), point); }

    /** Of the pads whose bounds hold a point of the window, the one in front:
        the highest track. 0 where there is no pad.
    */
    int frontPadAt (juce::Point<int> point)
    {
        // Uses rectangular bounds only, not the pad's shape, and counts down so the first match is
        // the highest track. This mirrors the rule that a higher track's pad lies in front.
        for (int track = MultiOutSynth::numTracks; track >= 1; --track)
            if (pad (track).getBounds().contains (point))
                return track;

        return 0;
    }

    /** Presses at a point of the window and returns the track whose note
        played, checking that the press also selected it; 0 when none played.
        Every track of the default kit has a note of its own.
    */
    int trackPlayedByPressAt (juce::Point<int> point)
    {
        // Clearing first means the only notes seen below are the ones this press played.
        recorder.notes.clear();
        pressAt (point);

        if (recorder.notes.empty())
            return 0;

        EXPECT_EQ (recorder.notes.size(), 1u);
        int played = 0;

        // Keeps the last track whose active note matches. This gives one answer only because each
        // track of the default kit has its own note.
        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
            if (synth().activeNotes[track - 1] == recorder.notes[0].note)
                played = track;

        EXPECT_EQ (synth().selectedTrack, played) << "the track played is the one selected";
        return played;
    }

    void pressPad (int track)
    {
        const auto centre = pad (track).getBounds().getCentre();
        // A fatal assertion here returns from this helper only, without pressing. It fails if
        // another pad covers this one's centre.
        ASSERT_EQ (editor().getComponentAt (centre), &pad (track)) << "track " << track;
        pressAt (centre);
    }

    void expectOnlyStripShowing (int selected)
    {
        // Every strip control of every track is checked, so a control left visible for an earlier
        // selection is caught as well as a missing one.
        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
            for (const auto& family : NewProject2AudioProcessorEditor::stripFamilies())
                EXPECT_EQ (editor().stripControl (family.part, track).isVisible(), track == selected)
                    << "strip part " << (int) family.part << " of track " << track << " with track " << selected << " selected";
    }

    void expectSelected (int track)
    {
        EXPECT_EQ (synth().selectedTrack, track);
        EXPECT_EQ (editor().trackNumberLabel.getText(), juce::String (track));
        expectOnlyStripShowing (track);
    }

    TemporaryHome home; // before the processor is built, gone after it
    std::unique_ptr<Instrument> rig;
    NoteRecorder recorder;
};

//==============================================================================
// Pads over the picture. Where two pads overlap, the one of the higher track
// lies in front and takes the press, and the picture draws its instrument in
// front too (cuíca 15 before cuíca 7).

TEST_F (PadTest, EveryPadIsANearlyTransparentShapeThatPlaysOnPressInTrackOrder)
{
    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        SCOPED_TRACE ("track " + std::to_string (track));
        auto& p = pad (track);

        EXPECT_EQ (p.getParentComponent(), &editor());
        EXPECT_TRUE (p.isVisible());
        EXPECT_TRUE (p.getTriggeredOnMouseDown());
        EXPECT_GT (p.getAlpha(), 0.0f);
        // An alpha of 0.2 stored in eight bits can come back as much as one step of 1/255 above
        // it.
        EXPECT_LE (p.getAlpha(), 0.2f + 1.0f / 255.0f); // JUCE keeps alpha in eight bits

        // A higher child index paints and hit-tests in front, so each pad must sit above the pad
        // of the track before it.
        if (track > 1)
            EXPECT_GT (editor().getIndexOfChildComponent (&p), editor().getIndexOfChildComponent (&pad (track - 1)));
    }
}

TEST_F (PadTest, EveryInstrumentLabelNamesItsTracksInstrumentOnItsPadFromBehind)
{
    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        SCOPED_TRACE ("track " + std::to_string (track));
        auto& label = synth().instrumentLabelForTrack (track);

        EXPECT_EQ (label.getParentComponent(), &editor());
        EXPECT_EQ (label.getText(), synth().instrumentKeys[track - 1]);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::black);
        // The label's centre must fall inside its own pad's rectangle, so it reads as that pad's
        // name.
        EXPECT_TRUE (pad (track).getBounds().contains (label.getBounds().getCentre())) << "the label lies on another pad";
        // Being behind pad 1, and so behind every pad, means a press on the label still reaches a
        // pad.
        EXPECT_LT (editor().getIndexOfChildComponent (&label), editor().getIndexOfChildComponent (&pad (1)));
    }
}

TEST_F (PadTest, APressAtEachPadsCentrePlaysThePadInFrontThere)
{
    int centresCovered = 0;

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        SCOPED_TRACE ("centre of pad " + std::to_string (track));
        const auto centre = pad (track).getBounds().getCentre();
        const auto front = frontPadAt (centre);

        EXPECT_EQ (trackPlayedByPressAt (centre), front);
        // Counts the pads whose centre lies under a higher pad, so a press there plays that other
        // pad.
        centresCovered += front != track ? 1 : 0;
    }

    EXPECT_LT (centresCovered, MultiOutSynth::numTracks / 4) << "most pads are played at their centre";
}

TEST_F (PadTest, EveryPadHasAPlaceWhereAPressPlaysIt)
{
    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        SCOPED_TRACE ("track " + std::to_string (track));
        const auto bounds = pad (track).getBounds();
        std::optional<juce::Point<int>> uncovered;

        // Scans every second pixel of the pad's rectangle and stops at the first point where this
        // pad is in front.
        for (int y = bounds.getY(); y < bounds.getBottom() && ! uncovered; y += 2)
            for (int x = bounds.getX(); x < bounds.getRight() && ! uncovered; x += 2)
                if (frontPadAt ({ x, y }) == track)
                    uncovered = juce::Point<int> (x, y);

        ASSERT_TRUE (uncovered.has_value()) << "every point of the pad lies under another";
        EXPECT_EQ (trackPlayedByPressAt (*uncovered), track);
    }
}

TEST_F (PadTest, WhereTwoPadsOverlapTheHigherNumberedOneTakesThePress)
{
    int numOverlaps = 0;

    for (int lower = 1; lower <= MultiOutSynth::numTracks; ++lower)
    {
        for (int higher = lower + 1; higher <= MultiOutSynth::numTracks; ++higher)
        {
            const auto common = pad (lower).getBounds().getIntersection (pad (higher).getBounds());

            if (common.isEmpty())
                continue;

            SCOPED_TRACE ("pads " + std::to_string (lower) + " and " + std::to_string (higher));
            ++numOverlaps;
            const auto front = frontPadAt (common.getCentre());
            // At least the higher of the two, because a third pad with a still higher track may
            // cover the same spot.
            EXPECT_GE (front, higher);

            EXPECT_EQ (trackPlayedByPressAt (common.getCentre()), front);
            expectSelected (front);
        }
    }

    EXPECT_GT (numOverlaps, 0) << "the picture's instruments overlap, and so do their pads";
}

TEST_F (PadTest, APressInThePadsCornerOutsideItsEllipsePlaysAndSelects)
{
    // Just inside the top-left corner of pad 13's rectangle, far from its ellipse.
    const auto corner = pad (13).getBounds().getTopLeft() + juce::Point<int> (1, 1);
    // The corner is inside the rectangle but outside the drawn ellipse, so the press only plays if
    // the hit area is the whole rectangle.
    ASSERT_EQ (frontPadAt (corner), 13);
    ASSERT_EQ (editor().getComponentAt (corner), &pad (13));

    pressAt (corner);

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[12].load());
    expectSelected (13);
}

TEST_F (PadTest, APadFiresOnMouseDownAndNeverOnRelease)
{
    auto& p = pad (6);
    // These points are local to the pad; (300, 300) in the drag below lies outside it.
    const juce::Point<int> inside (10, 10);

    mouseDownAt (p, inside);
    ASSERT_EQ (recorder.notes.size(), 1u);
    expectSelected (6);

    mouseUpAt (p, inside);
    EXPECT_EQ (recorder.notes.size(), 1u);

    // Pressing, dragging off the pad and releasing there plays once as well.
    mouseDownAt (p, inside);
    dragTo (p, { 300, 300 });
    mouseUpAt (p, { 300, 300 });
    // One note from the first press and one from the second; neither release nor drag adds one.
    EXPECT_EQ (recorder.notes.size(), 2u);
}

//==============================================================================
// Track selection

TEST_F (PadTest, APressOnTheSelectedPadOnlyPlays)
{
    // A fresh rig starts with track 1 selected.
    expectSelected (1);

    pressPad (1);

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].channel, 1);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[0].load());
    expectSelected (1);
}

TEST_F (PadTest, APressOnAnotherPadShowsOnlyThatTracksStrip)
{
    // The tracks come out of order, so each selection must replace the last one whichever way it
    // moves.
    for (const auto track : { 2, 7, 17, 3, 20 })
    {
        SCOPED_TRACE ("track " + std::to_string (track));
        auto& instrumentButton = synth().instrumentButtons[track - 1];
        // Making the button text wrong shows that the press itself rewrites it from the track's
        // instrument key.
        instrumentButton.setButtonText ("stale");
        recorder.notes.clear();

        pressPad (track);

        ASSERT_EQ (recorder.notes.size(), 1u);
        EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[track - 1].load());
        // The pad sends its track's volume as the note's velocity.
        EXPECT_FLOAT_EQ (recorder.notes[0].velocity, synth().parameters.vol[track - 1].load());
        expectSelected (track);
        EXPECT_EQ (instrumentButton.getButtonText(), synth().instrumentKeys[track - 1]);
    }

    EXPECT_EQ (editor().trackNumberLabel.getText(), "20");
}

TEST_F (PadTest, AChangedPitchRebuildsTheTrackOnceBeforeItsNote)
{
    constexpr int track = 5;
    constexpr int i = track - 1;
    synth().parameters.vol[i] = 0.8f;
    // Changes the pitch parameter without rebuilding the track, so the stored sound is still built
    // at the old pitch.
    synth().parameters.pit[i] = 3;

    const juce::SynthesiserSound::Ptr soundBefore = synth().synths[i].getSound (0);
    ASSERT_NE (soundBefore, nullptr);

    pressPad (track);

    // Rebuilt by the press itself, before any block could do it.
    const juce::SynthesiserSound::Ptr rebuilt = synth().synths[i].getSound (0);
    // A new sound pointer shows the press rebuilt the track rather than leaving that to the next
    // block.
    EXPECT_NE (rebuilt, soundBefore);
    EXPECT_EQ (synth().appliedPitch[i].load(), 3);

    // The note sounds at the new pitch: as a note sent to a track already
    // rebuilt at that pitch.
    Instrument reference;
    reference.synth.parameters.vol[i] = 0.8f;
    reference.synth.parameters.pit[i] = 3;
    reference.synth.updateReader (track);
    // The reference is rebuilt by hand and marked as applied at 3, so its render does not rebuild
    // it again.
    reference.synth.appliedPitch[i] = 3;

    const auto padOutput = renderHit (synth());
    // Velocity 102 matches the pad's note: a volume of 0.8 of 127 is 101.6, which comes to 102.
    // The reference's track volume of 0.8 then applies a second time, as it does for the pad.
    const auto expectedOutput = renderHit (reference.synth, { { 0, noteOn (reference.synth.activeNotes[i], 102) } });
    EXPECT_GT (padOutput.getMagnitude (0, padOutput.getNumSamples()), 0.0f);
    EXPECT_TRUE (sameAudio (padOutput, expectedOutput));

    pressPad (track);
    // With the pitch unchanged, a second press keeps the sound it built before.
    EXPECT_EQ (synth().synths[i].getSound (0), rebuilt);
}

TEST_F (PadTest, ThePadsVolumeCountsTwiceInTheRenderedVelocity)
{
    struct Case
    {
        float volume;
        int velocityReachingTheTrack;
    };

    constexpr int track = 2;
    constexpr int i = track - 1;

    // At 0.8 the pad's velocity is 0.8 of 127, and the track's volume of 0.8 scales it again: 0.8
    // × 0.8 × 127 = 81.28, so it matches a MIDI note of 81 at volume 1. Volume 1 passes 127
    // unchanged.
    for (const auto& c : { Case { 1.0f, 127 }, Case { 0.8f, 81 }, Case { 0.0f, 0 } })
    {
        SCOPED_TRACE ("volume " + std::to_string (c.volume));
        Instrument padded;
        padded.synth.parameters.vol[i] = c.volume;
        // Selecting track 2 through the editor plays its pad, so the hit is already queued when
        // renderHit runs.
        padded.editor.selectTrack2();
        EXPECT_EQ (padded.synth.selectedTrack, track);
        const auto padOutput = renderHit (padded.synth);

        // At volume 0 no reference is built; the output must simply be silent.
        if (c.velocityReachingTheTrack == 0)
        {
            EXPECT_EQ (padOutput.getMagnitude (0, padOutput.getNumSamples()), 0.0f);
            continue;
        }

        // At volume 1 a MIDI note passes with its own velocity.
        Instrument reference;
        reference.synth.parameters.vol[i] = 1.0f;
        const auto expectedOutput = renderHit (reference.synth, { { 0, noteOn (reference.synth.activeNotes[i], c.velocityReachingTheTrack) } });

        EXPECT_GT (padOutput.getMagnitude (0, padOutput.getNumSamples()), 0.0f);
        EXPECT_TRUE (sameAudio (padOutput, expectedOutput));
    }
}

TEST_F (PadTest, AMutedTracksPadStillPlaysItsNoteAndSelectsIt)
{
    constexpr int track = 11;
    // Muting track 11 while its volume is full shows that the silence comes from the mute and not
    // from the volume.
    synth().parameters.ismu[track - 1] = true;
    synth().parameters.vol[track - 1] = 1.0f;

    pressPad (track);

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[track - 1].load());
    expectSelected (track);

    const auto output = renderHit (synth());
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}
} // namespace
