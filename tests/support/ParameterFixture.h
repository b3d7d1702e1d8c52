#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "parameters/PluginParameters.h"
#include "support/Parameters.h"

#include <array>
#include <functional>
#include <utility>

namespace parameter_tests
{
constexpr int numParameters = 221;
constexpr int numTracks = 20;

/** A processor that owns nothing but a parameter tree and the parameter model,
    built in the same order as the instrument's processor.
*/
class ParameterTreeProcessor : public juce::AudioProcessor
{
public:
    using FieldEdit = std::function<void (PluginParameters&)>;

    /** editBeforeCreation runs between constructing the model and creating the
        parameters, as if the processor had changed a field there. Giving the
        state its type links the parameters to it, which already delivers each
        parameter's value to its listener once.
    */
    explicit ParameterTreeProcessor (const FieldEdit& editBeforeCreation = {}, bool giveStateItsType = true)
        : valueTreeState (*this, &undoManager)
        , parameters (valueTreeState)
    {
        if (editBeforeCreation)
            editBeforeCreation (parameters);

        parameters.createAllParameters();

        if (giveStateItsType)
            valueTreeState.state = juce::ValueTree (stateType);
    }

    static inline const juce::Identifier stateType { "ParameterTest" };

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = valueTreeState.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    juce::RangedAudioParameter& parameterAt (int index)
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]);
    }

    /** Changes a parameter the way a host or a restored value does: through the tree. */
    void set (const juce::String& id, float value) { support::setParameter (valueTreeState, id, value); }

    float valueOf (const juce::String& id) { return valueOf (parameter (id)); }

    static float valueOf (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

    const juce::String getName() const override { return "ParameterTree"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState valueTreeState;
    juce::UndoManager undoManager;
    PluginParameters parameters;
};

//==============================================================================
/** The value field that mirrors the parameter at a processor index, as a float
    (switches 0 or 1). Written from the order in which the parameters are
    created (the master volume, then twenty of each family as attachControls
    takes them), independently of the model's own tables.
*/
inline float fieldValue (PluginParameters& p, int index)
{
    if (index == 0)
        return p.level;

    const auto track = (size_t) ((index - 1) % numTracks);
    const auto asFloat = [] (bool b)
    { return b ? 1.0f : 0.0f; };

    switch ((index - 1) / numTracks)
    {
        case 0:
            return (float) p.pit[track];
        case 1:
            return p.pann[track];
        case 2:
            return p.high[track];
        case 3:
            return p.notch[track];
        case 4:
            return p.rev[track];
        case 5:
            return asFloat (p.eff[track]);
        case 6:
            return asFloat (p.isHi[track]);
        case 7:
            return asFloat (p.isNo[track]);
        case 8:
            return asFloat (p.isRev[track]);
        case 9:
            return p.vol[track];
        case 10:
            return asFloat (p.ismu[track]);
        default:
            break;
    }

    ADD_FAILURE() << "no field for parameter index " << index;
    return 0.0f;
}

inline std::array<float, numParameters> allFieldValues (PluginParameters& p)
{
    std::array<float, numParameters> values {};

    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = fieldValue (p, i);

    return values;
}

//==============================================================================
/** Positions 102-181 and 202-221 (counted from 1) take toggle buttons. */
constexpr bool isButtonPosition (size_t position)
{
    return (position >= 101 && position < 181) || position >= 201;
}

constexpr size_t kindIndexOf (size_t position)
{
    size_t sameKindBefore = 0;

    for (size_t i = 0; i < position; ++i)
        if (isButtonPosition (i) == isButtonPosition (position))
            ++sameKindBefore;

    return sameKindBefore;
}

/** The 121 sliders and 100 toggle buttons of an editor, handed over in the
    order attachControls expects.
*/
struct EditorControls
{
    std::array<juce::Slider, 121> sliders;
    std::array<juce::TextButton, 100> buttons;

    juce::Slider& sliderFor (int parameterIndex)
    {
        EXPECT_FALSE (isButtonPosition ((size_t) parameterIndex));
        return sliders[kindIndexOf ((size_t) parameterIndex)];
    }

    juce::TextButton& buttonFor (int parameterIndex)
    {
        EXPECT_TRUE (isButtonPosition ((size_t) parameterIndex));
        return buttons[kindIndexOf ((size_t) parameterIndex)];
    }

    void attachTo (PluginParameters& parameters)
    {
        attach (parameters, std::make_index_sequence<numParameters>());
    }

private:
    template <size_t position>
    auto& control()
    {
        if constexpr (isButtonPosition (position))
            return buttons[kindIndexOf (position)];
        else
            return sliders[kindIndexOf (position)];
    }

    template <size_t... positions>
    void attach (PluginParameters& parameters, std::index_sequence<positions...>)
    {
        parameters.attachControls (control<positions>()...);
    }
};
} // namespace parameter_tests
