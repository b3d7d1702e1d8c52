#include "PluginEditor.h"
#include "support/EditorFixture.h"
#include "support/Mouse.h"
#include "support/Render.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace support;
using editor_tests::Instrument;

namespace
{
/** What a hit renders: eight blocks, the note (if any) at the start. */
juce::AudioBuffer<float> renderHit (MultiOutSynth& synth, std::vector<TimedMessage> events = {})
{
    return render (synth, 8 * defaultBlockSize, events);
}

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
    void SetUp() override
    {
        rig = std::make_unique<Instrument>();
        synth().keyboardState.addListener (&recorder);
    }

    void TearDown() override
    {
        synth().keyboardState.removeListener (&recorder);
        rig.reset();
    }

    MultiOutSynth& synth() { return rig->synth; }
    NewProject2AudioProcessorEditor& editor() { return rig->editor; }
    juce::ShapeButton& pad (int track) { return synth().padButtons[(size_t) (track - 1)]; }

    /** A real press and release at a point of the editor, delivered to whatever
        component the mouse would reach there.
    */
    juce::Component* pressAt (juce::Point<int> point) { return support::pressAt (editor(), point); }

    void pressPad (int track)
    {
        const auto centre = pad (track).getBounds().getCentre();
        ASSERT_EQ (editor().getComponentAt (centre), &pad (track)) << "track " << track;
        pressAt (centre);
    }

    void expectOnlyStripShowing (int selected)
    {
        using Part = NewProject2AudioProcessorEditor::StripPart;

        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
            for (int part = 0; part < NewProject2AudioProcessorEditor::numStripParts; ++part)
                EXPECT_EQ (editor().stripControl ((Part) part, track).isVisible(), track == selected)
                    << "strip part " << part << " of track " << track << " with track " << selected << " selected";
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
// Pad geometry

struct PadGeometry
{
    int track;
    juce::Rectangle<int> finalBounds;
    float alpha;
    juce::Point<int> label;
};

// The final sizes are what fitting each pad to its shape and shadow gives.
const PadGeometry expectedPads[] = {
    { 1, { 351, 331, 124, 94 }, 0.1f, { 382, 353 } },
    { 2, { 508, 437, 123, 63 }, 0.1f, { 544, 450 } },
    { 3, { 140, 350, 59, 46 }, 0.15f, { 145, 356 } },
    { 4, { 148, 424, 89, 60 }, 0.15f, { 152, 427 } },
    { 5, { 210, 457, 49, 49 }, 0.1f, { 222, 465 } },
    { 6, { 604, 300, 44, 46 }, 0.15f, { 610, 304 } },
    { 7, { 607, 360, 60, 70 }, 0.15f, { 611, 373 } },
    { 8, { 644, 417, 39, 39 }, 0.2f, { 646, 418 } },
    { 9, { 430, 398, 89, 29 }, 0.1f, { 452, 395 } },
    { 10, { 233, 383, 79, 59 }, 0.1f, { 244, 398 } },
    { 11, { 220, 341, 59, 29 }, 0.2f, { 220, 340 } },
    { 12, { 300, 268, 123, 50 }, 0.1f, { 331, 280 } },
    { 13, { 453, 275, 148, 41 }, 0.2f, { 495, 280 } },
    { 14, { 496, 319, 86, 29 }, 0.1f, { 512, 317 } },
    { 15, { 546, 366, 72, 25 }, 0.1f, { 556, 362 } },
    { 16, { 312, 397, 86, 29 }, 0.1f, { 331, 395 } },
    { 17, { 253, 530, 49, 69 }, 0.1f, { 253, 545 } },
    { 18, { 220, 298, 59, 29 }, 0.2f, { 220, 297 } },
    { 19, { 633, 527, 69, 39 }, 0.2f, { 641, 530 } },
    { 20, { 633, 452, 69, 39 }, 0.2f, { 641, 455 } },
};

TEST_F (PadTest, EveryPadAndLabelEndsWhereTheTableSays)
{
    for (const auto& expected : expectedPads)
    {
        SCOPED_TRACE ("track " + std::to_string (expected.track));
        auto& p = pad (expected.track);
        auto& label = synth().instrumentLabelForTrack (expected.track);

        EXPECT_EQ (p.getParentComponent(), &editor());
        EXPECT_EQ (p.getBounds(), expected.finalBounds);
        EXPECT_NEAR (p.getAlpha(), expected.alpha, 1.0f / 255.0f); // JUCE keeps alpha in eight bits
        EXPECT_TRUE (p.getTriggeredOnMouseDown());
        EXPECT_TRUE (p.isVisible());

        EXPECT_EQ (label.getParentComponent(), &editor());
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (expected.label.x, expected.label.y, 60, 30));
        EXPECT_EQ (label.getText(), synth().instrumentKeys[expected.track - 1]);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::black);

        // Every label lies behind every pad.
        EXPECT_LT (editor().getIndexOfChildComponent (&label), editor().getIndexOfChildComponent (&pad (1)));
    }
}

TEST_F (PadTest, WhereTwoPadsOverlapTheHigherNumberedOneTakesThePress)
{
    const std::pair<int, int> overlapping[] = { { 1, 9 }, { 1, 16 }, { 4, 5 }, { 4, 10 }, { 7, 8 }, { 7, 15 }, { 8, 20 } };

    for (const auto& [lower, higher] : overlapping)
    {
        const auto common = pad (lower).getBounds().getIntersection (pad (higher).getBounds());
        ASSERT_FALSE (common.isEmpty()) << lower << " and " << higher;
        EXPECT_EQ (editor().getComponentAt (common.getCentre()), &pad (higher)) << lower << " and " << higher;
    }

    EXPECT_EQ (editor().getComponentAt (juce::Point<int> (440, 410)), &pad (9));
    pressAt ({ 440, 410 });
    expectSelected (9);
}

// The picture draws cuíca 15 in front of cuíca 7 where their pads overlap,
// because that is the one a press there plays.
TEST_F (PadTest, APressWherePads7And15OverlapPlaysTrack15)
{
    const juce::Point<int> inBoth (612, 375);
    ASSERT_TRUE (pad (7).getBounds().contains (inBoth));
    ASSERT_TRUE (pad (15).getBounds().contains (inBoth));

    EXPECT_EQ (pressAt (inBoth), &pad (15));

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[14].load());
    EXPECT_NE (recorder.notes[0].note, synth().activeNotes[6].load());
    expectSelected (15);
}

TEST_F (PadTest, APressInThePadsCornerOutsideItsEllipsePlaysAndSelects)
{
    // Just inside the top-left corner of pad 13's rectangle, far from its ellipse.
    const juce::Point<int> corner (454, 276);
    ASSERT_EQ (editor().getComponentAt (corner), &pad (13));

    pressAt (corner);

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[12].load());
    expectSelected (13);
}

TEST_F (PadTest, APadFiresOnMouseDownAndNeverOnRelease)
{
    auto& p = pad (6);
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
    EXPECT_EQ (recorder.notes.size(), 2u);
}

//==============================================================================
// Track selection

TEST_F (PadTest, APressOnTheSelectedPadOnlyPlays)
{
    expectSelected (1);

    pressPad (1);

    ASSERT_EQ (recorder.notes.size(), 1u);
    EXPECT_EQ (recorder.notes[0].channel, 1);
    EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[0].load());
    expectSelected (1);
}

TEST_F (PadTest, APressOnAnotherPadShowsOnlyThatTracksStrip)
{
    for (const auto track : { 2, 7, 17, 3, 20 })
    {
        SCOPED_TRACE ("track " + std::to_string (track));
        auto& instrumentButton = synth().instrumentButtons[track - 1];
        instrumentButton.setButtonText ("stale");
        recorder.notes.clear();

        pressPad (track);

        ASSERT_EQ (recorder.notes.size(), 1u);
        EXPECT_EQ (recorder.notes[0].note, synth().activeNotes[track - 1].load());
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
    synth().parameters.pit[i] = 3;

    const juce::SynthesiserSound::Ptr soundBefore = synth().synths[i].getSound (0);
    ASSERT_NE (soundBefore, nullptr);

    pressPad (track);

    // Rebuilt by the press itself, before any block could do it.
    const juce::SynthesiserSound::Ptr rebuilt = synth().synths[i].getSound (0);
    EXPECT_NE (rebuilt, soundBefore);
    EXPECT_EQ (synth().appliedPitch[i].load(), 3);

    // The note sounds at the new pitch: as a note sent to a track already
    // rebuilt at that pitch.
    Instrument reference;
    reference.synth.parameters.vol[i] = 0.8f;
    reference.synth.parameters.pit[i] = 3;
    reference.synth.updateReader (track);
    reference.synth.appliedPitch[i] = 3;

    const auto padOutput = renderHit (synth());
    const auto expectedOutput = renderHit (reference.synth, { { 0, noteOn (reference.synth.activeNotes[i], 102) } });
    EXPECT_GT (padOutput.getMagnitude (0, padOutput.getNumSamples()), 0.0f);
    EXPECT_TRUE (sameAudio (padOutput, expectedOutput));

    pressPad (track);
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

    for (const auto& c : { Case { 1.0f, 127 }, Case { 0.8f, 81 }, Case { 0.0f, 0 } })
    {
        SCOPED_TRACE ("volume " + std::to_string (c.volume));
        Instrument padded;
        padded.synth.parameters.vol[i] = c.volume;
        padded.editor.selectTrack2();
        EXPECT_EQ (padded.synth.selectedTrack, track);
        const auto padOutput = renderHit (padded.synth);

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
