// The pads over the drum picture, their instrument labels, and the track
// selection a pad click makes: play the track, show its strip.
#include "editor/PluginEditor.h"

namespace
{
using PadHandler = void (NewProject2AudioProcessorEditor::*)();

// The pads' click handlers, track 1 first.
const PadHandler padHandlers[MultiOutSynth::numTracks] = {
    &NewProject2AudioProcessorEditor::selectTrack1,
    &NewProject2AudioProcessorEditor::selectTrack2,
    &NewProject2AudioProcessorEditor::selectTrack3,
    &NewProject2AudioProcessorEditor::selectTrack4,
    &NewProject2AudioProcessorEditor::selectTrack5,
    &NewProject2AudioProcessorEditor::selectTrack6,
    &NewProject2AudioProcessorEditor::selectTrack7,
    &NewProject2AudioProcessorEditor::selectTrack8,
    &NewProject2AudioProcessorEditor::selectTrack9,
    &NewProject2AudioProcessorEditor::selectTrack10,
    &NewProject2AudioProcessorEditor::selectTrack11,
    &NewProject2AudioProcessorEditor::selectTrack12,
    &NewProject2AudioProcessorEditor::selectTrack13,
    &NewProject2AudioProcessorEditor::selectTrack14,
    &NewProject2AudioProcessorEditor::selectTrack15,
    &NewProject2AudioProcessorEditor::selectTrack16,
    &NewProject2AudioProcessorEditor::selectTrack17,
    &NewProject2AudioProcessorEditor::selectTrack18,
    &NewProject2AudioProcessorEditor::selectTrack19,
    &NewProject2AudioProcessorEditor::selectTrack20,
};
} // namespace

//==============================================================================
void NewProject2AudioProcessorEditor::addPadsAndLabels()
{
    // Labels are added first, in track order. Each shows the track's instrument key as stored,
    // such as "Surdo", not a display name.
    for (int track = 1; track <= numTracks; ++track)
    {
        auto& label = processorRef.instrumentLabelForTrack (track);
        addAndMakeVisible (label);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setText (processorRef.instrumentKeys[track - 1], juce::dontSendNotification);
    }

    // Each pad takes its alpha and shape from its track's layout entry; layOutPadsAndLabels later
    // places it from that same entry.
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto& entry = EditorLayout::padFor (track);
        // padButtons is indexed from 0 with a size_t, hence the cast.
        auto& pad = processorRef.padButtons[(size_t) (track - 1)];

        addAndMakeVisible (pad);
        pad.setAlpha (entry.alpha);
        pad.setShape (EditorLayout::padShape (entry), true, true, true);

        // The handler comes from padHandlers at track - 1, so the pad for track 4 calls
        // selectTrack4, which calls selectTrack (4).
        const auto handler = padHandlers[track - 1];
        pad.onClick = [this, handler]
        { (this->*handler)(); };
        // buttonClicked hears this click as well, but it has no toggle field for a pad, so only
        // onClick acts.
        pad.addListener (this);
    }

    // A pad plays the moment it is pressed, as a drum would.
    for (auto& pad : processorRef.padButtons)
        pad.setTriggeredOnMouseDown (true);
}

// Pad and label are placed from the same layout entry, so a track's label moves with its pad.
void NewProject2AudioProcessorEditor::layOutPadsAndLabels()
{
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto& entry = EditorLayout::padFor (track);
        processorRef.padButtons[(size_t) (track - 1)].setBounds (EditorLayout::padBounds (entry));
        processorRef.instrumentLabelForTrack (track).setBounds (EditorLayout::labelBounds (entry));
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::selectTrack (int track)
{
    // The assertion stops a debug build on a bad track number; a release build simply returns
    // below.
    jassert (Tracks::isTrack (track));

    if (! Tracks::isTrack (track))
        return;

    // The track plays on every press, before the visibility check, so pressing the pad of the
    // already selected track still sounds.
    processorRef.playTrack (track);

    // Only the selected track's strip is visible, so a shown volume fader means this track's strip
    // is already up. The return skips rebuilding it and leaves selectedTrack unchanged.
    if (volumeSliders[track - 1].isVisible())
        return;

    processorRef.selectedTrack = track;
    trackNumberLabel.setText (juce::String (track), juce::dontSendNotification);

    // setInvi hides every track's strip before showStrip reveals this one; in the other order, the
    // strip just shown would be hidden again.
    setInvi();
    showStrip (track);
}

// One named handler per pad, each a target for padHandlers.
void NewProject2AudioProcessorEditor::selectTrack1() { selectTrack (1); }
void NewProject2AudioProcessorEditor::selectTrack2() { selectTrack (2); }
void NewProject2AudioProcessorEditor::selectTrack3() { selectTrack (3); }
void NewProject2AudioProcessorEditor::selectTrack4() { selectTrack (4); }
void NewProject2AudioProcessorEditor::selectTrack5() { selectTrack (5); }
void NewProject2AudioProcessorEditor::selectTrack6() { selectTrack (6); }
void NewProject2AudioProcessorEditor::selectTrack7() { selectTrack (7); }
void NewProject2AudioProcessorEditor::selectTrack8() { selectTrack (8); }
void NewProject2AudioProcessorEditor::selectTrack9() { selectTrack (9); }
void NewProject2AudioProcessorEditor::selectTrack10() { selectTrack (10); }
void NewProject2AudioProcessorEditor::selectTrack11() { selectTrack (11); }
void NewProject2AudioProcessorEditor::selectTrack12() { selectTrack (12); }
void NewProject2AudioProcessorEditor::selectTrack13() { selectTrack (13); }
void NewProject2AudioProcessorEditor::selectTrack14() { selectTrack (14); }
void NewProject2AudioProcessorEditor::selectTrack15() { selectTrack (15); }
void NewProject2AudioProcessorEditor::selectTrack16() { selectTrack (16); }
void NewProject2AudioProcessorEditor::selectTrack17() { selectTrack (17); }
void NewProject2AudioProcessorEditor::selectTrack18() { selectTrack (18); }
void NewProject2AudioProcessorEditor::selectTrack19() { selectTrack (19); }
void NewProject2AudioProcessorEditor::selectTrack20() { selectTrack (20); }
