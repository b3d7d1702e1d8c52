// The editor's pads over the drum picture, the track selection they drive, and
// the kit column's workflow: factory kit, and saving, loading and deleting the
// user kits kept in the engine's settings store.
#include "PluginEditor.h"

#include "KitTables.h"

namespace
{
//==============================================================================
// Pads

struct PadStyle
{
    float shapeWidth, shapeHeight;
    bool roundedRectangle; // otherwise an ellipse
    float rotation;        // radians, clockwise on screen; 0 leaves the path as it is
    float alpha;
    juce::Rectangle<int> layoutBounds;
    juce::Point<int> labelPosition;
};

// One row per track. The layout bounds only fix each pad's top-left corner:
// setShape() resizes the pad to fit its shape plus the drop shadow's margin,
// which is why some layout sizes are a pixel off their shapes without harm.
const PadStyle padTable[MultiOutSynth::numTracks] = {
    { 115.0f, 85.0f, false, 0.0f, 0.1f, { 351, 331, 115, 85 }, { 382, 353 } },
    { 114.0f, 54.0f, false, 0.0f, 0.1f, { 508, 437, 114, 54 }, { 544, 450 } },
    { 48.0f, 33.0f, false, 0.2f, 0.15f, { 140, 350, 48, 33 }, { 145, 356 } },
    { 77.0f, 41.0f, false, 0.28f, 0.15f, { 148, 424, 77, 41 }, { 152, 427 } },
    { 40.0f, 40.0f, false, 0.0f, 0.1f, { 210, 457, 40, 40 }, { 222, 465 } },
    { 35.0f, 37.0f, false, 0.0f, 0.15f, { 604, 300, 35, 37 }, { 610, 304 } },
    { 57.0f, 43.0f, false, 1.2f, 0.15f, { 607, 360, 56, 43 }, { 611, 373 } },
    { 30.0f, 30.0f, false, 0.0f, 0.2f, { 644, 417, 30, 30 }, { 646, 418 } },
    { 80.0f, 20.0f, false, 0.0f, 0.1f, { 430, 398, 80, 20 }, { 452, 395 } },
    { 70.0f, 50.0f, false, 0.0f, 0.1f, { 233, 383, 70, 50 }, { 244, 398 } },
    { 50.0f, 20.0f, false, 0.0f, 0.2f, { 220, 341, 50, 20 }, { 220, 340 } },
    { 114.0f, 41.0f, false, 0.0f, 0.1f, { 300, 268, 114, 40 }, { 331, 280 } },
    { 139.0f, 32.0f, false, 0.0f, 0.2f, { 453, 275, 139, 32 }, { 495, 280 } },
    { 77.0f, 20.0f, false, 0.0f, 0.1f, { 496, 319, 77, 20 }, { 512, 317 } },
    { 63.0f, 16.0f, false, 0.0f, 0.1f, { 546, 366, 63, 16 }, { 556, 362 } },
    { 77.0f, 20.0f, false, 0.0f, 0.1f, { 312, 397, 77, 20 }, { 331, 395 } },
    { 40.0f, 60.0f, true, 0.0f, 0.1f, { 253, 530, 40, 60 }, { 253, 545 } },
    { 50.0f, 20.0f, false, 0.0f, 0.2f, { 220, 298, 50, 20 }, { 220, 297 } },
    { 60.0f, 30.0f, false, 0.0f, 0.2f, { 633, 527, 60, 30 }, { 641, 530 } },
    { 60.0f, 30.0f, false, 0.0f, 0.2f, { 633, 452, 60, 30 }, { 641, 455 } },
};

constexpr int labelWidth = 60;
constexpr int labelHeight = 30;
constexpr float padCornerSize = 4.0f;

juce::Path makePadShape (const PadStyle& entry)
{
    juce::Path shape;

    if (entry.roundedRectangle)
        shape.addRoundedRectangle (0.0f, 0.0f, entry.shapeWidth, entry.shapeHeight, padCornerSize);
    else
        shape.addEllipse (0.0f, 0.0f, entry.shapeWidth, entry.shapeHeight);

    if (entry.rotation != 0.0f)
        shape.applyTransform (juce::AffineTransform::rotation (entry.rotation));

    return shape;
}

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

//==============================================================================
// User kits in the settings store

void reloadUserKits (MultiOutSynth& synth)
{
    synth.retrievePop();
    synth.retrieveKit();
}

/** Writes the kit store now, so that a kit saved or deleted is on disk when
    its handler returns, and tells the user when it cannot be.
*/
void writeKitStore (MultiOutSynth& synth, const juce::String& whatFailed, const juce::String& consequence)
{
    if (const auto whyNot = synth.userKits.save(); whyNot.isNotEmpty())
        synth.notices.post (whatFailed + ": " + whyNot + ". " + consequence + "; the file keeps what it held before.");
}

const juce::String storeFullHint ("Ten kits stored: delete one first");
} // namespace

//==============================================================================
void NewProject2AudioProcessorEditor::addPadsAndLabels()
{
    for (int track = 1; track <= numTracks; ++track)
    {
        auto& label = processorRef.instrumentLabelForTrack (track);
        addAndMakeVisible (label);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setText (processorRef.instrumentKeys[track - 1], juce::dontSendNotification);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto& entry = padTable[track - 1];
        auto& pad = processorRef.padButtons[(size_t) (track - 1)];

        addAndMakeVisible (pad);
        pad.setAlpha (entry.alpha);
        pad.setShape (makePadShape (entry), true, true, true);

        const auto handler = padHandlers[track - 1];
        pad.onClick = [this, handler]
        { (this->*handler)(); };
        pad.addListener (this);
    }

    // A pad plays the moment it is pressed, as a drum would.
    for (auto& pad : processorRef.padButtons)
        pad.setTriggeredOnMouseDown (true);
}

void NewProject2AudioProcessorEditor::layOutPadsAndLabels()
{
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto& entry = padTable[track - 1];
        processorRef.padButtons[(size_t) (track - 1)].setBounds (entry.layoutBounds);
        processorRef.instrumentLabelForTrack (track).setBounds (entry.labelPosition.x, entry.labelPosition.y,
                                                                labelWidth, labelHeight);
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::selectTrack (int track)
{
    jassert (track >= 1 && track <= numTracks);

    if (track < 1 || track > numTracks)
        return;

    const auto i = track - 1;

    // Rebuilt before the note-on, so the hit already sounds at the pitch the knob shows.
    if (parameters.pit[i] != processorRef.appliedPitch[i])
    {
        processorRef.updateReader (track);
        processorRef.appliedPitch[i] = parameters.pit[i].load();
    }

    processorRef.keyboardState.noteOn (1, processorRef.activeNotes[i], parameters.vol[i]);

    if (volumeSliders[i].isVisible())
        return;

    processorRef.selectedTrack = track;
    trackNumberLabel.setText (juce::String (track), juce::dontSendNotification);

    setInvi();
    showStrip (track);
}

void NewProject2AudioProcessorEditor::setInvi()
{
    for (int track = 1; track <= numTracks; ++track)
        for (int part = 0; part < numStripParts; ++part)
            stripControl ((StripPart) part, track).setVisible (false);
}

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

//==============================================================================
// Kit column. Three states: normal (Save Kit, Delete), naming (name editor,
// Save, Cancel) and the delete prompt (Delete?, Cancel).

void NewProject2AudioProcessorEditor::beginSaveKit()
{
    auto& nameEditor = processorRef.kitNameEditor;
    nameEditor.setVisible (true);
    nameEditor.setTextToShowWhenEmpty ({}, juce::Colours::grey);
    nameEditor.clear();

    saveKitButton.setVisible (false);
    deleteKitButton.setVisible (false);
    cancelButton.setVisible (true);
    saveButton.setVisible (true);
}

void NewProject2AudioProcessorEditor::cancelKitEdit()
{
    processorRef.kitNameEditor.setVisible (false);
    cancelButton.setVisible (false);
    saveButton.setVisible (false);

    saveKitButton.setVisible (true);
    deleteKitButton.setVisible (true);
    deletePromptButton.setVisible (false);
}

void NewProject2AudioProcessorEditor::closeDeletePrompt()
{
    deletePromptButton.setVisible (false);
    deleteKitButton.setVisible (true);
    saveKitButton.setVisible (true);
    cancelButton.setVisible (false);
}

void NewProject2AudioProcessorEditor::saveUserKit()
{
    auto& synth = processorRef;

    // Read the store first, so rewriting all ten slots keeps every stored kit.
    reloadUserKits (synth);

    const auto slot = synth.userKits.add (synth.kitNameEditor.getText(), synth.instrumentKeys, synth.userNotes);

    if (! slot.has_value())
    {
        // No free slot: keep the ten kits, and stay in the naming state so the
        // user can cancel, delete one and come back.
        auto& nameEditor = synth.kitNameEditor;
        nameEditor.setTextToShowWhenEmpty (storeFullHint, juce::Colours::grey);
        nameEditor.clear();
        return;
    }

    writeKitStore (synth, "The kit \"" + synth.userKitNames[*slot] + "\" could not be saved", "It can be loaded until you quit");

    synth.kitNameEditor.setVisible (false);
    cancelButton.setVisible (false);
    saveButton.setVisible (false);
    saveKitButton.setVisible (true);
    deleteKitButton.setVisible (true);
}

void NewProject2AudioProcessorEditor::loadFactoryKit()
{
    auto& synth = processorRef;

    if (synth.showMenu (synth.factoryKitMenu) == KitTables::slowSambaMenuId)
    {
        for (int j = 0; j < numTracks; ++j)
            synth.instrumentKeys[j] = KitTables::slowSambaKeys[j];

        synth.kitNameLabel.setText (KitTables::slowSambaName, juce::dontSendNotification);
    }

    synth.trackPlay();
}

void NewProject2AudioProcessorEditor::loadUserKit()
{
    auto& synth = processorRef;
    reloadUserKits (synth);

    synth.userKitChoice = synth.showMenu (synth.userKitMenu);
    const auto choice = synth.userKitChoice;

    // Only a kit the menu lists: an unused slot holds no kit, just empty keys and note 0.
    if (choice < 1 || choice > synth.userKits.count())
        return;

    const auto slot = choice - 1;

    for (int j = 0; j < numTracks; ++j)
    {
        synth.instrumentKeys[j] = synth.userKitInstruments[slot][j];

        // A hand-edited file may hold anything; a track keeps its trigger note
        // rather than take one the note menu could never have given it.
        if (NoteMenu::offers (synth.userKitNotes[slot][j]))
            synth.userNotes[j] = synth.userKitNotes[slot][j];
    }

    synth.trackPlay();
    synth.kitNameLabel.setText (synth.userKitNames[slot], juce::dontSendNotification);
}

void NewProject2AudioProcessorEditor::deleteUserKit()
{
    auto& synth = processorRef;
    synth.retrievePop();

    if (synth.userKitMenu.getNumItems() == 0)
        return;

    synth.retrieveKit();

    synth.userKitChoice = synth.showMenu (synth.userKitMenu);
    const auto choice = synth.userKitChoice;
    const auto deletedName = choice >= 1 && choice <= MultiOutSynth::numUserKits ? synth.userKitNames[choice - 1] : juce::String();

    if (synth.userKits.remove (choice - 1, synth.defaultNotes))
        writeKitStore (synth, "The kit \"" + deletedName + "\" could not be deleted from disk", "It will be back at the next start");

    deletePromptButton.setVisible (true);
    deleteKitButton.setVisible (false);
    saveKitButton.setVisible (false);
    cancelButton.setVisible (true);
}
