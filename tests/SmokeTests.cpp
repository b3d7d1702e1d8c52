/*
 * Checks that a new processor's parameter tree is tagged with the product name.
 */
#include "engine/Main.h"
#include <gtest/gtest.h>

TEST (Smoke, ProcessorStateCarriesTheProductName)
{
    MultiOutSynth synth;
    EXPECT_EQ (synth.valueTreeState.state.getType().toString(), juce::String (JucePlugin_Name));
}
