/*
 * Tests the engine's own settings store, the PropertiesFile behind synth->settings: where it
 * lives, when and how it is written, how a damaged file is set aside, and how retrievePop and
 * retrieveKit read user kits back. Each test gets a fresh temporary home and a processor built
 * inside it by SettingsFixture. A test that needs a new start resets the processor, which writes
 * pending changes, and builds another. Keys follow the stored scheme: popnum for the count,
 * kitname<slot>, <slot>tr<track> and <slot>note<track>.
 */
#include "engine/Main.h"
#include "stored/SettingsLocation.h"
#include "stored/StoredText.h"
#include "support/Menus.h"
#include "support/MessageLoop.h"
#include "support/SettingsKeys.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
class SettingsFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    // Declared after home, so it is constructed once the temporary home is in place; its
    // constructor already creates the store's file, and it is destroyed before the home's folder
    // goes.
    std::unique_ptr<MultiOutSynth> synth = std::make_unique<MultiOutSynth>();

    // Tests write keys here directly, as an earlier run would have left them, then call
    // retrievePop or retrieveKit to read them.
    juce::PropertiesFile& store() { return *synth->settings.getUserSettings(); }

    juce::File expectedFile() const { return support::engineSettingsFile (home); }

    /** The file JUCE's standalone wrapper keeps its own settings in. */
    static juce::File standaloneWrapperFile() { return SettingsLocation::wrapperSettingsOptions().getDefaultFile(); }

    /** The user-kit menu's texts, checking that its ids count from 1. */
    std::vector<juce::String> userKitMenuTexts()
    {
        std::vector<juce::String> texts;
        int expectedId = 1;

        for (const auto& item : support::itemsOf (synth->userKitMenu))
        {
            // Ids must run 1, 2, 3 and so on without a gap, since menu item n stands for slot n-1.
            EXPECT_EQ (item.id, expectedId++);
            texts.push_back (item.text);
        }

        return texts;
    }

    static juce::String fileText (const juce::File& file) { return file.loadFileAsString(); }
};
} // namespace

//==============================================================================
TEST_F (SettingsFixture, FirstStartCreatesAnEmptyFileAndReadsNoKits)
{
    const auto file = store().getFile();
    EXPECT_EQ (file, expectedFile());
    EXPECT_TRUE (file.existsAsFile());
    // A first start leaves an existing but empty file, not a missing one.
    EXPECT_EQ (file.getSize(), 0);

    synth->retrievePop();
    EXPECT_EQ (synth->userKitMenu.getNumItems(), 0);

    synth->retrieveKit();

    // All ten slots must read as empty keys and note 0, which is what absent entries give.
    for (int slot = 0; slot < MultiOutSynth::numUserKits; ++slot)
    {
        for (int track = 0; track < MultiOutSynth::numTracks; ++track)
        {
            EXPECT_TRUE (synth->userKitInstruments[slot][track].isEmpty());
            EXPECT_EQ (synth->userKitNotes[slot][track], 0);
        }
    }
}

TEST_F (SettingsFixture, EngineFileIsNotTheStandaloneWrappersFile)
{
    const auto wrapperFile = standaloneWrapperFile();
    // The wrapper's file must also lie inside the temporary home, so neither file touches the
    // user's own home.
    EXPECT_TRUE (wrapperFile.isAChildOf (home.getFolder())) << wrapperFile.getFullPathName();
    EXPECT_NE (store().getFile(), wrapperFile);
    // Starting the engine must not create the wrapper's file.
    EXPECT_FALSE (wrapperFile.exists());
}

#if ORVANDEL_TESSIVOX && ! JUCE_WINDOWS
TEST_F (SettingsFixture, ApplicationDataFolderFollowsAnAbsoluteXdgConfigHome)
{
    // Dropped first, so that the next processor opens its store only after the environment changes
    // below.
    synth.reset();

    // The Linux lookup itself, under the temporary HOME.
    const SettingsLocation::ScopedApplicationDataFolder theSystemsOwn { std::nullopt };

    const auto configHome = home.getFolder().getChildFile ("xdg");
    TemporaryHome::setVariable ("XDG_CONFIG_HOME", configHome.getFullPathName());
    synth = std::make_unique<MultiOutSynth>();
    EXPECT_EQ (store().getFile(), configHome.getChildFile ("Tessivox/UserKits/Tessivox.settings"));
    EXPECT_TRUE (store().getFile().existsAsFile());

    synth.reset();
    // A relative XDG_CONFIG_HOME is not followed: the store falls back to the same file it uses
    // without the variable.
    TemporaryHome::setVariable ("XDG_CONFIG_HOME", "relative/config");
    synth = std::make_unique<MultiOutSynth>();
    EXPECT_EQ (store().getFile(), expectedFile());
}
#endif

TEST_F (SettingsFixture, ChangeIsWrittenAfterTheSaveDelayAsXml)
{
    // setValue only marks the store as changed; the write waits for the store's timer.
    store().setValue ("popnum", 2);
    EXPECT_EQ (expectedFile().getSize(), 0) << "nothing is written at once";

    // The save delay is the store's timer, which the loop runs until it wrote.
    support::runMessageLoopUntil ([this]
                                  { return expectedFile().getSize() > 0; },
                                  SettingsLocation::engineSettingsOptions().millisecondsBeforeSaving + support::hangLimitMs);

    // The root element PROPERTIES shows the XML format; the re-read uses plain XML options, so the
    // value is readable without the engine's own options.
    const auto xml = juce::parseXML (expectedFile());
    ASSERT_NE (xml, nullptr) << fileText (expectedFile());
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile reread (expectedFile(), options);
    // Values are kept as text, so the integer 2 reads back as the string "2".
    EXPECT_EQ (reread.getValue ("popnum"), "2");
}

TEST_F (SettingsFixture, AnUnreadableFileIsKeptAsideAndWrittenValidAgain)
{
    // Two kinds of damage: bytes that are not XML at all, and XML cut off inside an element.
    for (const juce::String damaged : { juce::String ("\x01\x02 random bytes \xff"), juce::String ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"popnum\"") })
    {
        // Resetting first makes the next processor read the damaged text when it is built.
        synth.reset();
        expectedFile().replaceWithText (damaged);

        synth = std::make_unique<MultiOutSynth>();
        synth->retrievePop();
        EXPECT_TRUE (userKitMenuTexts().empty());
        // Dropping the processor writes the store, so the file is valid XML again afterwards.
        synth.reset();

        const auto written = juce::parseXML (expectedFile());
        ASSERT_NE (written, nullptr) << damaged;
        EXPECT_TRUE (written->hasTagName ("PROPERTIES"));
        // The damaged text survives byte for byte beside the file, under the same name with
        // .unreadable appended.
        EXPECT_EQ (fileText (expectedFile().getSiblingFile (expectedFile().getFileName() + ".unreadable")), damaged);

        synth = std::make_unique<MultiOutSynth>();
    }
}

TEST_F (SettingsFixture, PendingChangeIsWrittenWhenTheProcessorGoesAndReadAtTheNextStart)
{
    store().setValue ("popnum", 1);
    store().setValue ("kitname0", "Mine");
    store().setValue ("0tr3", "Crash");
    // Reset right after the changes, long before the save delay, so only the destructor can have
    // written them.
    synth.reset();

    EXPECT_TRUE (fileText (expectedFile()).contains ("Mine"));

    synth = std::make_unique<MultiOutSynth>();
    synth->retrievePop();
    synth->retrieveKit();
    EXPECT_EQ (userKitMenuTexts(), std::vector<juce::String> { "Mine" });
    EXPECT_EQ (synth->userKitInstruments[0][3], "Crash");
}

//==============================================================================
TEST_F (SettingsFixture, UserKitMenuShowsPopnumKitsOrTheKitsThereWhenTheCountIsDamaged)
{
    struct Case
    {
        // nullopt means the popnum key is not stored at all.
        std::optional<juce::String> popnum;
        int numNamesStored;
        std::vector<int> slotsWithAKit; // slots whose instrument keys are stored
        std::vector<juce::String> expected;
    };

    const std::vector<juce::String> ten { "k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9" };
    const std::vector<int> allSlots { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const std::vector<int> firstFive { 0, 1, 2, 3, 4 };
    const std::vector<juce::String> fiveNames { "k0", "k1", "k2", "k3", "k4" };

    // For example, { "2", 1, ... } has a count above the stored names: two items, the second with
    // an empty name. "2xyz" counts as 2, so only leading digits are read. "15" and "99999999999"
    // lie outside 0 to 10 and are rebuilt from the ten filled slots.
    const Case cases[] = {
        // A count from 0 to 10 is taken as it is.
        { "3", 5, firstFive, { "k0", "k1", "k2" } },
        { "2", 1, firstFive, { "k0", "" } },
        { "0", 5, firstFive, {} },
        { "10", 10, allSlots, ten },
        { "2xyz", 5, firstFive, { "k0", "k1" } },

        // Any other count is repaired from the slots that hold a kit.
        { "-1", 5, {}, {} },
        { "-1", 5, firstFive, fiveNames },
        { std::nullopt, 5, {}, {} },
        { std::nullopt, 5, firstFive, fiveNames },
        { "abc", 5, {}, {} },
        { "abc", 3, { 0, 3 }, { "k0", "k1", "k2", "" } }, // up to the last kit there, gaps included
        { "-3", 10, allSlots, ten },
        { "15", 12, allSlots, ten },
        { "99999999999", 10, allSlots, ten },
        { "-2147483648", 5, firstFive, fiveNames },
    };

    for (const auto& c : cases)
    {
        // Cleared for each case, so no key from an earlier case leaks into this one.
        store().clear();

        if (c.popnum.has_value())
            store().setValue ("popnum", *c.popnum);

        for (int slot = 0; slot < c.numNamesStored; ++slot)
            store().setValue (support::kitNameKey (slot), "k" + juce::String (slot));

        // As every save writes them: all ten slots' keys, empty where no kit is.
        for (int slot = 0; slot < MultiOutSynth::numUserKits; ++slot)
            for (int track = 0; track < MultiOutSynth::numTracks; ++track)
                store().setValue (support::kitInstrumentKey (slot, track),
                                  std::count (c.slotsWithAKit.begin(), c.slotsWithAKit.end(), slot) > 0 && track == 7 ? "Surdo" : "");

        // The same processor serves every case, so each call must rebuild the menu rather than add
        // to it.
        synth->retrievePop();
        EXPECT_EQ (userKitMenuTexts(), c.expected) << c.popnum.value_or ("(missing)") << ", " << c.slotsWithAKit.size() << " kits";
        // The store's count must agree with the number of menu items.
        EXPECT_EQ (synth->userKits.count(), (int) c.expected.size());

        for (size_t slot = 0; slot < c.expected.size(); ++slot)
            EXPECT_EQ (synth->userKitNames[slot], c.expected[slot]);
    }
}

TEST_F (SettingsFixture, RetrievePopRebuildsTheMenuAndKeepsNamesBeyondTheCount)
{
    // Set in memory beyond the count of 2 below; retrievePop must not replace it with the stored
    // kitname4.
    synth->userKitNames[4] = "kept";
    store().setValue ("popnum", 2);
    store().setValue ("kitname0", "A");
    store().setValue ("kitname1", "B");
    store().setValue ("kitname4", "stored but not counted");

    synth->retrievePop();
    // A second call must still leave two items, not four.
    synth->retrievePop();

    EXPECT_EQ (userKitMenuTexts(), (std::vector<juce::String> { "A", "B" }));
    EXPECT_EQ (synth->userKitNames[4], "kept");

    store().setValue ("POPNUM", 5); // keys are case-sensitive
    store().setValue ("popnum", 1);
    synth->retrievePop();
    EXPECT_EQ (userKitMenuTexts(), std::vector<juce::String> { "A" });
}

TEST_F (SettingsFixture, RetrieveKitReadsAllTenSlotsBySlotAndTrackKeys)
{
    // With popnum 0 the menu is empty, yet retrieveKit still reads all ten slots, slot 9 included.
    store().setValue ("popnum", "0");
    store().setValue ("0tr5", "Crash");
    store().setValue ("9note19", 77);
    store().setValue ("9tr19", "Agogo2");
    // "40abc" reads as 40 from its leading digits, while "abc" and "-2147483648" become
    // unreadableNote.
    store().setValue ("3note12", "40abc");
    store().setValue ("2note0", "abc");
    store().setValue ("1note1", "-2147483648");
    store().setValue ("1tr10", "Surdo");

    synth->retrieveKit();

    EXPECT_EQ (synth->userKitInstruments[0][5], "Crash"); // slot 0 (menu item 1), track 6
    EXPECT_EQ (synth->userKitNotes[9][19], 77);           // slot 9 (menu item 10), track 20
    EXPECT_EQ (synth->userKitInstruments[9][19], "Agogo2");
    EXPECT_EQ (synth->userKitNotes[3][12], 40);
    EXPECT_EQ (synth->userKitNotes[2][0], StoredText::unreadableNote); // not a number
    EXPECT_EQ (synth->userKitNotes[1][1], StoredText::unreadableNote); // no MIDI note
    EXPECT_EQ (synth->userKitInstruments[1][10], "Surdo");

    int numStored = 0;

    for (int slot = 0; slot < MultiOutSynth::numUserKits; ++slot)
        for (int track = 0; track < MultiOutSynth::numTracks; ++track)
            numStored += (synth->userKitInstruments[slot][track].isNotEmpty() ? 1 : 0)
                         + (synth->userKitNotes[slot][track] != 0 ? 1 : 0);

    // Five values read cleanly, and the two unreadable notes make 7, so unreadableNote must differ
    // from 0 and no other entry may be filled.
    EXPECT_EQ (numStored, 7);
}
