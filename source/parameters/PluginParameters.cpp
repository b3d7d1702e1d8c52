/*
 * Turns the parameter family table into working parameters. It defines every parameter's
 * identifier strings, then builds compile-time tables of their addresses and of each family's
 * range, step and text conversion, all in parameter order: index 0 is the master volume, then 20
 * tracks for each family in turn. createAllParameters walks that order, and createParameter looks
 * up both tables to add each parameter to the tree along with its own listener. attachControlList
 * walks the same order to bind sliders and buttons, and the text conversions read and write values
 * the same way in every locale.
 */
#include "parameters/PluginParameters.h"

#include <cmath>
#include <limits>

//==============================================================================
namespace
{
// The ID word followed by the track number: "pitch" and 7 give "pitch7".
juce::String makeId (const char* idWord, int track)
{
    return idWord + juce::String (track);
}

// Display names go through the translation table that exists at static
// initialisation (none), so they never change once the program runs.
juce::String makeName (const char* nameHead, int track, const char* nameTail)
{
    // Head, number, tail: "HP", 3 and "Amt" give "HP3Amt"; "Pitch", 7 and "" give "Pitch7".
    return juce::translate (nameHead + juce::String (track) + nameTail);
}
} // namespace

// The master volume's identifiers come first in parameter order, at index 0.
const juce::String PluginParameters::level_Id { "level" };
const juce::String PluginParameters::level_Name { juce::translate ("MasterVol") };
const juce::String PluginParameters::level_Label {};

// Defines the three strings of one family for one track; for pit and 7 these are pit7_Id "pitch7",
// pit7_Name "Pitch7" and an empty pit7_Label.
#define ORVANDEL_DEFINE_IDENTIFIERS(n, prefix, idWord, nameHead, nameTail)                      \
    const juce::String PluginParameters::prefix##n##_Id { makeId (idWord, n) };                 \
    const juce::String PluginParameters::prefix##n##_Name { makeName (nameHead, n, nameTail) }; \
    const juce::String PluginParameters::prefix##n##_Label {};
// The range, flag, conversion and listener columns fall into the ignored variadic arguments.
#define ORVANDEL_DEFINE_FAMILY_IDENTIFIERS(prefix, idWord, nameHead, nameTail, ...) \
    ORVANDEL_FOR_EACH_TRACK (ORVANDEL_DEFINE_IDENTIFIERS, prefix, idWord, nameHead, nameTail)

// Eleven families of 20 tracks: 220 identifier triples, in table order.
ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_DEFINE_FAMILY_IDENTIFIERS)

#undef ORVANDEL_DEFINE_FAMILY_IDENTIFIERS
#undef ORVANDEL_DEFINE_IDENTIFIERS

//==============================================================================
namespace
{
using TextConversion = PluginParameters::TextConversion;

// Points at one parameter's three static strings.
struct Identifiers
{
    const juce::String* id;
    const juce::String* name;
    const juce::String* label;
};

// Addresses only, so this table is complete before any of the strings is built.
#define ORVANDEL_IDENTIFIERS_OF(n, prefix) \
    Identifiers { &PluginParameters::prefix##n##_Id, &PluginParameters::prefix##n##_Name, &PluginParameters::prefix##n##_Label },
#define ORVANDEL_IDENTIFIERS_OF_FAMILY(prefix, ...) \
    ORVANDEL_FOR_EACH_TRACK (ORVANDEL_IDENTIFIERS_OF, prefix)

// An entry's position is its parameter index: the family's row f (pit is 1) and track n sit at 1 +
// (f - 1) * 20 + (n - 1), so pit7 is at 7 and pann1 at 21.
constexpr Identifiers identifiersInParameterOrder[] = {
    Identifiers { &PluginParameters::level_Id, &PluginParameters::level_Name, &PluginParameters::level_Label },
    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_IDENTIFIERS_OF_FAMILY)
};

#undef ORVANDEL_IDENTIFIERS_OF_FAMILY
#undef ORVANDEL_IDENTIFIERS_OF

// Holds the table to one entry per parameter, 221 in all, so that no index can run past it.
static_assert (std::size (identifiersInParameterOrder) == (size_t) PluginParameters::numParameters);

// Everything a family's parameters share: the range in float, the discrete flag and how values
// turn into text.
struct FamilyShape
{
    float start, end, interval;
    bool discrete;
    TextConversion conversion;
};

// Narrows the table's doubles to the float that NormalisableRange<float> takes; pann's step of
// 0.05 becomes the nearest float.
constexpr FamilyShape shapeOf (PluginParameters::Range range, bool discrete, TextConversion conversion)
{
    return { (float) range.start, (float) range.end, (float) range.interval, discrete, conversion };
}

#define ORVANDEL_SHAPE_OF_FAMILY(prefix, idWord, nameHead, nameTail, start, end, interval, discrete, conversion, ListenerClass) \
    shapeOf (PluginParameters::prefix##Range, discrete, TextConversion::conversion),

// Indexed by familyOf: 0 is the master volume, and 1 to 11 are the table rows.
constexpr FamilyShape familyShapes[] = {
    shapeOf (PluginParameters::levelRange, false, TextConversion::decimal), // master volume
    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_SHAPE_OF_FAMILY)
};

#undef ORVANDEL_SHAPE_OF_FAMILY

static_assert (std::size (familyShapes) == (size_t) PluginParameters::numFamilies);

// Counts switches index by index through isSwitchParameter, which checks familyOf against
// numButtons, which is counted per family: 5 switch families times 20 gives 100.
constexpr int countSwitchParameters()
{
    int count = 0;

    for (int i = 0; i < PluginParameters::numParameters; ++i)
        if (PluginParameters::isSwitchParameter (i))
            ++count;

    return count;
}

static_assert (countSwitchParameters() == PluginParameters::numButtons);

//==============================================================================
float toParameterValue (bool field) noexcept { return field ? 1.0f : 0.0f; }
float toParameterValue (int field) noexcept { return (float) field; }
float toParameterValue (float field) noexcept { return field; }

// Each parameter gets its own pair of function objects; they capture nothing.
juce::AudioProcessorValueTreeStateParameterAttributes withTextConversion (TextConversion conversion)
{
    juce::AudioProcessorValueTreeStateParameterAttributes attributes;

    switch (conversion)
    {
        case TextConversion::decimal:
            return attributes.withStringFromValueFunction ([] (float value, int)
                                                           { return PluginParameters::floatToText (value); })
                .withValueFromStringFunction ([] (const juce::String& text)
                                              { return PluginParameters::textToFloat (text); });

        case TextConversion::wholeNumber:
            return attributes.withStringFromValueFunction ([] (float value, int)
                                                           { return PluginParameters::intToText (value); })
                .withValueFromStringFunction ([] (const juce::String& text)
                                              { return PluginParameters::textToFloat (text); });

        case TextConversion::onOff:
            return attributes.withStringFromValueFunction ([] (float value, int)
                                                           { return PluginParameters::onOffToText (value); })
                .withValueFromStringFunction ([] (const juce::String& text)
                                              { return PluginParameters::textToOnOff (text); });
    }

    // Reached only for a value outside the enum; the attributes then carry no text functions.
    jassertfalse;
    return attributes;
}
} // namespace

//==============================================================================
PluginParameters::PluginParameters (juce::AudioProcessorValueTreeState& tree)
    : valueTreeState (&tree)
{
    // These values become the parameters' defaults, because createAllParameters reads each field
    // as its parameter's default; changing one here changes what a host resets to.
    for (int track = 0; track < numTracks; ++track)
    {
        ismu[track] = false;
        vol[track] = 0.8f;
        isHi[track] = false;
        isNo[track] = false;
        isRev[track] = false;
        pit[track] = 0;
        pann[track] = 0.5f;
        high[track] = 50.0f;
        notch[track] = 10.0f;
        rev[track] = 0.0f;
        eff[track] = false;
    }

    level = 0.75f;
}

//==============================================================================
void PluginParameters::createAllParameters()
{
    // Incremented once per parameter in the same order as both tables, so each call finds its own
    // identifiers and shape.
    int parameterIndex = 0;
    createParameter (parameterIndex++, toParameterValue (level.load()), levelListener);

#define ORVANDEL_CREATE_FAMILY(prefix, ...)                     \
    for (size_t track = 0; track < (size_t) numTracks; ++track) \
        createParameter (parameterIndex++, toParameterValue (prefix[track].load()), prefix##Listeners[track]);

    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_CREATE_FAMILY)

#undef ORVANDEL_CREATE_FAMILY

    jassert (parameterIndex == numParameters);
}

void PluginParameters::createParameter (int parameterIndex,
                                        float defaultValue,
                                        juce::AudioProcessorValueTreeState::Listener& listener)
{
    // familyOf maps an index to its row: 7 gives 1 (pit) and 101 gives 6 (eff).
    const auto& identifiers = identifiersInParameterOrder[parameterIndex];
    const auto& shape = familyShapes[familyOf (parameterIndex)];

    // Switches are marked discrete with a step of 1 but not boolean, so the host sees them as
    // two-step parameters.
    auto attributes = withTextConversion (shape.conversion)
                          .withLabel (*identifiers.label)
                          .withMeta (false)
                          .withAutomatable (true)
                          .withDiscrete (shape.discrete)
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withBoolean (false);

    auto* tree = valueTreeState;
    // Every ID carries version 1; a shape's interval of 0 makes the range continuous.
    tree->createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { *identifiers.id, 1 },
        *identifiers.name,
        juce::NormalisableRange<float> (shape.start, shape.end, shape.interval),
        defaultValue,
        attributes));

    // Only after the parameter exists: the tree ignores listeners for unknown IDs.
    tree->addParameterListener (*identifiers.id, &listener);
}

//==============================================================================
void PluginParameters::attachControlList (const ControlList& controls)
{
    // Both counts must match, or some control array entries would still be null when they are
    // dereferenced below.
    jassert (controls.numSlidersAdded == numSliders && controls.numButtonsAdded == numButtons);

    // Every earlier attachment is released before any new one is made, so no control is bound by
    // two attachments at once.
    detachControls();

    // Separate counters, because switch families sit between slider families: parameter 101 (eff1)
    // takes button 0 while 101 sliders are already bound, and vol1 at index 181 takes slider 101.
    size_t sliderIndex = 0, buttonIndex = 0;

    for (int parameterIndex = 0; parameterIndex < numParameters; ++parameterIndex)
    {
        const auto& id = *identifiersInParameterOrder[parameterIndex].id;

        if (isSwitchParameter (parameterIndex))
        {
            buttonAttachments[buttonIndex] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                *valueTreeState, id, *controls.buttons[buttonIndex]);
            ++buttonIndex;
        }
        else
        {
            sliderAttachments[sliderIndex] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                *valueTreeState, id, *controls.sliders[sliderIndex]);
            ++sliderIndex;
        }
    }
}

void PluginParameters::detachControls()
{
    for (auto& attachment : sliderAttachments)
        attachment.reset();

    for (auto& attachment : buttonAttachments)
        attachment.reset();
}

//==============================================================================
int PluginParameters::truncateToInt (float value) noexcept
{
    // Truncation toward zero: 3.9 gives 3, -3.9 gives -3, and 3e9 gives the int maximum.
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();

    if (std::isnan (value))
        return 0;

    // -2^31 is exact as a float; 2^31 is the first float beyond the int range.
    if (value <= (float) lowest)
        return lowest;

    // -(float) lowest is exactly 2^31, so no float that passes this test overflows the cast below.
    if (value >= -(float) lowest)
        return highest;

    return (int) value;
}

juce::String PluginParameters::floatToText (float value)
{
    // Built without the user's locale, so it always writes a point as the decimal separator.
    return juce::String (value);
}

juce::String PluginParameters::intToText (float value)
{
    return juce::String (truncateToInt (value));
}

// Exactly 0.5 reads as on, which matches BoolListener's threshold.
juce::String PluginParameters::onOffToText (float value)
{
    // Written so that NaN, which fails every comparison, reads as on.
    return 0.5f > value ? "off" : "on";
}

float PluginParameters::textToFloat (const juce::String& text)
{
    static_assert (std::numeric_limits<float>::is_iec559, "out-of-range doubles must narrow to infinity");

    // Reads only the leading number and ignores the rest of the text: "12abc" gives 12.
    auto reader = text.getCharPointer();
    const auto number = juce::CharacterFunctions::readDoubleValue (reader);

    // Snapping and clamping keep a NaN as it is, and a NaN parameter value
    // would poison every later calculation with it.
    if (std::isnan (number))
        return 0.0f;

    // A double beyond the float range becomes an infinity here rather than undefined behaviour,
    // which the static_assert above relies on.
    return (float) number;
}

float PluginParameters::textToOnOff (const juce::String& text)
{
    // The match is exact and case-sensitive: "On" and "on " both give 0.
    return text == "on" ? 1.0f : 0.0f;
}
