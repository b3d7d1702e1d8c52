// The processor shell: building everything the engine owns, in order, its
// fixed answers to the host, and the plug-in entry point.
#include "engine/Main.h"

namespace
{
constexpr int voicesPerTrack = 3;
constexpr int maxOutputBuses = 16;

constexpr int keyboardLowestNote = 24;
constexpr int keyboardHighestNote = 83;
constexpr int keyboardBaseOctave = 3;
constexpr int keyboardWidth = 850;
constexpr int keyboardHeight = 70;

// Room for far more events than one block carries in practice; the audio
// thread only grows these buffers beyond that.
constexpr size_t midiReserveBytes = 32768;

template <size_t... index>
std::array<juce::ShapeButton, MultiOutSynth::numTracks> makePads (std::index_sequence<index...>)
{
    return { { juce::ShapeButton ("drum" + juce::String ((int) index + 1),
                                  juce::Colours::transparentBlack,
                                  juce::Colours::blue,
                                  juce::Colours::grey)... } };
}
} // namespace

//==============================================================================
MultiOutSynth::MultiOutSynth()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output #1", juce::AudioChannelSet::stereo(), true))
    , padButtons (makePads (std::make_index_sequence<numTracks>()))
    , valueTreeState (*this, &undoManager)
    , parameters (valueTreeState)
    , keyboardComponent (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    fillNoteTables();

    mappedMidi.ensureSize (midiReserveBytes);
    rangeMidi.ensureSize (midiReserveBytes);
    trackMidi.ensureSize (midiReserveBytes);

    formatManager.registerBasicFormats();

    addAndMakeVisible (keyboardComponent);
    keyboardComponent.setAvailableRange (keyboardLowestNote, keyboardHighestNote);
    keyboardComponent.setKeyPressBaseOctave (keyboardBaseOctave);
    keyboardComponent.setSize (keyboardWidth, keyboardHeight);

    parameters.createAllParameters();

    // Added after the parameters' own listeners, so called before them.
    for (int index = 0; index < numTracks; ++index)
    {
        pitchListeners[index].owner = this;
        pitchListeners[index].index = index;
        valueTreeState.addParameterListener (PluginParameters::pitIdWord + juce::String (index + 1), &pitchListeners[index]);
    }

    // Only now that the parameters exist does the new tree get one "PARAM"
    // child per parameter; its type is the root tag of the saved state.
    valueTreeState.state = juce::ValueTree (juce::Identifier (JucePlugin_Name));

    keyboardState.addListener (this);

    reverbParameters.roomSize = 0.8f;
    reverbParameters.damping = 1.0f;
    reverbParameters.dryLevel = 0.7f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;

    buildMenus();
    openSettingsStore();

    if (instrumentKeys[0].isEmpty())
        applyDefaultKit();
    else
        trackPlay();

    // No audio runs yet: the sounds just built go straight in.
    installHandedOverSounds();
    retiredSounds.releaseUnplayed();

    for (auto& synth : synths)
        for (int voice = 0; voice < voicesPerTrack; ++voice)
            synth.addVoice (new juce::SamplerVoice());
}

MultiOutSynth::~MultiOutSynth() = default;

//==============================================================================
const juce::String MultiOutSynth::getName() const { return "Voruv Aru Zidir AvavEr"; }

bool MultiOutSynth::canAddBus (bool isInput) const
{
    return ! isInput && getBusCount (false) < maxOutputBuses;
}

bool MultiOutSynth::canRemoveBus (bool isInput) const
{
    return ! isInput && getBusCount (false) >= 2;
}

double MultiOutSynth::getTailLengthSeconds() const { return 0.0; }
bool MultiOutSynth::acceptsMidi() const { return true; }
bool MultiOutSynth::producesMidi() const { return false; }

bool MultiOutSynth::hasEditor() const { return true; }

int MultiOutSynth::getNumPrograms() { return 1; }
int MultiOutSynth::getCurrentProgram() { return 0; }
void MultiOutSynth::setCurrentProgram (int) {}
const juce::String MultiOutSynth::getProgramName (int) { return {}; }
void MultiOutSynth::changeProgramName (int, const juce::String&) {}

void MultiOutSynth::releaseResources() {}

void MultiOutSynth::updateTrackProperties (const TrackProperties& trackProperties)
{
#if ORVANDEL_TESSIVOX
    trackNameLabel.setText (trackProperties.name, juce::sendNotification);
#else
    juce::ignoreUnused (trackProperties);
#endif
}

void MultiOutSynth::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}
void MultiOutSynth::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MultiOutSynth();
}
