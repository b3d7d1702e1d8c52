/*
 * Builds the plug-in's editor window from constant tables: captions, a kit column, a master knob
 * and per-track strips whose controls of one kind all share one place, with only track 1's left
 * visible at start. The constructor sizes the window first, binds every control to the parameters
 * in one fixed order, and only then adds and styles the controls, which resized places from the
 * same tables. Slider and toggle changes go back into the parameter fields through the
 * sliderFields and toggleFields maps filled while adding. Instrument, note and kit buttons act
 * through member-function handlers, and the destructor unwinds the notice listener, the bindings,
 * the listeners and then the handlers left on the processor's widgets.
 */
#include "PluginEditor.h"

#include "Images.h"
#include "StoredText.h"

#include <utility>

namespace
{
using Editor = NewProject2AudioProcessorEditor;
using StripPart = Editor::StripPart;

// Sizes both per-track handler tables, and every track loop runs from 1 to this count inclusive,
// with index track - 1.
constexpr int numTracks = Editor::numTracks;

/** A rectangle in editor coordinates, as constant data. */
struct Box
{
    // Editor pixels from the top-left corner; {264, 5, 80, 40} covers x 264 to 343 and y 5 to 44.
    int x, y, width, height;

    juce::Rectangle<int> toRectangle() const { return { x, y, width, height }; }
};

//==============================================================================
// Captions and the processor's name labels

struct CaptionStyle
{
    // A pointer to an editor member, applied as this->*label, so one constant table serves
    // whichever editor is built.
    juce::Label Editor::*label;
    const char* text; // nullptr: the selected track's number
    // Passed straight to juce::Font as its height in pixels.
    float fontHeight;
    juce::Colour colour;
    // Justification is set only when this is true; a false entry keeps the label's default
    // justification.
    bool centred;
    Box bounds;
};

// In the order they are added; later ones lie in front.
const CaptionStyle captionStyles[] = {
    { &Editor::instrumentCaption, "Instrument", 14.0f, juce::Colours::red, false, { 264, 5, 80, 40 } },
    { &Editor::trackNumberLabel, nullptr, 16.0f, juce::Colours::white, true, { 279, 30, 40, 40 } },
    { &Editor::trackNameCaption, "Track Name:", 14.0f, juce::Colours::white, true, { 722, 50, 100, 20 } },
    { &Editor::drumKitCaption, "Drum Kit:", 19.0f, juce::Colours::black, true, { 363, 100, 150, 40 } },
    { &Editor::hpfCaption, "Hpf", 10.0f, juce::Colours::white, true, { 598, 35, 70, 20 } },
    { &Editor::lpfCaption, "Lpf", 10.0f, juce::Colours::white, true, { 548, 35, 70, 20 } },
    { &Editor::revCaption, "Rev", 10.0f, juce::Colours::white, true, { 498, 35, 70, 20 } },
    { &Editor::pitchCaption, "Pitch", 10.0f, juce::Colours::white, true, { 395, 35, 70, 20 } },
    { &Editor::keyCaption, "Key", 9.0f, juce::Colours::red, true, { 523, 9, 50, 20 } },
    { &Editor::nameCaption, "Name", 9.0f, juce::Colours::red, true, { 422, 9, 50, 20 } },
    { &Editor::panCaption, "Pan", 10.0f, juce::Colours::white, true, { 444, 35, 70, 20 } },
    { &Editor::volCaption, "Vol", 10.0f, juce::Colours::white, true, { 313, 21, 70, 20 } },
    { &Editor::muteCaption, "Mute", 12.0f, juce::Colours::lightgrey, true, { 388, 12, 50, 20 } },
    { &Editor::masterCaption, "Master", 13.0f, juce::Colours::white, true, { 206, 42, 65, 65 } },
    { &Editor::drumKitsCaption, "Drum Kits", 12.0f, juce::Colours::lightgrey, true, { 735, 195, 70, 20 } },
    { &Editor::fxCaption, "Fx", 12.0f, juce::Colours::lightgrey, true, { 603, 12, 60, 20 } },
};

// Where the editor puts the processor's widgets that are not part of a strip.
constexpr Box trackNameLabelBounds { 722, 70, 100, 20 };
// Sits just under the "Drum Kit:" caption's box, so the kit's name reads as that caption's value.
constexpr Box kitNameLabelBounds { 361, 128, 150, 40 };
// The editor is hidden at start, so giving it bounds here has no visible effect until the kit
// workflow shows it.
constexpr Box kitNameEditorBounds { 578, 195, 100, 20 };
// Its top edge is the editor's bottom edge: the keyboard is a child but never seen.
constexpr Box keyboardBounds { 220, 638, 560, 70 };
// Below the lowest pad and clear of every control, so that a notice never
// stands between the user and playing.
constexpr Box noticeBannerBounds { 6, 600, 838, 36 };

//==============================================================================
// The kit column

struct KitButtonStyle
{
    // Applied as this->*button in the add, lay-out and stop-listening passes, so all three reach
    // the same buttons.
    juce::TextButton Editor::*button;
    const char* text;
    juce::Colour textColour;
    // Cancel, Save and "Delete?" start hidden; they share the 735,230 and 735,270 slots with Save
    // Kit and Delete.
    bool visibleAtStart;
    // Reached only through the onClick lambda that addKitColumn installs; buttonClicked finds no
    // toggle field for these buttons.
    void (Editor::*handler)();
    Box bounds;
};

// In the order they are added. Buttons that share a slot are swapped by the kit workflow.
const KitButtonStyle kitButtonStyles[] = {
    { &Editor::saveKitButton, "Save Kit", juce::Colours::orange, true, &Editor::beginSaveKit, { 735, 230, 70, 20 } },
    { &Editor::cancelButton, "Cancel", juce::Colours::white, false, &Editor::cancelKitEdit, { 735, 270, 70, 20 } },
    { &Editor::saveButton, "Save", juce::Colours::orange, false, &Editor::saveUserKit, { 735, 230, 70, 20 } },
    { &Editor::factoryKitButton, "Factory Kit", juce::Colours::lightgreen, true, &Editor::loadFactoryKit, { 735, 120, 70, 20 } },
    { &Editor::userKitButton, "User Kit", juce::Colours::lightgreen, true, &Editor::loadUserKit, { 735, 160, 70, 20 } },
    { &Editor::deleteKitButton, "Delete", juce::Colours::red, true, &Editor::deleteUserKit, { 735, 270, 70, 20 } },
    { &Editor::deletePromptButton, "Delete?", juce::Colours::red, false, &Editor::closeDeletePrompt, { 735, 230, 70, 20 } },
};

// The kit-name editor is added between these two kit buttons.
constexpr int kitButtonsBeforeNameEditor = 5;

/** Keeps what is typed or pasted into the kit-name editor a name that can be
    shown: no control characters, no more than a kit name may hold.
*/
struct KitNameFilter : public juce::TextEditor::InputFilter
{
    // Runs on every insertion, whether typed or pasted, and returns what is actually inserted.
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        // Characters that survive the edit: the selected region is replaced, so with 10 characters
        // and 3 selected, 7 are kept.
        const auto kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        // Cleaning comes first, so the limit counts cleaned characters; jmax keeps the length at
        // 0, inserting nothing, once the kept text already fills or exceeds the limit.
        return StoredText::cleanKitName (newInput).substring (0, juce::jmax (0, StoredText::maxKitNameLength - kept));
    }
};

//==============================================================================
// Knobs and faders

/** What a slider's value popup appends to the value's text. */
enum class PopupSuffix
{
    none,
    // Used only by the master knob, which passes track 1.
    masterVolume, // " Volume ", with its trailing blank
    // Track 1 gets " Volume"; track 3 gets " Volume3", with no blank before the number.
    trackVolume   // " Volume", then the track number from track 2 on
};

// One style per kind of slider; addSlider applies every field, and the step goes to setRange as
// its interval.
struct SliderStyle
{
    juce::Slider::SliderStyle style;
    // A step of 0 makes the slider continuous, with no snapping.
    double minimum, maximum, step;
    double firstTrackMaximum; // track 1's knob may stop short of the others
    // A positive value puts that value at mid travel; 1000 Hz sits halfway between 50 and 22000 on
    // the high-pass knob.
    double skewMidPoint;      // 0 for a linear knob
    juce::Colour thumbColour;
    PopupSuffix popup;

    // Only track 1 gets firstTrackMaximum; the master knob is added as track 1 and so takes it
    // too.
    double maximumFor (int track) const { return track == 1 ? firstTrackMaximum : maximum; }
};

// The master knob: 0 to 1.5 in steps of 0.01, with the blank-trailed " Volume " popup.
const SliderStyle levelStyle { juce::Slider::RotaryVerticalDrag, 0.0, 1.5, 0.01, 1.5, 0.0, juce::Colours::blueviolet, PopupSuffix::masterVolume };
// The only style using trackVolume, so only the faders' popups carry the track number.
const SliderStyle volumeStyle { juce::Slider::LinearVertical, 0.0, 1.0, 0.01, 1.0, 0.0, juce::Colours::blueviolet, PopupSuffix::trackVolume };
// Whole semitone steps from -6 to 6; its field is an integer, written through the truncating path
// in sliderValueChanged.
const SliderStyle pitchStyle { juce::Slider::RotaryVerticalDrag, -6.0, 6.0, 1.0, 6.0, 0.0, juce::Colours::green, PopupSuffix::none };
const SliderStyle panStyle { juce::Slider::RotaryVerticalDrag, 0.0, 1.0, 0.05, 1.0, 0.0, juce::Colours::grey, PopupSuffix::none };
// Placed as the highPass part; continuous and skewed about 1000.
const SliderStyle highStyle { juce::Slider::RotaryVerticalDrag, 50.0, 22000.0, 0.0, 22000.0, 1000.0, juce::Colours::yellowgreen, PopupSuffix::none };
// Placed as the lowPass part, since stripControl maps lowPass to the notch sliders; 10 to 10000,
// skewed about 1000.
const SliderStyle notchStyle { juce::Slider::RotaryVerticalDrag, 10.0, 10000.0, 0.0, 10000.0, 1000.0, juce::Colours::yellowgreen, PopupSuffix::none };
// Track 1's reverb knob reaches only a third of its parameter's range.
const SliderStyle revStyle { juce::Slider::RotaryVerticalDrag, 0.0, 0.3, 0.0, 0.1, 0.0, juce::Colours::lightblue, PopupSuffix::none };

// Builds the text appended to a slider's value in its popup; the caller uses it only for non-none
// suffixes.
juce::String popupSuffixFor (PopupSuffix suffix, int track)
{
    // No default case, so a compiler can warn when a new suffix is added without a case here.
    switch (suffix)
    {
        case PopupSuffix::masterVolume:
            return " Volume ";
        case PopupSuffix::trackVolume:
            return track == 1 ? juce::String (" Volume") : " Volume" + juce::String (track);
        case PopupSuffix::none:
            break;
    }

    // Reached for none and for any value outside the enumerators: an empty suffix.
    return {};
}

//==============================================================================
// Strip geometry: every track's control of one kind shares one place.

struct StripPlacement
{
    // Selects which control of a track stripControl hands back.
    StripPart part;
    Box bounds;
};

// layOutStrips gives every track's control of one part the same bounds, so the tracks' strips lie
// stacked and visibility alone decides which one is seen.
const StripPlacement stripPlacements[] = {
    { StripPart::volume, { 355, 15, 15, 0 } }, // height follows the editor's
    { StripPart::pitch, { 380, 35, 50, 50 } },
    { StripPart::pan, { 430, 35, 50, 50 } },
    { StripPart::reverb, { 490, 35, 50, 50 } },
    { StripPart::lowPass, { 540, 35, 50, 50 } },
    { StripPart::highPass, { 590, 35, 50, 50 } },
    { StripPart::instrumentButton, { 440, 11, 100, 30 } },
    { StripPart::mute, { 388, 12, 10, 10 } },
    { StripPart::effects, { 614, 12, 10, 10 } },
    { StripPart::highPassOn, { 584, 63, 8, 8 } },
    { StripPart::lowPassOn, { 534, 63, 8, 8 } },
    { StripPart::reverbOn, { 484, 63, 8, 8 } },
    { StripPart::noteButton, { 543, 11, 60, 31 } },
};

// The master knob is not part of any strip and is placed with the fixed controls.
constexpr Box masterKnobBounds { 206, 11, 65, 65 };

// The volume faders end this far above the editor's bottom edge.
constexpr int volumeFaderBottomMargin = 578;

//==============================================================================
// Switches

struct ToggleStyle
{
    juce::Colour onColour;
    // Outlined toggles also lose their text, so only the fill colour tells on from off.
    bool outlined; // transparent fill with a white outline while off
};

// Mute and effects switches are outlined and fill with their colour while on.
const ToggleStyle muteStyle { juce::Colours::red, true };
const ToggleStyle effectsStyle { juce::Colours::limegreen, true };
// Shared by the high-pass, low-pass and reverb on-switches, which keep their default fill and text
// while off.
const ToggleStyle filterOrReverbOnStyle { juce::Colours::red, false };

// Gives every switch its on-colour and makes clicks flip its state; outlined ones are also emptied
// and given a white outline.
void styleToggle (juce::TextButton& toggle, const ToggleStyle& entry)
{
    if (entry.outlined)
    {
        toggle.setButtonText ({});
        toggle.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
        // TextButton has no outline colour id of its own; the look-and-feel outlines buttons with
        // the combo box's.
        toggle.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    }

    toggle.setColour (juce::TextButton::buttonOnColourId, entry.onColour);
    // Without this a click would not flip the state, and buttonClicked would write back the
    // unchanged value.
    toggle.setClickingTogglesState (true);
}

//==============================================================================
// The per-track handlers, so that each button gets its own track's named one.

using Handler = void (Editor::*)();

// Indexed by track - 1; each entry is captured by value into that track's button's onClick.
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

// Same layout as instrumentHandlers, for the note buttons.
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

//==============================================================================
// The note menu's item ids

constexpr int defaultNoteItem = 1;
// Items 2 to 49 name notes 36 to 83, matching the range the note names cover.
constexpr int firstNoteItem = 2;
constexpr int lastNoteItem = 49;
// Item 2 gives note 36, item 10 gives note 44, item 49 gives note 83.
constexpr int noteItemOffset = 34; // item id + offset = MIDI note

//==============================================================================
/** Hands every bindable control to the parameters in their fixed order. */
template <size_t... index>
void attachInParameterOrder (Editor& e, std::index_sequence<index...>)
{
    // With index 0, 1, 2 each pack expands track by track, so the order is the master knob, every
    // pitch knob, then every pan knob and so on; reordering these would bind controls to the wrong
    // parameters.
    e.parameters.attachControls (e.levelSlider,
                                 e.pitchSliders[index]...,
                                 e.panSliders[index]...,
                                 e.highSliders[index]...,
                                 e.notchSliders[index]...,
                                 e.revSliders[index]...,
                                 e.fxButtons[index]...,
                                 e.hpfButtons[index]...,
                                 e.lpfButtons[index]...,
                                 e.revOnButtons[index]...,
                                 e.volumeSliders[index]...,
                                 e.muteButtons[index]...);
}
} // namespace

//==============================================================================
NewProject2AudioProcessorEditor::NewProject2AudioProcessorEditor (MultiOutSynth& p)
    : juce::AudioProcessorEditor (p)
    , parameters (p.parameters)
    , backgroundImage (juce::ImageCache::getFromMemory (Images::batback6_png, Images::batback6_pngSize))
    , processorRef (p)
    , noticeBanner (p.notices)
{
    // The layout pass runs inside setSize, before any control is a child.
    setSize (editorWidth, editorHeight);

    // Bound before anything styles the controls, so that the ranges and start
    // values set below act on bound controls.
    bindControls();

    // Added first, so every later child lies in front of it.
    addAndMakeVisible (processorRef.keyboardComponent);
    // Must stay first of the add steps: it resets selectedTrack, which the track-number caption
    // shows.
    addCaptionsAndNameLabels();
    addPadsAndLabels();
    // Slider ranges and start values are set here, after bindControls, so they act on bound
    // sliders.
    addSliders();
    // Toggles get their starting state from the fields before the editor listens to them.
    addStripButtons();
    // Its buttons and the name editor lie in front of everything added earlier.
    addKitColumn();

    // Registered before the first call below, so a notice arriving after construction reaches
    // noticesChanged.
    processorRef.notices.addListener (this);
    // Catches notices that were already waiting when the editor opened.
    noticesChanged();
}

// Unwinds the constructor's wiring in an order that keeps every control alive while its binding
// and listeners are removed.
NewProject2AudioProcessorEditor::~NewProject2AudioProcessorEditor()
{
    // First, so no notice reaches an editor that is partly torn down.
    processorRef.notices.removeListener (this);

    // Bindings first, while every control still exists.
    parameters.detachControls();
    // Removes the editor as listener from its own controls and from the processor's buttons, which
    // outlive it.
    stopListening();
    // Last, after no listener path can reach the editor any more.
    releaseProcessorWidgets();
}

// Must run before any control is styled, as the constructor's comment requires.
void NewProject2AudioProcessorEditor::bindControls()
{
    // Yields indices 0 to numTracks - 1, one per track, for the expansion in
    // attachInParameterOrder.
    attachInParameterOrder (*this, std::make_index_sequence<numTracks>());
}

//==============================================================================
void NewProject2AudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the top of the picture shows; the editor never fills its background.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, 0, 0, editorWidth, editorHeight, 0, 0, editorWidth, editorHeight);
}

// Runs within setSize in the constructor before any control is added, and again on every later
// resize.
void NewProject2AudioProcessorEditor::resized()
{
    // Table-driven bounds for captions, kit buttons, the processor's widgets, the master knob and
    // the banner.
    layOutFixedControls();
    layOutStrips();
    layOutPadsAndLabels();
    // Makes track 1's strip controls visible and resets its instrument button's text from
    // instrumentKeys.
    showStrip (1);
}

// Every bound comes from the constant tables, so moving a control means editing its table entry.
void NewProject2AudioProcessorEditor::layOutFixedControls()
{
    for (const auto& entry : captionStyles)
        (this->*entry.label).setBounds (entry.bounds.toRectangle());

    // These widgets belong to the processor; the editor only places and shows them.
    processorRef.trackNameLabel.setBounds (trackNameLabelBounds.toRectangle());
    processorRef.kitNameLabel.setBounds (kitNameLabelBounds.toRectangle());
    processorRef.kitNameEditor.setBounds (kitNameEditorBounds.toRectangle());
    // Placed at y 638, where the keyboard's own comment puts the editor's bottom edge.
    processorRef.keyboardComponent.setBounds (keyboardBounds.toRectangle());

    for (const auto& entry : kitButtonStyles)
        (this->*entry.button).setBounds (entry.bounds.toRectangle());

    levelSlider.setBounds (masterKnobBounds.toRectangle());
    // Bounds are set even before the banner is a child, so noticesChanged can add it already in
    // place.
    noticeBanner.setBounds (noticeBannerBounds.toRectangle());
}

// Places each part once per track, all tracks at the same bounds.
void NewProject2AudioProcessorEditor::layOutStrips()
{
    for (const auto& placement : stripPlacements)
    {
        auto bounds = placement.bounds.toRectangle();

        // Only the volume faders depend on the editor's size; their zero table height is replaced
        // here.
        if (placement.part == StripPart::volume)
            bounds.setHeight (getHeight() - volumeFaderBottomMargin);

        // One rectangle for every track, so the strips stack exactly.
        for (int track = 1; track <= numTracks; ++track)
            stripControl (placement.part, track).setBounds (bounds);
    }
}

//==============================================================================
juce::Component& NewProject2AudioProcessorEditor::stripControl (StripPart part, int track)
{
    // Checks only in debug builds; release builds rely on the clamp below.
    jassert (track >= 1 && track <= numTracks);
    // Clamped so a bad track still names a real control: track 0 maps to index 0 and track
    // numTracks + 5 to the last index.
    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;

    // highPass maps to the high sliders and lowPass to the notch sliders; the switch names differ
    // from the field names.
    switch (part)
    {
        case StripPart::volume:
            return volumeSliders[index];
        case StripPart::pitch:
            return pitchSliders[index];
        case StripPart::pan:
            return panSliders[index];
        case StripPart::noteButton:
            return processorRef.noteButtons[index];
        case StripPart::instrumentButton:
            return processorRef.instrumentButtons[index];
        case StripPart::reverb:
            return revSliders[index];
        case StripPart::reverbOn:
            return revOnButtons[index];
        case StripPart::effects:
            return fxButtons[index];
        case StripPart::highPass:
            return highSliders[index];
        case StripPart::lowPass:
            return notchSliders[index];
        case StripPart::lowPassOn:
            return lpfButtons[index];
        case StripPart::highPassOn:
            return hpfButtons[index];
        case StripPart::mute:
            // Breaks to the shared return so every path returns a reference without a return after
            // the switch.
            break;
    }

    // Returned for mute and for any value outside the enumerators.
    return muteButtons[index];
}

// Makes one track's strip visible; it does not hide any other track's controls.
void NewProject2AudioProcessorEditor::showStrip (int track)
{
    // Walks part values 0 to numStripParts - 1 cast to StripPart, so the enumerators must run
    // contiguously from 0.
    for (int part = 0; part < numStripParts; ++part)
        if ((StripPart) part != StripPart::mute)
            stripControl ((StripPart) part, track).setVisible (true);

    // Same clamp as stripControl, so the key lookup stays inside the arrays for any track.
    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;
    // The instrument button shows the track's entry from instrumentKeys.
    processorRef.instrumentButtons[index].setButtonText (processorRef.instrumentKeys[index]);

    // Mute is skipped in the loop above and shown here, after the instrument text is set.
    stripControl (StripPart::mute, track).setVisible (true);
}

//==============================================================================
void NewProject2AudioProcessorEditor::addCaptionsAndNameLabels()
{
    // The editor always opens on track 1's strip, so the selection starts there
    // too; otherwise a reopened editor would name one track and show another.
    processorRef.selectedTrack = 1;

    // Adds in table order, so later captions lie in front of earlier ones.
    for (const auto& entry : captionStyles)
    {
        // Resolved through the member pointer, like the layout pass.
        auto& label = this->*entry.label;
        addAndMakeVisible (label);
        label.setFont (juce::Font (entry.fontHeight));
        // A null text means the track-number label, which starts at the selectedTrack set just
        // above, that is 1.
        label.setText (entry.text != nullptr ? juce::String (entry.text) : juce::String (processorRef.selectedTrack),
                       juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, entry.colour);

        // Uncentred entries keep the label's default justification.
        if (entry.centred)
            label.setJustificationType (juce::Justification::centred);
    }

    // The processor's label is styled here, not by the processor.
    auto& trackName = processorRef.trackNameLabel;
    trackName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    trackName.setColour (juce::Label::textColourId, juce::Colours::wheat);
    trackName.setJustificationType (juce::Justification::centred);
    trackName.setFont (juce::Font (14.0f));
    addAndMakeVisible (trackName);

    auto& kitName = processorRef.kitNameLabel;
    kitName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // Drawn at 80% opacity over the background picture.
    kitName.setAlpha (0.8f);
    kitName.setColour (juce::Label::textColourId, juce::Colours::white);
    kitName.setJustificationType (juce::Justification::centred);
    kitName.setFont (juce::Font (20.0f));
    addAndMakeVisible (kitName);
}

//==============================================================================
void NewProject2AudioProcessorEditor::addSliders()
{
    // Styles one slider and gives it its start value; listening is left to listenTo.
    auto addSlider = [this] (juce::Slider& slider, const SliderStyle& entry, int track, double startValue)
    {
        // Added visible; hideUnlessFirst hides every track's slider but track 1's afterwards.
        addAndMakeVisible (slider);
        slider.setSliderStyle (entry.style);

        // Replaces the range the binding installed; clamps the shown value
        // without telling the parameter.
        slider.setRange (entry.minimum, entry.maximumFor (track), entry.step);

        // Linear knobs carry 0 here and are left unskewed.
        if (entry.skewMidPoint > 0.0)
            slider.setSkewFactorFromMidPoint (entry.skewMidPoint);

        // No text box; values are read only through the popups where a style enables them.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        if (entry.popup != PopupSuffix::none)
        {
            // Shown while dragging, not only on hover, drawn on this editor, and hidden 2000 ms
            // after hovering.
            slider.setPopupDisplayEnabled (true, false, this, 2000);
            // Track-dependent: the fader for track 3 shows its value followed by " Volume3".
            slider.setTextValueSuffix (popupSuffixFor (entry.popup, track));
        }

        // setValue clamps to the range set above: a start value of 0.25 on track 1's reverb knob,
        // limited to 0.1, shows as 0.1.
        slider.setColour (juce::Slider::thumbColourId, entry.thumbColour);

        // Equal to the bound parameter's value whenever the fields mirror their
        // parameters, in which case nothing is sent.
        slider.setValue (startValue, juce::sendNotificationAsync);
    };

    // Records which field a slider writes, then listens so sliderValueChanged can look it up.
    auto listenTo = [this] (juce::Slider& slider, SliderField field)
    {
        // Keyed by the slider's address; listing a slider twice keeps only the later field.
        sliderFields[&slider] = field;
        slider.addListener (this);
    };

    // Track 1's strip is the one shown first; every other track's control starts hidden.
    auto hideUnlessFirst = [] (juce::Component& control, int track)
    {
        if (track != 1)
            control.setVisible (false);
    };

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        // Pitch is read with load() and kept as the integer field, the second member of the pair;
        // the other sliders use the first, real one.
        addSlider (pitchSliders[i], pitchStyle, track, (double) parameters.pit[i].load());
        listenTo (pitchSliders[i], { nullptr, &parameters.pit[i] });
        hideUnlessFirst (pitchSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (panSliders[i], panStyle, track, parameters.pann[i]);
        listenTo (panSliders[i], { &parameters.pann[i], nullptr });
        hideUnlessFirst (panSliders[i], track);
    }

    // High and notch sliders are added in pairs per track, so each track's high slider lies behind
    // its notch slider.
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (highSliders[i], highStyle, track, parameters.high[i]);
        listenTo (highSliders[i], { &parameters.high[i], nullptr });
        hideUnlessFirst (highSliders[i], track);

        addSlider (notchSliders[i], notchStyle, track, parameters.notch[i]);
        listenTo (notchSliders[i], { &parameters.notch[i], nullptr });
        hideUnlessFirst (notchSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (revSliders[i], revStyle, track, parameters.rev[i]);
        listenTo (revSliders[i], { &parameters.rev[i], nullptr });
        hideUnlessFirst (revSliders[i], track);
    }

    // Added as track 1, so it takes levelStyle's firstTrackMaximum and the master popup suffix.
    addSlider (levelSlider, levelStyle, 1, parameters.level);
    listenTo (levelSlider, { &parameters.level, nullptr });

    // The faders are added and hidden here without listening; listening follows in a second pass.
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (volumeSliders[i], volumeStyle, track, parameters.vol[i]);
        hideUnlessFirst (volumeSliders[i], track);
    }

    // Each fader gets its field only after all the faders exist.
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        listenTo (volumeSliders[i], { &parameters.vol[i], nullptr });
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::addStripButtons()
{
    // The instrument and note buttons are the processor's; the toggles are the editor's own.
    auto& p = processorRef;

    // Listens to a button and hides it unless it belongs to track 1.
    auto finish = [this] (juce::Button& button, int track)
    {
        button.addListener (this);

        if (track != 1)
            button.setVisible (false);
    };

    // Each toggle gets its starting state before the editor listens, so only
    // its binding hears of it; mute's is shown without telling anyone.
    auto addToggle = [this, &finish] (juce::TextButton& toggle, const ToggleStyle& entry, RelaxedAtomic<bool>& field,
                                      juce::NotificationType notification, int track)
    {
        // Styled before its state is set, so setClickingTogglesState is already on when the state
        // arrives.
        styleToggle (toggle, entry);
        // With sendNotification the change is sent now, while only its binding listens; mute
        // passes dontSendNotification.
        toggle.setToggleState (field, notification);
        addAndMakeVisible (toggle);
        // Keyed by the button's address, and looked up in buttonClicked to write the new state
        // back.
        toggleFields[&toggle] = &field;
        // The editor starts listening only after the starting state has been set.
        finish (toggle, track);
    };

    for (int track = 1; track <= numTracks; ++track)
    {
        // Processor-owned; its text comes from instrumentKeys in showStrip, not here.
        auto& button = p.instrumentButtons[track - 1];
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentWhite);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::wheat);
        // The handler is copied per track, so the button for track 7 calls chooseInstrument7;
        // releaseProcessorWidgets clears it.
        button.onClick = [this, handler = instrumentHandlers[track - 1]]
        { (this->*handler)(); };
        addAndMakeVisible (button);
        // Also listened to, though buttonClicked finds no field for it.
        finish (button, track);
    }

    // Mute toggles get their state without any notification.
    for (int track = 1; track <= numTracks; ++track)
        addToggle (muteButtons[track - 1], muteStyle, parameters.ismu[track - 1], juce::dontSendNotification, track);

    // The effects, high-pass, low-pass and reverb switches send their starting state to the
    // bindings.
    for (int track = 1; track <= numTracks; ++track)
        addToggle (fxButtons[track - 1], effectsStyle, parameters.eff[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (hpfButtons[track - 1], filterOrReverbOnStyle, parameters.isHi[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (lpfButtons[track - 1], filterOrReverbOnStyle, parameters.isNo[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (revOnButtons[track - 1], filterOrReverbOnStyle, parameters.isRev[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
    {
        // Processor-owned, like the instrument buttons, and cleared the same way on teardown.
        auto& button = p.noteButtons[track - 1];
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::wheat);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        // The name table covers 36 to 83 only; any other note shows no name.
        button.setButtonText (p.noteNameFor (p.activeNotes[track - 1]));
        // Each note button calls its own track's handler, which opens the note menu for that
        // track.
        button.onClick = [this, handler = noteHandlers[track - 1]]
        { (this->*handler)(); };
        addAndMakeVisible (button);
        // Hidden unless track 1, like the other strip controls.
        finish (button, track);
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::addKitColumn()
{
    // Adds, labels and wires one kit button from its table entry; visibility follows
    // visibleAtStart.
    auto addKitButton = [this] (const KitButtonStyle& entry)
    {
        auto& button = this->*entry.button;
        addAndMakeVisible (button);
        button.setButtonText (entry.text);
        button.setColour (juce::TextButton::textColourOffId, entry.textColour);
        // The handler is the button's action; the listener added next finds nothing in
        // toggleFields.
        button.onClick = [this, handler = entry.handler]
        { (this->*handler)(); };
        button.addListener (this);
        // Set after addAndMakeVisible, so the buttons hidden at start are children but not seen.
        button.setVisible (entry.visibleAtStart);
    };

    // Save Kit, Cancel, Save, Factory Kit and User Kit come before the name editor.
    for (int i = 0; i < kitButtonsBeforeNameEditor; ++i)
        addKitButton (kitButtonStyles[i]);

    auto& nameEditor = processorRef.kitNameEditor;
    addAndMakeVisible (nameEditor);
    // A child from the start but hidden; the kit workflow shows it.
    nameEditor.setVisible (false);
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::grey);
    // The editor is told to own the filter and delete it when it is replaced or destroyed.
    nameEditor.setInputFilter (new KitNameFilter(), true);

    // Delete and "Delete?" are added after the name editor, so they lie in front of it.
    for (int i = kitButtonsBeforeNameEditor; i < (int) std::size (kitButtonStyles); ++i)
        addKitButton (kitButtonStyles[i]);
}

//==============================================================================
void NewProject2AudioProcessorEditor::stopListening()
{
    // Covers every button and slider the editor listens to, its own and the processor's.
    auto& p = processorRef;
    auto stopHearing = [this] (juce::Button& button)
    { button.removeListener (this); };

    for (int i = 0; i < numTracks; ++i)
    {
        // The pads are heard here too, so they must be released even though no field is kept for
        // them.
        stopHearing (p.padButtons[(size_t) i]);
        stopHearing (p.instrumentButtons[i]);
        stopHearing (p.noteButtons[i]);

        // The five switches of the track, in one pass.
        for (auto* toggle : { &muteButtons[i], &fxButtons[i], &hpfButtons[i], &lpfButtons[i], &revOnButtons[i] })
            stopHearing (*toggle);

        for (auto* slider : { &volumeSliders[i], &pitchSliders[i], &panSliders[i],
                              &highSliders[i], &notchSliders[i], &revSliders[i] })
            slider->removeListener (this);
    }

    // Kit buttons are reached through the same table used to add them.
    for (const auto& entry : kitButtonStyles)
        stopHearing (this->*entry.button);

    // The master knob is the only slider outside the per-track arrays.
    levelSlider.removeListener (this);
}

// Clears only onClick; listeners were removed in stopListening.
void NewProject2AudioProcessorEditor::releaseProcessorWidgets()
{
    // The processor's buttons outlive this editor; a handler left on them
    // would point at a destroyed editor until the next one replaces it.
    auto& p = processorRef;

    for (int i = 0; i < numTracks; ++i)
    {
        // Pads, instrument and note buttons are the processor widgets given handlers capturing
        // this editor.
        p.padButtons[(size_t) i].onClick = nullptr;
        p.instrumentButtons[i].onClick = nullptr;
        p.noteButtons[i].onClick = nullptr;
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::noticesChanged()
{
    // Added on first use, in front of everything, so that a window with
    // nothing to tell has exactly the children it always had.
    if (! processorRef.notices.getWaiting().isEmpty() && noticeBanner.getParentComponent() != this)
    {
        // Added without being made visible, in front of every child added so far.
        addChildComponent (noticeBanner);
        // Called only when the banner is first added; later calls find it already a child and do
        // nothing here.
        noticeBanner.update();
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Sliders are found by address in the map built by listenTo.
    const auto found = sliderFields.find (slider);

    // A slider with no recorded field changes nothing.
    if (found == sliderFields.end())
        return;

    const auto value = slider->getValue();
    const auto& field = found->second;

    // Whole-number fields get the truncated value, for example -2.7 becomes -2; all others get it
    // as a float.
    if (field.whole != nullptr)
        *field.whole = (int) value; // truncated toward zero
    else
        *field.real = (float) value;
}

// Writes a switch's state back into its field; other buttons are ignored here.
void NewProject2AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Pads, instrument, note and kit buttons are heard here too, but act only
    // through their click handlers.
    const auto found = toggleFields.find (button);

    // Clicking flips the state before listeners are told, so this reads the state after the click.
    if (found != toggleFields.end())
        *found->second = button->getToggleState();
}

//==============================================================================
void NewProject2AudioProcessorEditor::chooseInstrument (int track)
{
    // Set before the menu opens, so the file menu knows which track it serves.
    processorRef.instrumentTrack = track;
    // The choice itself is handled by the processor's file menu.
    processorRef.openFileMenu();
}

void NewProject2AudioProcessorEditor::chooseNote (int track)
{
    auto& p = processorRef;
    // Set before the menu is shown, even when the user then dismisses it.
    p.noteTrack = track;

    // Returns the chosen item id; only the cases below lead to a note change.
    const auto item = p.showMenu (p.noteMenu);

    // The track check guards the defaultNotes index; item 1 on track 4 takes defaultNotes[3].
    if (item == defaultNoteItem && track >= 1 && track <= numTracks)
        p.pendingNote = p.defaultNotes[track - 1];
    else if (item >= firstNoteItem && item <= lastNoteItem)
        p.pendingNote = item + noteItemOffset;
    else
        return; // dismissed, or an item the note menu does not have

    // Runs only after pendingNote has been set by one of the accepted items.
    p.changenote();
}

// The instrument handlers for tracks 1 to 20 each forward their own number, so that the tables
// hold one named handler per track.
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

// The note handlers for tracks 1 to 20 each forward their own number, in the same way as the
// instrument handlers.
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
// The last entry of noteHandlers refers to this handler.
void NewProject2AudioProcessorEditor::chooseNote20() { chooseNote (20); }
