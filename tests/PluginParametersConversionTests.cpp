/*
 * Tests the conversions between parameter values and their texts. It checks the static helpers of
 * PluginParameters that write floats, integers and on/off values as text and read text back, then
 * the same conversions through the parameters of a ParameterTreeProcessor fixture, where each
 * range also clamps and snaps. The local helpers pass through the parameter's normalised 0..1
 * value in both directions, so each such check covers the range mapping as well as the text
 * function. Each test is a table of inputs with expected results, and it prints the input when a
 * check fails.
 */
#include "support/ParameterFixture.h"

#include <cmath>
#include <limits>

using namespace parameter_tests;

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto intMin = std::numeric_limits<int>::min();

struct ValueToText
{
    float value;
    const char* text;
};

struct TextToValue
{
    const char* text;
    float value;
};

/** "0", "0.05", "0.35", "0.5" or "1" for a number of hundredths from 0 to 100. */
juce::String shortDecimal (int hundredths)
{
    // Whole numbers of units print without a point: 0 gives "0" and 100 gives "1".
    if (hundredths % 100 == 0)
        return juce::String (hundredths / 100);

    // Padding keeps the leading zero of 5 as "05", and the loop below strips trailing zeros, so 50
    // gives "50", then "5", then "0.5", while 35 stays "0.35".
    auto digits = juce::String (hundredths % 100).paddedLeft ('0', 2);

    while (digits.endsWithChar ('0'))
        digits = digits.dropLastCharacters (1);

    return "0." + digits;
}

juce::String textOf (juce::RangedAudioParameter& p, float value)
{
    return p.getText (p.convertTo0to1 (value), 0);
}

float valueForText (juce::RangedAudioParameter& p, const juce::String& text)
{
    // RangedAudioParameter::convertFrom0to1 snaps to the range's legal values, so the result is
    // clamped and snapped as well as parsed.
    return p.convertFrom0to1 (p.getValueForText (text));
}
} // namespace

//==============================================================================
TEST (ValueTextConversions, FloatToTextWritesSixSignificantDigits)
{
    const ValueToText cases[] = {
        { 0.0f, "0" },
        { 0.05f, "0.05" },
        { 0.75f, "0.75" },
        { 0.8f, "0.8" },
        { 1.5f, "1.5" },
        { 50.0f, "50" },
        { 22000.0f, "22000" },
        { 1234.5678f, "1234.57" },
        { 12345.678f, "12345.7" },
        { 15000.25f, "15000.2" },
        { 1.0f / 3.0f, "0.333333" },
        { 0.0001f, "0.0001" },
        { 0.00001f, "1e-05" },
        { 1000000.0f, "1e+06" },
        { -0.5f, "-0.5" },
        { -0.0f, "-0" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PluginParameters::floatToText (c.value), c.text) << c.text;
        // Besides the fixed text, floatToText must agree with juce::String's own float constructor
        // for every case.
        EXPECT_EQ (PluginParameters::floatToText (c.value), juce::String (c.value)) << c.text;
    }
}

TEST (ValueTextConversions, IntToTextTruncatesTowardZeroAndNeverOverflows)
{
    // 2147483520 is the largest float below 2^31, so it must convert exactly rather than clamp.
    const ValueToText cases[] = {
        { 6.0f, "6" },
        { -6.0f, "-6" },
        { 2.9f, "2" },
        { -2.9f, "-2" },
        { -0.5f, "0" },
        { 0.0f, "0" },
        { notANumber, "0" },
        { -notANumber, "0" },
        { 3.0e9f, "2147483647" },
        { infinity, "2147483647" },
        { -3.0e9f, "-2147483648" },
        { -infinity, "-2147483648" },
        { 2147483520.0f, "2147483520" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginParameters::intToText (c.value), c.text) << c.value;

    // 2147483648.0f is exactly 2^31, one above the largest int, so it must clamp to intMax rather
    // than overflow; the negative value is exactly intMin.
    EXPECT_EQ (PluginParameters::truncateToInt (2147483648.0f), intMax);
    EXPECT_EQ (PluginParameters::truncateToInt (-2147483648.0f), intMin);
}

TEST (ValueTextConversions, OnOffToTextSwitchesAtOneHalf)
{
    // The switch point 0.5 itself reads as on, and so does NaN.
    const ValueToText cases[] = {
        { 0.0f, "off" },
        { 0.4999f, "off" },
        { -1.0f, "off" },
        { 0.5f, "on" },
        { 1.0f, "on" },
        { notANumber, "on" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginParameters::onOffToText (c.value), c.text) << c.value;
}

TEST (ValueTextConversions, TextToFloatReadsTheLeadingNumber)
{
    // Only a leading number is read: "1,5" stops at the comma and gives 1, "0x1A" gives 0,
    // "Information" begins with "inf" and gives infinity, "1e39" overflows a float to infinity,
    // and "1e-50" underflows to 0.
    const TextToValue cases[] = {
        { "", 0.0f },
        { "abc", 0.0f },
        { "  42", 42.0f },
        { "\t\n42", 42.0f },
        { "42abc", 42.0f },
        { "50 Hz", 50.0f },
        { "1,5", 1.0f },
        { "1.5e3", 1500.0f },
        { "2.5E-1", 0.25f },
        { "7e", 7.0f },
        { "-3", -3.0f },
        { "+3", 3.0f },
        { ".5", 0.5f },
        { "1.2.3", 1.2f },
        { "0x1A", 0.0f },
        { "-", 0.0f },
        { ".", 0.0f },
        { "0.35", 0.35f },
        { "1234.57", 1234.57f },
        { "1e39", infinity },
        { "-INF", -infinity },
        { "inf", infinity },
        { "Information", infinity },
        { "1e-50", 0.0f },
        // Not-a-number texts read as no number at all.
        { "nan", 0.0f },
        { "NaN", 0.0f },
        { "-NaN", 0.0f },
        { "  nan", 0.0f },
        { "+nAn7", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginParameters::textToFloat (c.text), c.value) << '"' << c.text << '"';
}

TEST (ValueTextConversions, TextToOnOffAcceptsOnlyExactlyOn)
{
    // Only the exact lowercase "on" gives 1, with no case folding or trimming.
    const TextToValue cases[] = {
        { "on", 1.0f },
        { "On", 0.0f },
        { "ON", 0.0f },
        { " on", 0.0f },
        { "on ", 0.0f },
        { "off", 0.0f },
        { "1", 0.0f },
        { "true", 0.0f },
        { "", 0.0f },
        { "onn", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginParameters::textToOnOff (c.text), c.value) << '"' << c.text << '"';
}

//==============================================================================
TEST (ValueTextConversions, EachFamilyShowsItsValuesThroughItsParameter)
{
    ParameterTreeProcessor processor;

    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // IDs number tracks from 1, and each family is tried with its own text form: plain decimals,
    // whole numbers or off/on.
    const Case cases[] = {
        { "level", 0.75f, "0.75" },
        { "level", 1.5f, "1.5" },
        { "pitch1", -6.0f, "-6" },
        { "pitch20", 6.0f, "6" },
        { "pitch7", 0.0f, "0" },
        { "pan1", 0.35f, "0.35" },
        { "high1", 50.0f, "50" },
        { "high2", 22000.0f, "22000" },
        { "notch3", 1234.5678f, "1234.57" },
        { "rev1", 0.3f, "0.3" },
        { "ef1", 0.0f, "off" },
        { "hpf2", 1.0f, "on" },
        { "lpf3", 1.0f, "on" },
        { "revon4", 0.0f, "off" },
        { "vol1", 0.8f, "0.8" },
        { "ismu20", 1.0f, "on" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (processor.parameter (c.id), c.value), c.text) << c.id;
}

TEST (ValueTextConversions, EveryLegalPanAndVolumeStepPrintsAsItsShortDecimal)
{
    ParameterTreeProcessor processor;
    auto& pan = processor.parameter ("pan5");
    auto& volume = processor.parameter ("vol5");

    // Volume is checked at every hundredth, pan only at multiples of 5.
    for (int hundredths = 0; hundredths <= 100; ++hundredths)
    {
        const auto value = (float) hundredths / 100.0f;
        EXPECT_EQ (textOf (volume, value), shortDecimal (hundredths));

        if (hundredths % 5 == 0)
        {
            EXPECT_EQ (textOf (pan, value), shortDecimal (hundredths));
            // Reading a pan text back must give the snapped value it came from.
            EXPECT_FLOAT_EQ (valueForText (pan, textOf (pan, value)), pan.getNormalisableRange().snapToLegalValue (value));
        }
    }

    // A continuous cutoff keeps only what its text shows.
    auto& cutoff = processor.parameter ("notch5");
    // 1234.5678 prints as "1234.57" with six significant digits, so it reads back as 1234.57.
    EXPECT_FLOAT_EQ (valueForText (cutoff, textOf (cutoff, 1234.5678f)), 1234.57f);
}

TEST (ValueTextConversions, TextsReadBackThroughTheParametersAreSnappedAndClamped)
{
    ParameterTreeProcessor processor;

    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };

    // Pitch "2.5" becomes 3 but "-2.5" becomes -2, and "12" clamps to 6. Pan "0.33" snaps to 0.35.
    // A text with no number reads as 0, so high's "abc" and "nan" clamp up to 50.
    const Case cases[] = {
        { "pitch3", "2.5", 3.0f },
        { "pitch3", "-2.5", -2.0f },
        { "pitch3", "2.4", 2.0f },
        { "pitch3", "12", 6.0f },
        { "pan2", "0.35", 0.35f },
        { "pan2", "0.33", 0.35f },
        { "notch9", "1234.57", 1234.57f },
        { "high1", "abc", 50.0f },
        { "high1", "1e39", 22000.0f },
        { "high1", "nan", 50.0f },
        { "level", "nan", 0.0f },
        { "level", " -NaN", 0.0f },
        { "rev2", "nan", 0.0f },
        { "vol4", "NAN", 0.0f },
        { "ef5", "on", 1.0f },
        { "ef5", "On", 0.0f },
        { "ismu1", "on", 1.0f },
        { "ismu1", "1", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto value = valueForText (processor.parameter (c.id), c.text);
        EXPECT_TRUE (std::isfinite (value)) << c.id << " \"" << c.text << '"';
        // The tolerance is 1e-6 up to a value of 1 and relative above it, so 22000 allows 0.022.
        EXPECT_NEAR (value, c.value, 1.0e-6f * std::max (1.0f, c.value)) << c.id << " \"" << c.text << '"';
    }
}
