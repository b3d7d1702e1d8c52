#include "Main.h"

MultiOutSynth::MultiOutSynth()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output #1", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager),
      parameters (valueTreeState)
{
    parameters.createAllParameters();
    valueTreeState.state = juce::ValueTree (juce::Identifier (JucePlugin_Name));
}

MultiOutSynth::~MultiOutSynth() = default;

const juce::String MultiOutSynth::getName() const { return "Voruv Aru Zidir AvavEr"; }
void MultiOutSynth::prepareToPlay (double, int) {}
void MultiOutSynth::releaseResources() {}

void MultiOutSynth::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    buffer.clear();
    midiMessages.clear();
}

double MultiOutSynth::getTailLengthSeconds() const { return 0.0; }
bool MultiOutSynth::acceptsMidi() const { return true; }
bool MultiOutSynth::producesMidi() const { return false; }
juce::AudioProcessorEditor* MultiOutSynth::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool MultiOutSynth::hasEditor() const { return true; }
int MultiOutSynth::getNumPrograms() { return 1; }
int MultiOutSynth::getCurrentProgram() { return 0; }
void MultiOutSynth::setCurrentProgram (int) {}
const juce::String MultiOutSynth::getProgramName (int) { return {}; }
void MultiOutSynth::changeProgramName (int, const juce::String&) {}
void MultiOutSynth::getStateInformation (juce::MemoryBlock&) {}
void MultiOutSynth::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MultiOutSynth();
}
