// The track strip: each track's knobs, fader and switches, all twenty strips
// in one place with only the selected track's shown, and the value handlers
// that write every control's value into its parameter's field.
#include "editor/PluginEditor.h"

struct NewProject2AudioProcessorEditor::StripKnobLook
{
    /** What a slider's value popup appends to the value's text. */
    enum class Popup
    {
        none,
        masterVolume, // " Volume ", with its trailing blank
        trackVolume   // " Volume", then the track number from track 2 on
    };

    juce::Slider::SliderStyle style;
    double skewMidPoint; // 0 for a linear knob
    juce::Colour thumbColour;
    Popup popup;
};

struct NewProject2AudioProcessorEditor::StripToggleLook
{
    juce::Colour onColour;
    bool outlined; // transparent fill with a white outline while off

    // How the starting state is set: before the editor listens, so only the
    // binding hears of it; mute's is shown without telling anyone.
    juce::NotificationType startNotification;
};

namespace
{
using Editor = NewProject2AudioProcessorEditor;
using StripPart = Editor::StripPart;
using KnobRange = PluginParameters::Range;

constexpr int numTracks = Editor::numTracks;

//==============================================================================
// Knobs and faders. Each takes its parameter's range, with two deliberate
// exceptions.

/** The master knob moves in hundredths, although its parameter is continuous. */
constexpr KnobRange masterKnobRange { PluginParameters::levelRange.start, PluginParameters::levelRange.end, 0.01 };

/** Track 1's reverb knob reaches only a third of its parameter's range. */
constexpr KnobRange firstTrackReverbKnobRange { PluginParameters::revRange.start, 0.1, PluginParameters::revRange.interval };

using SliderStyle = Editor::StripKnobLook;
using PopupSuffix = SliderStyle::Popup;

const SliderStyle levelStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::blueviolet, PopupSuffix::masterVolume };
const SliderStyle volumeStyle { juce::Slider::LinearVertical, 0.0, juce::Colours::blueviolet, PopupSuffix::trackVolume };
const SliderStyle pitchStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::green, PopupSuffix::none };
const SliderStyle panStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::grey, PopupSuffix::none };
const SliderStyle filterStyle { juce::Slider::RotaryVerticalDrag, 1000.0, juce::Colours::yellowgreen, PopupSuffix::none };
const SliderStyle revStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::lightblue, PopupSuffix::none };

juce::String popupSuffixFor (PopupSuffix suffix, int track)
{
    switch (suffix)
    {
        case PopupSuffix::masterVolume:
            return " Volume ";
        case PopupSuffix::trackVolume:
            return track == 1 ? juce::String (" Volume") : " Volume" + juce::String (track);
        case PopupSuffix::none:
            break;
    }

    return {};
}

//==============================================================================
// Switches

using ToggleStyle = Editor::StripToggleLook;

const ToggleStyle muteStyle { juce::Colours::red, true, juce::dontSendNotification };
const ToggleStyle effectsStyle { juce::Colours::limegreen, true, juce::sendNotification };
const ToggleStyle filterOrReverbOnStyle { juce::Colours::red, false, juce::sendNotification };

void styleToggle (juce::TextButton& toggle, const ToggleStyle& entry)
{
    if (entry.outlined)
    {
        toggle.setButtonText ({});
        toggle.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
        toggle.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    }

    toggle.setColour (juce::TextButton::buttonOnColourId, entry.onColour);
    toggle.setClickingTogglesState (true);
}

//==============================================================================
// The strip's families, in the order their controls are added. A knob's or
// switch's ID word is the parameter table's, read through the field's prefix.
using Family = Editor::StripFamily;

constexpr Family knob (StripPart part, const char* idWord, const SliderStyle& look, juce::Slider (Editor::*knobs)[numTracks],
                       const KnobRange& range, RelaxedAtomic<float> (PluginParameters::*field)[numTracks])
{
    return { part, idWord, &look, nullptr, knobs, nullptr, nullptr, &range, field, nullptr, nullptr };
}

constexpr Family knob (StripPart part, const char* idWord, const SliderStyle& look, juce::Slider (Editor::*knobs)[numTracks],
                       const KnobRange& range, RelaxedAtomic<int> (PluginParameters::*field)[numTracks])
{
    return { part, idWord, &look, nullptr, knobs, nullptr, nullptr, &range, nullptr, field, nullptr };
}

constexpr Family toggle (StripPart part, const char* idWord, const ToggleStyle& look, juce::TextButton (Editor::*toggles)[numTracks],
                         RelaxedAtomic<bool> (PluginParameters::*field)[numTracks])
{
    return { part, idWord, nullptr, &look, nullptr, toggles, nullptr, nullptr, nullptr, nullptr, field };
}

constexpr Family processorButton (StripPart part, juce::TextButton (MultiOutSynth::*buttons)[numTracks])
{
    return { part, nullptr, nullptr, nullptr, nullptr, nullptr, buttons, nullptr, nullptr, nullptr, nullptr };
}

using P = PluginParameters;

// clang-format off
#define ORVANDEL_KNOB(part, prefix, look, knobs) knob (StripPart::part, P::prefix##IdWord, look, &Editor::knobs, P::prefix##Range, &P::prefix)
#define ORVANDEL_TOGGLE(part, prefix, look, toggles) toggle (StripPart::part, P::prefix##IdWord, look, &Editor::toggles, &P::prefix)
// clang-format on

constexpr std::array<Family, Editor::numStripParts> families { {
    ORVANDEL_KNOB (pitch, pit, pitchStyle, pitchSliders),
    ORVANDEL_KNOB (pan, pann, panStyle, panSliders),
    ORVANDEL_KNOB (highPass, high, filterStyle, highSliders),
    ORVANDEL_KNOB (lowPass, notch, filterStyle, notchSliders),
    ORVANDEL_KNOB (reverb, rev, revStyle, revSliders),
    ORVANDEL_KNOB (volume, vol, volumeStyle, volumeSliders),
    processorButton (StripPart::instrumentButton, &MultiOutSynth::instrumentButtons),
    ORVANDEL_TOGGLE (mute, ismu, muteStyle, muteButtons),
    ORVANDEL_TOGGLE (effects, eff, effectsStyle, fxButtons),
    ORVANDEL_TOGGLE (highPassOn, isHi, filterOrReverbOnStyle, hpfButtons),
    ORVANDEL_TOGGLE (lowPassOn, isNo, filterOrReverbOnStyle, lpfButtons),
    ORVANDEL_TOGGLE (reverbOn, isRev, filterOrReverbOnStyle, revOnButtons),
    processorButton (StripPart::noteButton, &MultiOutSynth::noteButtons),
} };

#undef ORVANDEL_KNOB
#undef ORVANDEL_TOGGLE

/** True when each strip part (the layout's, counted from 0) has one row, no
    more and no fewer: a part without a row would have no controls, and the
    array's spare element would stand in as a second volume row.
*/
constexpr bool everyStripPartHasOneRow()
{
    for (int part = 0; part < Editor::numStripParts; ++part)
    {
        int rows = 0;

        for (const auto& family : families)
            rows += (int) family.part == part ? 1 : 0;

        if (rows != 1)
            return false;
    }

    return true;
}

static_assert (everyStripPartHasOneRow(), "every strip part needs exactly one row in the strip table");

const Family& familyOf (StripPart part)
{
    for (const auto& family : families)
        if (family.part == part)
            return family;

    jassertfalse;
    return families.front();
}

const KnobRange& knobRangeFor (const Family& family, int track)
{
    return family.part == StripPart::reverb && track == 1 ? firstTrackReverbKnobRange : *family.range;
}

void hideUnlessFirst (juce::Component& control, int track)
{
    if (track != 1)
        control.setVisible (false);
}
} // namespace

//==============================================================================
const std::array<NewProject2AudioProcessorEditor::StripFamily, NewProject2AudioProcessorEditor::numStripParts>&
    NewProject2AudioProcessorEditor::stripFamilies()
{
    return families;
}

void NewProject2AudioProcessorEditor::addSliders()
{
    auto addSlider = [this] (juce::Slider& slider, const SliderStyle& entry, const KnobRange& range, int track, double startValue)
    {
        addAndMakeVisible (slider);
        slider.setSliderStyle (entry.style);

        // Replaces the range the binding installed; clamps the shown value
        // without telling the parameter.
        slider.setRange (range.start, range.end, range.interval);

        if (entry.skewMidPoint > 0.0)
            slider.setSkewFactorFromMidPoint (entry.skewMidPoint);

        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        if (entry.popup != PopupSuffix::none)
        {
            slider.setPopupDisplayEnabled (true, false, this, 2000);
            slider.setTextValueSuffix (popupSuffixFor (entry.popup, track));
        }

        slider.setColour (juce::Slider::thumbColourId, entry.thumbColour);

        // Equal to the bound parameter's value whenever the fields mirror their
        // parameters, in which case nothing is sent.
        slider.setValue (startValue, juce::sendNotificationAsync);
    };

    auto listenTo = [this] (juce::Slider& slider, SliderField field)
    {
        sliderFields[&slider] = field;
        slider.addListener (this);
    };

    auto addKnob = [&] (const StripFamily& family, int track)
    {
        const auto i = (size_t) track - 1;
        auto& slider = (this->*family.knobs)[i];
        const SliderField field { family.realField != nullptr ? &(parameters.*family.realField)[i] : nullptr,
                                  family.wholeField != nullptr ? &(parameters.*family.wholeField)[i] : nullptr };
        const auto startValue = field.real != nullptr ? (double) field.real->load() : (double) field.whole->load();

        addSlider (slider, *family.knobLook, knobRangeFor (family, track), track, startValue);
        listenTo (slider, field);
        hideUnlessFirst (slider, track);
    };

    for (auto family = families.begin(); family != families.end(); ++family)
    {
        if (family->knobs == nullptr)
            continue;

        // The master knob comes just before the faders.
        if (family->part == StripPart::volume)
        {
            addSlider (levelSlider, levelStyle, masterKnobRange, 1, parameters.level);
            listenTo (levelSlider, { &parameters.level, nullptr });
        }

        // A track's two filter knobs are added together.
        const auto next = std::next (family);
        const auto withNext = family->knobLook == &filterStyle && next != families.end() && next->knobLook == &filterStyle;

        for (int track = 1; track <= numTracks; ++track)
        {
            addKnob (*family, track);

            if (withNext)
                addKnob (*next, track);
        }

        if (withNext)
            family = next;
    }
}

void NewProject2AudioProcessorEditor::addStripToggles()
{
    for (const auto& family : families)
    {
        if (family.toggles == nullptr)
            continue;

        const auto& style = *family.toggleLook;

        for (int track = 1; track <= numTracks; ++track)
        {
            auto& toggle = (this->*family.toggles)[track - 1];
            auto& field = (parameters.*family.switchField)[track - 1];

            styleToggle (toggle, style);
            toggle.setToggleState (field, style.startNotification);
            addAndMakeVisible (toggle);
            toggleFields[&toggle] = &field;
            toggle.addListener (this);
            hideUnlessFirst (toggle, track);
        }
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::layOutStrips()
{
    for (const auto& placement : EditorLayout::stripPlacements)
        for (int track = 1; track <= numTracks; ++track)
            stripControl (placement.id, track).setBounds (placement.bounds.toRectangle());
}

juce::Component& NewProject2AudioProcessorEditor::stripControl (StripPart part, int track)
{
    jassert (Tracks::isTrack (track));
    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;
    const auto& family = familyOf (part);

    if (family.knobs != nullptr)
        return (this->*family.knobs)[index];

    if (family.toggles != nullptr)
        return (this->*family.toggles)[index];

    return (processorRef.*family.processorButtons)[index];
}

void NewProject2AudioProcessorEditor::showStrip (int track)
{
    // Mute comes last: the instrument button's text is brought up to date just before it.
    for (const auto& family : families)
        if (family.part != StripPart::mute)
            stripControl (family.part, track).setVisible (true);

    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;
    processorRef.instrumentButtons[index].setButtonText (processorRef.instrumentKeys[index]);

    stripControl (StripPart::mute, track).setVisible (true);
}

void NewProject2AudioProcessorEditor::setInvi()
{
    for (int track = 1; track <= numTracks; ++track)
        for (const auto& family : families)
            stripControl (family.part, track).setVisible (false);
}

//==============================================================================
void NewProject2AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto found = sliderFields.find (slider);

    if (found == sliderFields.end())
        return;

    const auto value = slider->getValue();
    const auto& field = found->second;

    if (field.whole != nullptr)
        *field.whole = (int) value; // truncated toward zero
    else
        *field.real = (float) value;
}

void NewProject2AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Pads, instrument, note and kit buttons are heard here too, but act only
    // through their click handlers.
    const auto found = toggleFields.find (button);

    if (found != toggleFields.end())
        *found->second = button->getToggleState();
}
