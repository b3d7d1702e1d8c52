/*
 * Tests the listeners of PluginParameters, which store each parameter change in a RelaxedAtomic
 * field that the audio engine reads by name. It covers the conversion each listener kind applies,
 * the initial field values, and that every parameter writes only its own field. It also checks
 * that listeners run only when a value changes, apart from the first change. A state restored
 * through replaceState must reach every field, matching IDs exactly and putting absent parameters
 * back to their defaults.
 */
#include "support/ParameterFixture.h"

#include <limits>

using namespace parameter_tests;

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

/** A legal value away from the default for every parameter, different for
    each track of a continuous family: near the top of each range.
*/
float restoredValueFor (juce::RangedAudioParameter& p, int index)
{
    const auto& range = p.getNormalisableRange();
    // Index 0 is the single level parameter. The other indices fall into families of numTracks
    // each, so indices 1 and numTracks + 1 both map to track 1.
    const auto track = index == 0 ? 1 : (index - 1) % numTracks + 1;
    // Track 1 gets the top of the range, and each later track moves down a hundredth of the span.
    // Snapping keeps the value legal, so a stepped range may round it back.
    return range.snapToLegalValue (range.end - (float) (track - 1) * (range.end - range.start) / 100.0f);
}

juce::ValueTree stateWith (const std::vector<std::pair<juce::String, float>>& values)
{
    juce::ValueTree state (ParameterTreeProcessor::stateType);

    for (const auto& [id, value] : values)
        state.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);

    return state;
}
} // namespace

//==============================================================================
TEST (ParameterListeners, EachListenerStoresItsConversionOfTheValue)
{
    struct BoolCase
    {
        float value;
        bool stored;
    };
    // NaN is stored as false here, unlike onOffToText, which shows NaN as "on".
    const BoolCase boolCases[] = { { 0.0f, false }, { 0.49f, false }, { 0.5f, true }, { 1.0f, true }, { notANumber, false } };

    for (const auto& c : boolCases)
    {
        // The field starts at the opposite of the expected result, so a missing write fails the
        // check.
        RelaxedAtomic<bool> field { ! c.stored };
        PluginParameters::BoolListener listener (field);
        listener.parameterChanged ("any", c.value);
        EXPECT_EQ (field.load(), c.stored) << c.value;
    }

    struct IntCase
    {
        float value;
        int stored;
    };
    const IntCase intCases[] = {
        { 2.7f, 2 },
        { -2.7f, -2 },
        { 6.0f, 6 },
        { -6.0f, -6 },
        { -0.5f, 0 },
        { notANumber, 0 },
        { 1.0e10f, std::numeric_limits<int>::max() },
        { -1.0e10f, std::numeric_limits<int>::min() },
    };

    for (const auto& c : intCases)
    {
        // 99 matches none of the expected results, so a listener that never writes is caught.
        RelaxedAtomic<int> field { 99 };
        PluginParameters::IntegerListener listener (field);
        listener.parameterChanged ("any", c.value);
        EXPECT_EQ (field.load(), c.stored) << c.value;
    }

    RelaxedAtomic<float> field { 0.0f };
    PluginParameters::FloatListener unscaled (field);
    EXPECT_EQ (unscaled.scale, 1.0f);
    unscaled.parameterChanged ("any", 0.123456789f);
    EXPECT_EQ (field.load(), 0.123456789f);

    PluginParameters::FloatListener doubling (field, 2.0f);
    doubling.parameterChanged ("any", 0.3f);
    EXPECT_EQ (field.load(), 0.3f * 2.0f);
    EXPECT_EQ (doubling.target, &field);
}

TEST (ParameterListeners, FieldsStartAtTheirInitialValuesBeforeAnyParameterExists)
{
    ParameterTreeProcessor processor;
    PluginParameters fresh (processor.valueTreeState);

    EXPECT_EQ (fresh.valueTreeState, &processor.valueTreeState);
    // These initial values are the parameters' defaults seen in the other tests, such as 0.75 for
    // level and 0.8 for volume.
    EXPECT_EQ (fresh.level.load(), 0.75f);

    for (size_t t = 0; t < (size_t) numTracks; ++t)
    {
        EXPECT_FALSE (fresh.ismu[t].load());
        EXPECT_EQ (fresh.vol[t].load(), 0.8f);
        EXPECT_FALSE (fresh.isHi[t].load());
        EXPECT_FALSE (fresh.isNo[t].load());
        EXPECT_FALSE (fresh.isRev[t].load());
        EXPECT_EQ (fresh.pit[t].load(), 0);
        EXPECT_EQ (fresh.pann[t].load(), 0.5f);
        EXPECT_EQ (fresh.high[t].load(), 50.0f);
        EXPECT_EQ (fresh.notch[t].load(), 10.0f);
        EXPECT_EQ (fresh.rev[t].load(), 0.0f);
        EXPECT_FALSE (fresh.eff[t].load());
    }
}

TEST (ParameterListeners, EachParameterChangesOnlyItsOwnField)
{
    ParameterTreeProcessor processor;

    for (int i = 0; i < numParameters; ++i)
    {
        auto& p = processor.parameterAt (i);
        const auto defaultValue = ParameterTreeProcessor::valueOf (p);
        const auto newValue = restoredValueFor (p, i);
        // Without a different value the change would be invisible and the check would pass
        // vacuously.
        ASSERT_NE (newValue, defaultValue) << i;

        const auto before = allFieldValues (processor.parameters);
        p.setValueNotifyingHost (p.convertTo0to1 (newValue));
        const auto after = allFieldValues (processor.parameters);

        for (int j = 0; j < numParameters; ++j)
        {
            if (j == i)
                EXPECT_FLOAT_EQ (after[(size_t) j], newValue) << "parameter " << i;
            else
                EXPECT_EQ (after[(size_t) j], before[(size_t) j]) << "parameter " << i << " touched field " << j;
        }

        // Restoring the default leaves the next iteration's snapshot at defaults and checks that
        // the listener also runs on the way back.
        p.setValueNotifyingHost (p.getDefaultValue());
        EXPECT_FLOAT_EQ (fieldValue (processor.parameters, i), defaultValue) << "parameter " << i;
    }

    // A few by name, as the audio engine reads them.
    processor.set ("pitch7", -4.0f);
    processor.set ("rev20", 0.25f);
    processor.set ("ismu1", 1.0f);
    // A 1-based ID maps to a 0-based index: "pitch7" writes pit[6].
    EXPECT_EQ (processor.parameters.pit[6].load(), -4);
    EXPECT_FLOAT_EQ (processor.parameters.rev[19].load(), 0.25f);
    EXPECT_TRUE (processor.parameters.ismu[0].load());
}

TEST (ParameterListeners, AreCalledOnlyWhenTheValueChangesExceptTheFirstTime)
{
    ParameterTreeProcessor processor ({}, false);
    auto& fields = processor.parameters;

    // The first change reaches the field even when it keeps the default.
    fields.vol[2] = 0.1f;
    // 0.8 is the default, yet the field, overwritten with 0.1, still receives it.
    processor.set ("vol3", 0.8f);
    EXPECT_FLOAT_EQ (fields.vol[2].load(), 0.8f);

    processor.set ("vol3", 0.5f);
    EXPECT_FLOAT_EQ (fields.vol[2].load(), 0.5f);

    // Setting the same value again does not call the listener.
    fields.vol[2] = 0.1f;
    // The value is unchanged, so the 0.1 written straight to the field survives.
    processor.set ("vol3", 0.5f);
    EXPECT_EQ (fields.vol[2].load(), 0.1f);

    processor.set ("vol3", 0.6f);
    EXPECT_FLOAT_EQ (fields.vol[2].load(), 0.6f);
}

TEST (ParameterListeners, ARestoredStateReachesEveryFieldWithoutAnEditor)
{
    ParameterTreeProcessor processor;
    std::vector<std::pair<juce::String, float>> values;
    std::vector<float> expected;

    for (int i = 0; i < numParameters; ++i)
    {
        auto& p = processor.parameterAt (i);
        values.emplace_back (p.paramID, restoredValueFor (p, i));
        expected.push_back (values.back().second);
    }

    // The state travels as XML, as in a saved processor state.
    const auto xml = stateWith (values).createXml();
    ASSERT_NE (xml, nullptr);
    // Going through XML means every value returns from a text attribute.
    processor.valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));

    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (fieldValue (processor.parameters, i), expected[(size_t) i]) << "parameter " << i;

    // Level and track 1 sit at the top of their ranges.
    EXPECT_FLOAT_EQ (processor.parameters.level.load(), 1.5f);
    EXPECT_EQ (processor.parameters.pit[0].load(), 6);
    EXPECT_TRUE (processor.parameters.ismu[19].load());
}

TEST (ParameterListeners, ARestoredStateSetsParametersByExactIdAndResetsTheMissingOnes)
{
    ParameterTreeProcessor processor;
    processor.set ("vol1", 0.3f);
    processor.set ("hpf2", 1.0f);
    processor.set ("level", 0.5f);

    // "Level" and "VOL1" are other IDs: they set nothing, so both go back to their defaults.
    processor.valueTreeState.replaceState (stateWith ({ { "pan1", 0.25f }, { "Level", 1.4f }, { "VOL1", 0.1f }, { "pitch21", 3.0f } }));

    // IDs match case-sensitively and "pitch21" names no parameter, so only pan1 is set. Level,
    // vol1 and hpf2 fall back to their defaults.
    EXPECT_FLOAT_EQ (processor.parameters.pann[0].load(), 0.25f);
    EXPECT_FLOAT_EQ (processor.parameters.level.load(), 0.75f);
    EXPECT_FLOAT_EQ (processor.parameters.vol[0].load(), 0.8f);
    EXPECT_FALSE (processor.parameters.isHi[1].load());
    EXPECT_EQ (processor.parameters.pit[0].load(), 0);
}
