/*
 * Tests for the fixed catalogue of plugin parameters: their order, IDs, display names, ranges,
 * defaults, flags and snapping. Index 0 is the master level, and each later run of numTracks
 * indices is one per-track family, in the order of expectedFamilies. familyOf, trackOf, expectedId
 * and expectedName compute what every index must hold. The tests compare both
 * ParameterTreeProcessor and MultiOutSynth against those values, and check the identifier members
 * of PluginParameters and the way the tree stores values.
 */
#include "engine/Main.h"
#include "support/ParameterFixture.h"

#include <set>

using namespace parameter_tests;

namespace
{
/** What the catalogue promises for each family, in creation order. */
struct ExpectedFamily
{
    // The ID begins with idWord and the display name is nameHead, then the track number, then
    // nameTail.
    const char* idWord;
    const char* nameHead;
    const char* nameTail;
    float start, end, interval, defaultValue;
    bool discrete;
};

const ExpectedFamily expectedFamilies[] = {
    { "level", "MasterVol", "", 0.0f, 1.5f, 0.0f, 0.75f, false },
    { "pitch", "Pitch", "", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pan", "Pan", "", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "high", "HP", "Amt", 50.0f, 22000.0f, 0.0f, 50.0f, false },
    { "notch", "LP", "Amt", 10.0f, 10000.0f, 0.0f, 10.0f, false },
    { "rev", "Rev", "Amt", 0.0f, 0.3f, 0.0f, 0.0f, false },
    { "ef", "T", "FxOn", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "hpf", "HPF", "On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "lpf", "LPF", "On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "revon", "Rev", "On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "vol", "vol", "", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "ismu", "MuteOn", "", 0.0f, 1.0f, 1.0f, 0.0f, true },
};

const ExpectedFamily& familyOf (int index)
{
    // Index 0 is the level family; the rest fall in blocks of numTracks. With 20 tracks, as the
    // sampled IDs require, index 45 gives 1 + 44 / 20 = 3, the high family.
    return expectedFamilies[index == 0 ? 0 : 1 + (index - 1) / numTracks];
}

// Index 45 gives 44 % 20 + 1 = 5, so its ID is high5 and its name HP5Amt.
int trackOf (int index) { return (index - 1) % numTracks + 1; }

juce::String expectedId (int index)
{
    return index == 0 ? juce::String ("level") : familyOf (index).idWord + juce::String (trackOf (index));
}

juce::String expectedName (int index)
{
    const auto& family = familyOf (index);
    return index == 0 ? juce::String (family.nameHead)
                      : family.nameHead + juce::String (trackOf (index)) + family.nameTail;
}

juce::String idOf (juce::AudioProcessorParameter* p)
{
    // A reference cast throws std::bad_cast rather than returning null if a parameter carries no
    // ID.
    return dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID;
}
} // namespace

//==============================================================================
TEST (ParameterCatalogue, HoldsExactly221ParametersInTheFixedOrder)
{
    ParameterTreeProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), numParameters);

    const std::pair<int, const char*> samples[] = {
        { 0, "level" },
        { 1, "pitch1" },
        { 20, "pitch20" },
        { 21, "pan1" },
        { 41, "high1" },
        { 61, "notch1" },
        { 81, "rev1" },
        { 101, "ef1" },
        { 121, "hpf1" },
        { 141, "lpf1" },
        { 161, "revon1" },
        { 181, "vol1" },
        { 200, "vol20" },
        { 201, "ismu1" },
        { 220, "ismu20" },
    };

    for (const auto& [index, id] : samples)
        EXPECT_EQ (idOf (parameters[index]), id) << "index " << index;

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (idOf (parameters[i]), expectedId (i)) << "index " << i;
}

TEST (ParameterCatalogue, TheInstrumentsProcessorCarriesTheSameCatalogue)
{
    MultiOutSynth synth;
    const auto& parameters = synth.getParameters();
    ASSERT_EQ (parameters.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (idOf (parameters[i]), expectedId (i)) << "index " << i;
}

TEST (ParameterCatalogue, EachFamilyHasItsRangeDefaultAndFlags)
{
    ParameterTreeProcessor processor;

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (expectedId (i));
        const auto& family = familyOf (i);
        auto& p = processor.parameterAt (i);
        const auto& range = p.getNormalisableRange();

        EXPECT_EQ (range.start, family.start);
        EXPECT_EQ (range.end, family.end);
        EXPECT_EQ (range.interval, family.interval);
        // A skew of 1 makes every range linear between start and end.
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // Stepped values are snapped in float arithmetic: 0.8 may come back an ulp away.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), family.defaultValue);
        EXPECT_FLOAT_EQ (ParameterTreeProcessor::valueOf (p), family.defaultValue);
        EXPECT_FLOAT_EQ (fieldValue (processor.parameters, i), family.defaultValue);

        EXPECT_EQ (p.isDiscrete(), family.discrete);
        EXPECT_FALSE (p.isBoolean());
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p.getVersionHint(), 1);
        EXPECT_EQ (p.getLabel(), juce::String());
        EXPECT_EQ (p.getName (100), expectedName (i));
    }
}

TEST (ParameterCatalogue, IdsAndNamesAreDistinctAndWellFormed)
{
    ParameterTreeProcessor processor;
    std::set<juce::String> ids, names;

    for (auto* p : processor.getParameters())
    {
        const auto id = idOf (p);
        const auto name = p->getName (100);
        SCOPED_TRACE (id);

        // insert returns false in second for a value already in the set, so each repeat fails
        // here.
        EXPECT_TRUE (ids.insert (id).second);
        EXPECT_TRUE (names.insert (name).second);

        EXPECT_FALSE (id.contains ("ff"));
        EXPECT_TRUE (id.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789"));
        EXPECT_TRUE (id.length() >= 3 && id.length() <= 7);
        EXPECT_TRUE (name.length() >= 4 && name.length() <= 9);

        // The track number ends the ID and is never padded.
        const auto number = id.retainCharacters ("0123456789");
        EXPECT_TRUE (id.endsWith (number));
        EXPECT_FALSE (number.startsWith ("0"));
    }

    EXPECT_EQ ((int) ids.size(), numParameters);
    EXPECT_EQ ((int) names.size(), numParameters);
}

TEST (ParameterCatalogue, IdentifierMembersHoldTheirTexts)
{
    // The member names need not match the IDs: pit gives pitch, pann gives pan, eff gives ef, isHi
    // gives hpf, isNo gives lpf and isRev gives revon.
    const std::pair<const juce::String&, const char*> members[] = {
        { PluginParameters::level_Id, "level" },
        { PluginParameters::level_Name, "MasterVol" },
        { PluginParameters::pit7_Id, "pitch7" },
        { PluginParameters::pit10_Id, "pitch10" },
        { PluginParameters::pit7_Name, "Pitch7" },
        { PluginParameters::pann7_Id, "pan7" },
        { PluginParameters::pann7_Name, "Pan7" },
        { PluginParameters::high7_Id, "high7" },
        { PluginParameters::high4_Name, "HP4Amt" },
        { PluginParameters::notch4_Id, "notch4" },
        { PluginParameters::notch4_Name, "LP4Amt" },
        { PluginParameters::rev3_Name, "Rev3Amt" },
        { PluginParameters::eff7_Id, "ef7" },
        { PluginParameters::eff7_Name, "T7FxOn" },
        { PluginParameters::isHi7_Id, "hpf7" },
        { PluginParameters::isHi7_Name, "HPF7On" },
        { PluginParameters::isNo7_Id, "lpf7" },
        { PluginParameters::isNo7_Name, "LPF7On" },
        { PluginParameters::isRev7_Id, "revon7" },
        { PluginParameters::isRev3_Name, "Rev3On" },
        { PluginParameters::isRev20_Id, "revon20" },
        { PluginParameters::vol3_Id, "vol3" },
        { PluginParameters::vol3_Name, "vol3" },
        { PluginParameters::ismu1_Id, "ismu1" },
        { PluginParameters::ismu1_Name, "MuteOn1" },
        { PluginParameters::ismu20_Name, "MuteOn20" },
        { PluginParameters::level_Label, "" },
        { PluginParameters::pit1_Label, "" },
        { PluginParameters::eff20_Label, "" },
        { PluginParameters::ismu20_Label, "" },
    };

    for (const auto& [member, text] : members)
        EXPECT_EQ (member, juce::String (text));
}

TEST (ParameterCatalogue, ParametersAreNamedByTheirIdentifierMembers)
{
    ParameterTreeProcessor processor;

    EXPECT_EQ (processor.parameter (PluginParameters::eff7_Id).getName (100), PluginParameters::eff7_Name);
    EXPECT_EQ (processor.parameter (PluginParameters::isNo12_Id).getName (100), PluginParameters::isNo12_Name);
    EXPECT_EQ (processor.parameter (PluginParameters::ismu20_Id).getLabel(), PluginParameters::ismu20_Label);
}

TEST (ParameterCatalogue, ATranslationInstalledLaterLeavesDisplayNamesAlone)
{
    // The mappings hold only while this test runs and are cleared at the end, so later tests see
    // untranslated text.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"MasterVol\" = \"Volume\"\n", false));
    ASSERT_EQ (juce::translate ("MasterVol"), "Volume");

    EXPECT_EQ (PluginParameters::level_Name, "MasterVol");
    ParameterTreeProcessor processor;
    EXPECT_EQ (processor.parameter ("level").getName (100), "MasterVol");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (ParameterCatalogue, DefaultsAreTheFieldsAtCreationTime)
{
    // The callback sets fields before the parameters are created, and those fields become the
    // defaults. Fields left alone keep the catalogue defaults, as vol2, ef4 and pitch6 show.
    ParameterTreeProcessor processor ([] (PluginParameters& p)
                                      {
                                          p.vol[0] = 0.5f;
                                          p.eff[2] = true;
                                          p.pit[4] = -3;
                                          p.level = 1.25f; });

    const std::pair<const char*, float> defaults[] = {
        { "vol1", 0.5f },
        { "ef3", 1.0f },
        { "pitch5", -3.0f },
        { "level", 1.25f },
        { "vol2", 0.8f },
        { "ef4", 0.0f },
        { "pitch6", 0.0f },
    };

    for (const auto& [id, expected] : defaults)
    {
        auto& p = processor.parameter (id);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), expected) << id;
    }
}

TEST (ParameterCatalogue, TheTreeSnapsSteppedFamiliesAndKeepsContinuousOnes)
{
    ParameterTreeProcessor processor;

    struct Case
    {
        const char* id;
        float requested, stored;
    };

    // Stepped values go to the nearest step: 0.33 becomes 0.35 for pan and 2.4 becomes 2 for
    // pitch. Values out of range are clamped, so 9 becomes level's top of 1.5 and 1 becomes high's
    // bottom of 50.
    const Case cases[] = {
        { "pan3", 0.33f, 0.35f },
        { "pan3", 0.02f, 0.0f },
        { "vol9", 0.333f, 0.33f },
        { "pitch2", 2.4f, 2.0f },
        { "pitch2", -5.6f, -6.0f },
        { "ef1", 0.7f, 1.0f },
        { "ismu20", 0.2f, 0.0f },
        { "level", 1.2345f, 1.2345f },
        { "high4", 1234.5678f, 1234.5678f },
        { "notch4", 777.7f, 777.7f },
        { "rev5", 0.1234f, 0.1234f },
        { "level", 9.0f, 1.5f },
        { "high4", 1.0f, 50.0f },
    };

    for (const auto& c : cases)
    {
        processor.set (c.id, c.requested);
        // The tolerance grows with large values such as 1234.5678, whose float form is not exact
        // to 1e-6.
        EXPECT_NEAR (processor.valueOf (c.id), c.stored, 1.0e-6f * std::max (1.0f, c.stored)) << c.id << " <- " << c.requested;
    }
}
