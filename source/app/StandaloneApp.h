#pragma once

#include <JuceHeader.h>

#include <functional>

//==============================================================================
// The pieces our standalone application adds to JUCE's: the app itself lives
// in StandaloneApp.cpp and builds the same window JUCE's would.

/** Gets the wrapper's settings file ready before the wrapper reads it: removes
    what interrupted writes left behind, moves a file that cannot be read
    safely aside, and keeps a copy of one whose saved state cannot be restored
    (the state is then dropped, so that the app starts from its defaults).
    Opens the settings; returns what the user must be told.
*/
juce::StringArray prepareWrapperSettings (juce::ApplicationProperties& properties);

//==============================================================================
/** Writes the processor state into the wrapper's settings file a few seconds
    after it changes (a knob, a kit, an instrument, a note), so that a crash
    loses at most those seconds; the wrapper itself writes it only at a clean
    quit. A write that fails is told to the user once, until one succeeds.
*/
class StateKeeper : private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 2000;

    StateKeeper (juce::PropertiesFile& wrapperSettings, std::function<juce::AudioProcessor*()> currentProcessor);
    ~StateKeeper() override;

    /** Takes the current state as the one the file holds (the one just restored). */
    void rememberCurrentState();

    /** Writes the state when it differs from the one last written or remembered. */
    void writeIfChanged();

private:
    void timerCallback() override { writeIfChanged(); }
    juce::MemoryBlock currentState (juce::AudioProcessor&) const;

    juce::PropertiesFile& settings;
    std::function<juce::AudioProcessor*()> getProcessor;
    juce::AudioProcessor* lastProcessor = nullptr;
    juce::MemoryBlock lastState;
    bool failureTold = false;

    JUCE_DECLARE_NON_COPYABLE (StateKeeper)
};
