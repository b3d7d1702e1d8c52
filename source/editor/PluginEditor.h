#pragma once

#include <JuceHeader.h>

#include "data/EditorLayout.h"
#include "editor/NoticeBanner.h"
#include "engine/Main.h"
#include "engine/UserNotices.h"
#include "parameters/PluginParameters.h"

#include <array>
#include <unordered_map>

//==============================================================================
/** The instrument's window: the drum picture with a pad over every instrument,
    the selected track's strip of controls, the master knob and the kit column.

    Its parts live in editor/, a file for each part of the window.
    Everything is placed from EditorLayout. Message thread only.
*/
class NewProject2AudioProcessorEditor : public juce::AudioProcessorEditor
    , private juce::Button::Listener
    , private juce::Slider::Listener
    , private UserNotices::Listener
{
public:
    static constexpr int numTracks = MultiOutSynth::numTracks;
    static constexpr int editorWidth = EditorLayout::width;
    static constexpr int editorHeight = EditorLayout::height;

    explicit NewProject2AudioProcessorEditor (MultiOutSynth&);
    ~NewProject2AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Hides every track strip. */
    void setInvi();

    //==============================================================================
    using StripPart = EditorLayout::StripPart;
    static constexpr int numStripParts = EditorLayout::numStripParts;

    /** How a family of knobs or faders looks, and how a family of switches
        looks and starts; the values live with the strip's code.
    */
    struct StripKnobLook;
    struct StripToggleLook;

    /** One family of the track strip: a control for every track, all in one
        place of the layout. A knob or switch is bound to the parameter family
        whose ID word it names (the parameter table's own word), writes that
        family's value field and carries its look; an instrument or note button
        belongs to the processor and has none of these.
        Exactly one of the three control arrays is set.
    */
    struct StripFamily
    {
        StripPart part;
        const char* idWord;
        const StripKnobLook* knobLook;
        const StripToggleLook* toggleLook;
        juce::Slider (NewProject2AudioProcessorEditor::*knobs)[numTracks];
        juce::TextButton (NewProject2AudioProcessorEditor::*toggles)[numTracks];
        juce::TextButton (MultiOutSynth::*processorButtons)[numTracks];
        const PluginParameters::Range* range;
        RelaxedAtomic<float> (PluginParameters::*realField)[numTracks];
        RelaxedAtomic<int> (PluginParameters::*wholeField)[numTracks];
        RelaxedAtomic<bool> (PluginParameters::*switchField)[numTracks];
    };

    /** The strip's families, in the order their controls are added. */
    static const std::array<StripFamily, numStripParts>& stripFamilies();

    /** One control of a track's strip (track 1 to 20), editor- or processor-owned. */
    juce::Component& stripControl (StripPart part, int track);

    /** Makes one track's strip (1 to 20) visible and sets its instrument
        button to the track's instrument key; hides nothing.
    */
    void showStrip (int track);

    //==============================================================================
    /** Pad handlers: play track N (rebuilding its sound first when its pitch
        changed) and, unless its strip already shows, show its strip instead
        of the one shown. Each calls selectTrack (N).
    */
    void selectTrack (int track);
    void selectTrack1();
    void selectTrack2();
    void selectTrack3();
    void selectTrack4();
    void selectTrack5();
    void selectTrack6();
    void selectTrack7();
    void selectTrack8();
    void selectTrack9();
    void selectTrack10();
    void selectTrack11();
    void selectTrack12();
    void selectTrack13();
    void selectTrack14();
    void selectTrack15();
    void selectTrack16();
    void selectTrack17();
    void selectTrack18();
    void selectTrack19();
    void selectTrack20();

    /** Instrument button handlers: set instrumentTrack to track N, then the
        engine's openFileMenu. Each calls chooseInstrument (N).
    */
    void chooseInstrument (int track);
    void chooseInstrument1();
    void chooseInstrument2();
    void chooseInstrument3();
    void chooseInstrument4();
    void chooseInstrument5();
    void chooseInstrument6();
    void chooseInstrument7();
    void chooseInstrument8();
    void chooseInstrument9();
    void chooseInstrument10();
    void chooseInstrument11();
    void chooseInstrument12();
    void chooseInstrument13();
    void chooseInstrument14();
    void chooseInstrument15();
    void chooseInstrument16();
    void chooseInstrument17();
    void chooseInstrument18();
    void chooseInstrument19();
    void chooseInstrument20();

    /** Note button handlers: show the note menu for track N and hand the note
        chosen ("Default": the track's default note) to the engine's changenote
        through noteTrack and pendingNote. Each calls chooseNote (N).
    */
    void chooseNote (int track);
    void chooseNote1();
    void chooseNote2();
    void chooseNote3();
    void chooseNote4();
    void chooseNote5();
    void chooseNote6();
    void chooseNote7();
    void chooseNote8();
    void chooseNote9();
    void chooseNote10();
    void chooseNote11();
    void chooseNote12();
    void chooseNote13();
    void chooseNote14();
    void chooseNote15();
    void chooseNote16();
    void chooseNote17();
    void chooseNote18();
    void chooseNote19();
    void chooseNote20();

    //==============================================================================
    // Kit column handlers. The column is in one of three states (KitColumnState);
    // a handler that moves it says to which.

    /** "Save Kit": an empty name editor, "Save" and "Cancel" (naming). */
    void beginSaveKit();

    /** "Save": the engine stores the applied kit under the typed name
        (storeUserKit); back to normal. With ten kits stored nothing is saved,
        the name editor says so, and the column stays naming.
    */
    void saveUserKit();

    /** "Cancel": back to normal. */
    void cancelKitEdit();

    /** "Factory Kit": the factory-kit menu (factoryKitChoice); its first kit sets instrumentKeys
        and the kit name. Either way the kit is applied again (trackPlay).
    */
    void loadFactoryKit();

    /** "User Kit": the user-kit menu (userKitChoice); a stored kit chosen
        sets instrumentKeys, the trigger notes that are MIDI notes
        (userNotes) and the kit name, and is applied (trackPlay).
    */
    void loadUserKit();

    /** "Delete": with any kit stored, the user-kit menu (userKitChoice); the
        engine removes the kit chosen (removeUserKit). Then "Delete?" and
        "Cancel" (delete prompt).
    */
    void deleteUserKit();

    /** "Delete?": back to normal. */
    void closeDeletePrompt();

    //==============================================================================
    // Members, in construction order. Public so that tests can reach every control.
    PluginParameters& parameters;
    juce::Image backgroundImage;
    juce::Slider highSliders[numTracks], notchSliders[numTracks], revSliders[numTracks];
    MultiOutSynth& processorRef;
    juce::Label panCaption, keyCaption, nameCaption, volCaption, muteCaption, masterCaption,
        drumKitsCaption, pitchCaption, hpfCaption, lpfCaption, revCaption, trackNameCaption,
        drumKitCaption, fxCaption, trackNumberLabel, instrumentCaption;
    juce::Slider levelSlider;
    juce::Slider volumeSliders[numTracks], pitchSliders[numTracks], panSliders[numTracks];
    juce::TextButton muteButtons[numTracks], fxButtons[numTracks], lpfButtons[numTracks],
        hpfButtons[numTracks], revOnButtons[numTracks];
    juce::TextButton saveKitButton, factoryKitButton, userKitButton, deleteKitButton, cancelButton,
        saveButton, deletePromptButton;

    /** Tells the user about their files; a child only once there is something to tell. */
    NoticeBanner noticeBanner;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void noticesChanged() override;

    // Construction steps, in the order the constructor runs them.
    void bindControls();
    void addCaptionsAndNameLabels();
    void addPadsAndLabels();
    void addSliders();
    void addInstrumentButtons();
    void addStripToggles();
    void addNoteButtons();
    void addKitColumn();

    /** The kit column's three states. */
    enum class KitColumnState
    {
        normal,      // "Save Kit" and "Delete"
        naming,      // the name editor, "Save" and "Cancel"
        deletePrompt // "Delete?" and "Cancel"
    };

    /** Shows the kit column in a state: its buttons and the name editor. */
    void showKitColumn (KitColumnState);

    juce::TextButton& kitButtonFor (EditorLayout::KitButtonId);

    // Parts of the layout pass.
    void layOutFixedControls();
    void layOutStrips();
    void layOutPadsAndLabels();

    // Teardown steps.
    void stopListening();
    void releaseProcessorWidgets();

    /** The value field that the editor writes when one of its sliders moves:
        a real-valued field or, for the pitch knobs, a whole-number one.
    */
    struct SliderField
    {
        RelaxedAtomic<float>* real = nullptr;
        RelaxedAtomic<int>* whole = nullptr;
    };

    // The value handlers find a control's field with one look-up by identity.
    std::unordered_map<const juce::Slider*, SliderField> sliderFields;
    std::unordered_map<const juce::Button*, RelaxedAtomic<bool>*> toggleFields;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProject2AudioProcessorEditor)
};
