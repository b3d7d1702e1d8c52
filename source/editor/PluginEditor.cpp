// The editor's frame: building the window (the processor's createEditor too)
// and tearing it down, its picture, the layout pass, the captions and the
// processor's name labels, and the notices.
#include "editor/PluginEditor.h"

#include "data/Images.h"

#include <utility>

namespace
{
using Editor = NewProject2AudioProcessorEditor;

constexpr int numTracks = Editor::numTracks;

/** Hands every bindable control to the parameters in their fixed order. */
template <size_t... index>
void attachInParameterOrder (Editor& e, std::index_sequence<index...>)
{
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

/** The editor's caption labels, each with its place in the layout, in the
    order they are added; later ones lie in front.
*/
const std::pair<juce::Label Editor::*, EditorLayout::CaptionId> captionLabels[] = {
    { &Editor::instrumentCaption, EditorLayout::CaptionId::instrument },
    { &Editor::trackNumberLabel, EditorLayout::CaptionId::trackNumber },
    { &Editor::trackNameCaption, EditorLayout::CaptionId::trackName },
    { &Editor::drumKitCaption, EditorLayout::CaptionId::drumKit },
    { &Editor::hpfCaption, EditorLayout::CaptionId::hpf },
    { &Editor::lpfCaption, EditorLayout::CaptionId::lpf },
    { &Editor::revCaption, EditorLayout::CaptionId::rev },
    { &Editor::pitchCaption, EditorLayout::CaptionId::pitch },
    { &Editor::keyCaption, EditorLayout::CaptionId::key },
    { &Editor::nameCaption, EditorLayout::CaptionId::name },
    { &Editor::panCaption, EditorLayout::CaptionId::pan },
    { &Editor::volCaption, EditorLayout::CaptionId::vol },
    { &Editor::muteCaption, EditorLayout::CaptionId::mute },
    { &Editor::masterCaption, EditorLayout::CaptionId::master },
    { &Editor::drumKitsCaption, EditorLayout::CaptionId::drumKits },
    { &Editor::fxCaption, EditorLayout::CaptionId::fx },
};
} // namespace

//==============================================================================
// The processor's editor is made here, so that no file of the engine depends
// on the window.
juce::AudioProcessorEditor* MultiOutSynth::createEditor() { return new NewProject2AudioProcessorEditor (*this); }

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

    addAndMakeVisible (processorRef.keyboardComponent);
    addCaptionsAndNameLabels();
    addPadsAndLabels();
    addSliders();
    addInstrumentButtons();
    addStripToggles();
    addNoteButtons();
    addKitColumn();

    processorRef.notices.addListener (this);
    noticesChanged();
}

NewProject2AudioProcessorEditor::~NewProject2AudioProcessorEditor()
{
    processorRef.notices.removeListener (this);

    // Bindings first, while every control still exists.
    parameters.detachControls();
    stopListening();
    releaseProcessorWidgets();
}

void NewProject2AudioProcessorEditor::bindControls()
{
    attachInParameterOrder (*this, std::make_index_sequence<numTracks>());
}

//==============================================================================
void NewProject2AudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the top of the picture shows; the editor never fills its background.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, 0, 0, editorWidth, editorHeight, 0, 0, editorWidth, editorHeight);
}

void NewProject2AudioProcessorEditor::resized()
{
    layOutFixedControls();
    layOutStrips();
    layOutPadsAndLabels();
    showStrip (1);
}

void NewProject2AudioProcessorEditor::layOutFixedControls()
{
    for (const auto& [label, id] : captionLabels)
        (this->*label).setBounds (EditorLayout::caption (id).bounds.toRectangle());

    processorRef.trackNameLabel.setBounds (EditorLayout::trackNameLabel.toRectangle());
    processorRef.kitNameLabel.setBounds (EditorLayout::kitNameLabel.toRectangle());
    processorRef.kitNameEditor.setBounds (EditorLayout::kitNameEditor.toRectangle());
    processorRef.keyboardComponent.setBounds (EditorLayout::keyboard.toRectangle());

    for (const auto& entry : EditorLayout::kitButtons())
        kitButtonFor (entry.id).setBounds (entry.bounds.toRectangle());

    levelSlider.setBounds (EditorLayout::masterKnob.toRectangle());
    noticeBanner.setBounds (EditorLayout::noticeBanner.toRectangle());
}

//==============================================================================
void NewProject2AudioProcessorEditor::addCaptionsAndNameLabels()
{
    // The editor always opens on track 1's strip, so the selection starts there
    // too; otherwise a reopened editor would name one track and show another.
    processorRef.selectedTrack = 1;

    for (const auto& [member, id] : captionLabels)
    {
        const auto& entry = EditorLayout::caption (id);
        auto& label = this->*member;
        addAndMakeVisible (label);
        label.setFont (juce::Font (entry.fontHeight));
        label.setText (entry.text != nullptr ? juce::String (entry.text) : juce::String (processorRef.selectedTrack),
                       juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, entry.colour);

        if (entry.centred)
            label.setJustificationType (juce::Justification::centred);
    }

    auto& trackName = processorRef.trackNameLabel;
    trackName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    trackName.setColour (juce::Label::textColourId, juce::Colours::wheat);
    trackName.setJustificationType (juce::Justification::centred);
    trackName.setFont (juce::Font (EditorLayout::trackNameFontHeight));
    addAndMakeVisible (trackName);

    auto& kitName = processorRef.kitNameLabel;
    kitName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    kitName.setAlpha (EditorLayout::kitNameAlpha);
    kitName.setColour (juce::Label::textColourId, juce::Colours::white);
    kitName.setJustificationType (juce::Justification::centred);
    kitName.setFont (juce::Font (EditorLayout::kitNameFontHeight));
    addAndMakeVisible (kitName);
}

//==============================================================================
void NewProject2AudioProcessorEditor::stopListening()
{
    auto& p = processorRef;
    auto stopHearing = [this] (juce::Button& button)
    { button.removeListener (this); };

    for (int i = 0; i < numTracks; ++i)
    {
        stopHearing (p.padButtons[(size_t) i]);

        for (const auto& family : stripFamilies())
        {
            if (family.knobs != nullptr)
                (this->*family.knobs)[i].removeListener (this);
            else if (family.toggles != nullptr)
                stopHearing ((this->*family.toggles)[i]);
            else
                stopHearing ((p.*family.processorButtons)[i]);
        }
    }

    for (const auto& entry : EditorLayout::kitButtons())
        stopHearing (kitButtonFor (entry.id));

    levelSlider.removeListener (this);
}

void NewProject2AudioProcessorEditor::releaseProcessorWidgets()
{
    // The processor's buttons outlive this editor; a handler left on them
    // would point at a destroyed editor until the next one replaces it.
    auto& p = processorRef;

    for (int i = 0; i < numTracks; ++i)
    {
        p.padButtons[(size_t) i].onClick = nullptr;

        for (const auto& family : stripFamilies())
            if (family.processorButtons != nullptr)
                (p.*family.processorButtons)[i].onClick = nullptr;
    }
}

//==============================================================================
void NewProject2AudioProcessorEditor::noticesChanged()
{
    // Added on first use, in front of everything, so that a window with
    // nothing to tell has exactly the children it always had.
    if (! processorRef.notices.getWaiting().isEmpty() && noticeBanner.getParentComponent() != this)
    {
        addChildComponent (noticeBanner);
        noticeBanner.update();
    }
}
