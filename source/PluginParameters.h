#pragma once

#include <JuceHeader.h>

// Placeholder: replaced by the parameter model.
class PluginParameters
{
public:
    explicit PluginParameters (juce::AudioProcessorValueTreeState& tree) : valueTreeState (&tree) {}
    void createAllParameters() {}

    juce::AudioProcessorValueTreeState* valueTreeState;
};
