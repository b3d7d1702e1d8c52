// The instrument and note buttons of the track strip: each opens the engine's
// menu for its own track and hands the choice to the engine.
#include "editor/PluginEditor.h"

namespace
{
using Editor = NewProject2AudioProcessorEditor;

// Sizes both handler tables below. The loops run tracks 1 to numTracks and read the tables and the
// processor's button arrays at track - 1.
constexpr int numTracks = Editor::numTracks;

//==============================================================================
// The per-track handlers, so that each button gets its own track's named one.

using Handler = void (Editor::*)();

// Entry i is the handler of track i + 1, so the order must follow the track numbers: swapping two
// entries would make one track's button open the other track's menu. Each handler only forwards
// its own number to chooseInstrument.
constexpr Handler instrumentHandlers[numTracks] = {
    &Editor::chooseInstrument1,
    &Editor::chooseInstrument2,
    &Editor::chooseInstrument3,
    &Editor::chooseInstrument4,
    &Editor::chooseInstrument5,
    &Editor::chooseInstrument6,
    &Editor::chooseInstrument7,
    &Editor::chooseInstrument8,
    &Editor::chooseInstrument9,
    &Editor::chooseInstrument10,
    &Editor::chooseInstrument11,
    &Editor::chooseInstrument12,
    &Editor::chooseInstrument13,
    &Editor::chooseInstrument14,
    &Editor::chooseInstrument15,
    &Editor::chooseInstrument16,
    &Editor::chooseInstrument17,
    &Editor::chooseInstrument18,
    &Editor::chooseInstrument19,
    &Editor::chooseInstrument20,
};

// The note buttons' counterpart, in the same track order; each entry forwards its track to
// chooseNote.
constexpr Handler noteHandlers[numTracks] = {
    &Editor::chooseNote1,
    &Editor::chooseNote2,
    &Editor::chooseNote3,
    &Editor::chooseNote4,
    &Editor::chooseNote5,
    &Editor::chooseNote6,
    &Editor::chooseNote7,
    &Editor::chooseNote8,
    &Editor::chooseNote9,
    &Editor::chooseNote10,
    &Editor::chooseNote11,
    &Editor::chooseNote12,
    &Editor::chooseNote13,
    &Editor::chooseNote14,
    &Editor::chooseNote15,
    &Editor::chooseNote16,
    &Editor::chooseNote17,
    &Editor::chooseNote18,
    &Editor::chooseNote19,
    &Editor::chooseNote20,
};
} // namespace

//==============================================================================
void NewProject2AudioProcessorEditor::addInstrumentButtons()
{
    // Tracks count from 1 as on screen, and the arrays are read at track - 1.
    for (int track = 1; track <= numTracks; ++track)
    {
        auto& button = processorRef.instrumentButtons[track - 1];
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentWhite);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::wheat);
        // The handler is picked from the table here and copied into the lambda. For example, a
        // click on track 7's button calls chooseInstrument7, which calls chooseInstrument (7).
        button.onClick = [this, handler = instrumentHandlers[track - 1]]
        { (this->*handler)(); };
        addAndMakeVisible (button);
        // The editor also hears this click in buttonClicked, but finds no toggle field for the
        // button there, so the click acts only through onClick.
        button.addListener (this);

        // Only track 1's strip starts visible. Selecting a track hides every strip with setInvi
        // and shows that track's with showStrip, and this button is part of the strip.
        if (track != 1)
            button.setVisible (false);
    }
}

void NewProject2AudioProcessorEditor::addNoteButtons()
{
    auto& p = processorRef;

    for (int track = 1; track <= numTracks; ++track)
    {
        auto& button = p.noteButtons[track - 1];
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::wheat);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        // The name table covers 36 to 83 only; any other note shows no name.
        button.setButtonText (p.noteNameFor (p.activeNotes[track - 1]));
        // Bound the same way as the instrument buttons, through the note table.
        button.onClick = [this, handler = noteHandlers[track - 1]]
        { (this->*handler)(); };
        addAndMakeVisible (button);
        button.addListener (this);

        // As with the instrument buttons, only track 1's note button starts visible.
        if (track != 1)
            button.setVisible (false);
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::chooseInstrument (int track)
{
    // The track is stored in the processor's field before the menu opens, because openFileMenu
    // takes no track of its own.
    processorRef.instrumentTrack = track;
    processorRef.openFileMenu();
}

void NewProject2AudioProcessorEditor::chooseNote (int track)
{
    auto& p = processorRef;
    // Recorded before the menu is shown, and left set even when the menu is dismissed.
    p.noteTrack = track;

    // showMenu answers with the chosen item's id. Any id the note menu lacks falls through to the
    // return below.
    const auto item = p.showMenu (p.noteMenu);

    // The default item needs a valid track because it reads defaultNotes at track - 1: on track 3
    // it picks defaultNotes[2], which is 40. A note item maps through the offset: item 2 gives
    // note 36, and item 49 gives 83.
    if (item == NoteMenu::defaultItem && Tracks::isTrack (track))
        p.pendingNote = p.defaultNotes[track - 1];
    else if (NoteMenu::isNoteItem (item))
        p.pendingNote = NoteMenu::noteForItem (item);
    else
        return; // dismissed, or an item the note menu does not have

    // Reached only once pendingNote holds a note from this choice, so a dismissed menu changes no
    // note.
    p.changenote();
}

// One named handler per track, each a member function that the tables above can point at.
void NewProject2AudioProcessorEditor::chooseInstrument1() { chooseInstrument (1); }
void NewProject2AudioProcessorEditor::chooseInstrument2() { chooseInstrument (2); }
void NewProject2AudioProcessorEditor::chooseInstrument3() { chooseInstrument (3); }
void NewProject2AudioProcessorEditor::chooseInstrument4() { chooseInstrument (4); }
void NewProject2AudioProcessorEditor::chooseInstrument5() { chooseInstrument (5); }
void NewProject2AudioProcessorEditor::chooseInstrument6() { chooseInstrument (6); }
void NewProject2AudioProcessorEditor::chooseInstrument7() { chooseInstrument (7); }
void NewProject2AudioProcessorEditor::chooseInstrument8() { chooseInstrument (8); }
void NewProject2AudioProcessorEditor::chooseInstrument9() { chooseInstrument (9); }
void NewProject2AudioProcessorEditor::chooseInstrument10() { chooseInstrument (10); }
void NewProject2AudioProcessorEditor::chooseInstrument11() { chooseInstrument (11); }
void NewProject2AudioProcessorEditor::chooseInstrument12() { chooseInstrument (12); }
void NewProject2AudioProcessorEditor::chooseInstrument13() { chooseInstrument (13); }
void NewProject2AudioProcessorEditor::chooseInstrument14() { chooseInstrument (14); }
void NewProject2AudioProcessorEditor::chooseInstrument15() { chooseInstrument (15); }
void NewProject2AudioProcessorEditor::chooseInstrument16() { chooseInstrument (16); }
void NewProject2AudioProcessorEditor::chooseInstrument17() { chooseInstrument (17); }
void NewProject2AudioProcessorEditor::chooseInstrument18() { chooseInstrument (18); }
void NewProject2AudioProcessorEditor::chooseInstrument19() { chooseInstrument (19); }
void NewProject2AudioProcessorEditor::chooseInstrument20() { chooseInstrument (20); }

// The note menu's per-track handlers, referenced by noteHandlers in the same order.
void NewProject2AudioProcessorEditor::chooseNote1() { chooseNote (1); }
void NewProject2AudioProcessorEditor::chooseNote2() { chooseNote (2); }
void NewProject2AudioProcessorEditor::chooseNote3() { chooseNote (3); }
void NewProject2AudioProcessorEditor::chooseNote4() { chooseNote (4); }
void NewProject2AudioProcessorEditor::chooseNote5() { chooseNote (5); }
void NewProject2AudioProcessorEditor::chooseNote6() { chooseNote (6); }
void NewProject2AudioProcessorEditor::chooseNote7() { chooseNote (7); }
void NewProject2AudioProcessorEditor::chooseNote8() { chooseNote (8); }
void NewProject2AudioProcessorEditor::chooseNote9() { chooseNote (9); }
void NewProject2AudioProcessorEditor::chooseNote10() { chooseNote (10); }
void NewProject2AudioProcessorEditor::chooseNote11() { chooseNote (11); }
void NewProject2AudioProcessorEditor::chooseNote12() { chooseNote (12); }
void NewProject2AudioProcessorEditor::chooseNote13() { chooseNote (13); }
void NewProject2AudioProcessorEditor::chooseNote14() { chooseNote (14); }
void NewProject2AudioProcessorEditor::chooseNote15() { chooseNote (15); }
void NewProject2AudioProcessorEditor::chooseNote16() { chooseNote (16); }
void NewProject2AudioProcessorEditor::chooseNote17() { chooseNote (17); }
void NewProject2AudioProcessorEditor::chooseNote18() { chooseNote (18); }
void NewProject2AudioProcessorEditor::chooseNote19() { chooseNote (19); }
void NewProject2AudioProcessorEditor::chooseNote20() { chooseNote (20); }
