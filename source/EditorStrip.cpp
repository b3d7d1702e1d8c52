// The track strip: each track's knobs, fader and switches, all twenty strips
// in one place with only the selected track's shown, and the value handlers
// that write every control's value into its parameter's field.
#include "PluginEditor.h"

namespace
{
using Editor = NewProject2AudioProcessorEditor;
using StripPart = Editor::StripPart;
using KnobRange = PluginParameters::Range;

// Tracks run from 1 to numTracks here, and every per-track array is indexed by track - 1.
constexpr int numTracks = Editor::numTracks;

//==============================================================================
// Knobs and faders. Each takes its parameter's range, with two deliberate
// exceptions.

/** The master knob moves in hundredths, although its parameter is continuous. */
constexpr KnobRange masterKnobRange { PluginParameters::levelRange.start, PluginParameters::levelRange.end, 0.01 };

/** Track 1's reverb knob reaches only a third of its parameter's range. */
constexpr KnobRange firstTrackReverbKnobRange { PluginParameters::revRange.start, 0.1, PluginParameters::revRange.interval };

/** What a slider's value popup appends to the value's text. */
enum class PopupSuffix
{
    none,
    masterVolume, // " Volume ", with its trailing blank
    trackVolume   // " Volume", then the track number from track 2 on
};

// The look of one kind of strip slider. addSliders applies every field of one entry to each slider
// of that kind.
struct SliderStyle
{
    juce::Slider::SliderStyle style;
    double skewMidPoint; // 0 for a linear knob
    juce::Colour thumbColour;
    PopupSuffix popup;
};

const SliderStyle levelStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::blueviolet, PopupSuffix::masterVolume };
const SliderStyle volumeStyle { juce::Slider::LinearVertical, 0.0, juce::Colours::blueviolet, PopupSuffix::trackVolume };
const SliderStyle pitchStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::green, PopupSuffix::none };
const SliderStyle panStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::grey, PopupSuffix::none };
// Only the filter knobs are skewed: a knob at mid travel shows 1000, which gives the low end of
// the range more of the knob's travel.
const SliderStyle filterStyle { juce::Slider::RotaryVerticalDrag, 1000.0, juce::Colours::yellowgreen, PopupSuffix::none };
const SliderStyle revStyle { juce::Slider::RotaryVerticalDrag, 0.0, juce::Colours::lightblue, PopupSuffix::none };

// The track number is only used by the per-track volume popup. Track 1 gets " Volume" and track 7
// gets " Volume7", with no blank before the number. The master's suffix ignores the track.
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

    // Reached for PopupSuffix::none, which yields an empty suffix.
    return {};
}

//==============================================================================
// Switches

struct ToggleStyle
{
    juce::Colour onColour;
    bool outlined; // transparent fill with a white outline while off
};

// Mute and effects switches show no text and stay transparent while off. The filter and reverb
// switches keep their text and default fill, and turn red only when on.
const ToggleStyle muteStyle { juce::Colours::red, true };
const ToggleStyle effectsStyle { juce::Colours::limegreen, true };
const ToggleStyle filterOrReverbOnStyle { juce::Colours::red, false };

// Works on a switch that is not yet visible, before its state is set.
void styleToggle (juce::TextButton& toggle, const ToggleStyle& entry)
{
    if (entry.outlined)
    {
        toggle.setButtonText ({});
        toggle.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
        toggle.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    }

    toggle.setColour (juce::TextButton::buttonOnColourId, entry.onColour);
    // Each click flips the toggle state itself. buttonClicked then only copies the new state into
    // the field.
    toggle.setClickingTogglesState (true);
}

// Each control is added visible and then hidden unless it belongs to track 1, so track 1's strip
// is the one showing at first.
void hideUnlessFirst (juce::Component& control, int track)
{
    if (track != 1)
        control.setVisible (false);
}
} // namespace

//==============================================================================
void NewProject2AudioProcessorEditor::addSliders()
{
    // The start value is set last so that the slider constrains it to the knob range installed
    // just before.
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

    // One entry sets exactly one of the two pointers and leaves the other null. sliderValueChanged
    // writes through whole when it is set and through real otherwise.
    auto listenTo = [this] (juce::Slider& slider, SliderField field)
    {
        sliderFields[&slider] = field;
        slider.addListener (this);
    };

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        // The pitch field is read with load() and widened to double for the slider. The other
        // fields are passed to addSlider as they are.
        addSlider (pitchSliders[i], pitchStyle, PluginParameters::pitRange, track, (double) parameters.pit[i].load());
        listenTo (pitchSliders[i], { nullptr, &parameters.pit[i] });
        hideUnlessFirst (pitchSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (panSliders[i], panStyle, PluginParameters::pannRange, track, parameters.pann[i]);
        listenTo (panSliders[i], { &parameters.pann[i], nullptr });
        hideUnlessFirst (panSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (highSliders[i], filterStyle, PluginParameters::highRange, track, parameters.high[i]);
        listenTo (highSliders[i], { &parameters.high[i], nullptr });
        hideUnlessFirst (highSliders[i], track);

        addSlider (notchSliders[i], filterStyle, PluginParameters::notchRange, track, parameters.notch[i]);
        listenTo (notchSliders[i], { &parameters.notch[i], nullptr });
        hideUnlessFirst (notchSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        // Only track 1's reverb knob takes the narrower range. Tracks 2 to numTracks use the
        // parameter's full range.
        addSlider (revSliders[i], revStyle, track == 1 ? firstTrackReverbKnobRange : PluginParameters::revRange, track, parameters.rev[i]);
        listenTo (revSliders[i], { &parameters.rev[i], nullptr });
        hideUnlessFirst (revSliders[i], track);
    }

    // The master knob is not a strip part, so it is never hidden by hideUnlessFirst or setInvi.
    // Its track argument only matters for the popup suffix, and the master's suffix ignores it.
    addSlider (levelSlider, levelStyle, masterKnobRange, 1, parameters.level);
    listenTo (levelSlider, { &parameters.level, nullptr });

    // Volume faders are set up here and registered for listening in the next loop. The map ends up
    // the same as if both steps were done in one pass.
    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        addSlider (volumeSliders[i], volumeStyle, PluginParameters::volRange, track, parameters.vol[i]);
        hideUnlessFirst (volumeSliders[i], track);
    }

    for (int track = 1; track <= numTracks; ++track)
    {
        const auto i = (size_t) track - 1;
        listenTo (volumeSliders[i], { &parameters.vol[i], nullptr });
    }
}

void NewProject2AudioProcessorEditor::addStripToggles()
{
    // Each toggle gets its starting state before the editor listens, so only
    // its binding hears of it; mute's is shown without telling anyone.
    auto addToggle = [this] (juce::TextButton& toggle, const ToggleStyle& entry, RelaxedAtomic<bool>& field,
                             juce::NotificationType notification, int track)
    {
        // Styling comes before the state is set, so an outlined switch has its text cleared before
        // it is first shown.
        styleToggle (toggle, entry);
        toggle.setToggleState (field, notification);
        addAndMakeVisible (toggle);
        // Keyed by the button's address. buttonClicked looks the button up here to find the field
        // it writes.
        toggleFields[&toggle] = &field;
        toggle.addListener (this);
        hideUnlessFirst (toggle, track);
    };

    // Mute is the one switch whose starting state sends no notification at all.
    for (int track = 1; track <= numTracks; ++track)
        addToggle (muteButtons[track - 1], muteStyle, parameters.ismu[track - 1], juce::dontSendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (fxButtons[track - 1], effectsStyle, parameters.eff[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (hpfButtons[track - 1], filterOrReverbOnStyle, parameters.isHi[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (lpfButtons[track - 1], filterOrReverbOnStyle, parameters.isNo[track - 1], juce::sendNotification, track);

    for (int track = 1; track <= numTracks; ++track)
        addToggle (revOnButtons[track - 1], filterOrReverbOnStyle, parameters.isRev[track - 1], juce::sendNotification, track);
}

//==============================================================================
void NewProject2AudioProcessorEditor::layOutStrips()
{
    // Every track's control for a part gets the same bounds, so the twenty strips overlap exactly.
    // Only visibility decides which track's control is seen.
    for (const auto& placement : EditorLayout::stripPlacements)
        for (int track = 1; track <= numTracks; ++track)
            stripControl (placement.id, track).setBounds (placement.bounds.toRectangle());
}

// Returns the control for a part of one track, including the note and instrument buttons, which
// the processor owns.
juce::Component& NewProject2AudioProcessorEditor::stripControl (StripPart part, int track)
{
    jassert (track >= 1 && track <= numTracks);
    // Debug builds stop on an out-of-range track. Other builds clamp it instead: track 0 maps to
    // track 1 and track 25 maps to track numTracks.
    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;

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
            // Mute falls out of the switch to the return below. Any part value the switch does not
            // match also gets the mute button.
            break;
    }

    return muteButtons[index];
}

// Only turns this track's controls on. Another track's controls stay visible until setInvi hides
// them.
void NewProject2AudioProcessorEditor::showStrip (int track)
{
    // Parts are walked by their enum values from 0 to numStripParts - 1. Mute is skipped here and
    // shown last, after the instrument button's text is refreshed.
    for (int part = 0; part < numStripParts; ++part)
        if ((StripPart) part != StripPart::mute)
            stripControl ((StripPart) part, track).setVisible (true);

    // Uses the same clamp as stripControl, so the text lands on the instrument button that was
    // just shown.
    const auto index = (size_t) juce::jlimit (1, numTracks, track) - 1;
    // The instrument button's text is refreshed from the processor's key for that track each time
    // the strip is shown.
    processorRef.instrumentButtons[index].setButtonText (processorRef.instrumentKeys[index]);

    stripControl (StripPart::mute, track).setVisible (true);
}

void NewProject2AudioProcessorEditor::setInvi()
{
    // Hides all numStripParts controls of every track, including mute and the processor-owned
    // buttons. The master knob is not a strip part and stays visible.
    for (int track = 1; track <= numTracks; ++track)
        for (int part = 0; part < numStripParts; ++part)
            stripControl ((StripPart) part, track).setVisible (false);
}

//==============================================================================
void NewProject2AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto found = sliderFields.find (slider);

    // Sliders that were never registered through listenTo are ignored.
    if (found == sliderFields.end())
        return;

    // The slider has already kept this value within its own range and interval. For track 1's
    // reverb, that means at most 0.1.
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

    // The button has already flipped its state by the time listeners hear the click, so the field
    // gets the new state. Buttons missing from toggleFields change nothing here.
    if (found != toggleFields.end())
        *found->second = button->getToggleState();
}
