// What the app writes into either settings file, it reads back: any kit name,
// instrument key, kit shown or file name, saved the way the app saves it and
// read the way the next start reads it, comes back as it was, and neither
// file is refused or set aside on the way.
#include "app/StandaloneApp.h"
#include "engine/Main.h"
#include "stored/SafeXmlText.h"
#include "stored/SettingsFiles.h"
#include "stored/SettingsLocation.h"
#include "stored/StoredText.h"
#include "support/FileBytes.h"
#include "support/Processor.h"
#include "support/RandomValues.h"
#include "support/State.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace support;

namespace
{
/** The cases that were once lost, and neighbours of theirs. */
const char* const tableOfValues[] = {
    "<1/>",
    "<a b='1' b='2'/>",
    "<a b='1'/>",
    "<b/>",
    " <b/>",
    "<a>&amp;</a>",
    "<a>&</a>",
    "<a><?pi?>text</a>",
    "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>",
    "<!-- a comment -->",
    "<1",
    "&amp;&lt;&gt;",
    "Rock & Roll \"live\" 'loud'",
    "\xe2\x81\xa0<1/>",         // a word joiner first
    "\xee\x80\x80<1/>",         // a character of the private use area first
    "\xee\x80\x80\xee\x80\x80", // ... twice
    "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
    "",
    "Samba Lento",
};

/** What a kit of these values keeps: the name as the app cleans it, instrument
    keys as long as the app takes them.
*/
struct Kit
{
    juce::String name;
    juce::String keys[MultiOutSynth::numTracks];
    RelaxedAtomic<int> notes[MultiOutSynth::numTracks];
};

/** Saves each kit as the "Save" button does: the stored kits read first, the
    kit added, the file written at once. Returns the names the app shows.
*/
juce::StringArray saveKits (const std::vector<Kit>& kits)
{
    juce::StringArray shown;
    auto synth = makeUnpreparedProcessor();

    for (const auto& kit : kits)
    {
        synth->retrievePop();
        synth->retrieveKit();
        const auto slot = synth->userKits.add (kit.name, kit.keys, kit.notes);
        EXPECT_TRUE (slot.has_value());
        EXPECT_EQ (synth->userKits.save(), juce::String());
        shown.add (synth->userKitNames[*slot]);
    }

    return shown;
}

/** Starts anew on the file just written and checks that every kit is back as
    it was saved, and that the start found nothing to say.
*/
void expectKitsBack (const TemporaryHome& home, const std::vector<Kit>& kits, const juce::StringArray& shownWhenSaved)
{
    auto synth = makeUnpreparedProcessor();
    EXPECT_TRUE (synth->notices.getWaiting().isEmpty()) << synth->notices.getWaiting().joinIntoString ("\n");
    EXPECT_FALSE (asideOf (engineSettingsFile (home)).exists()) << "the kits file was set aside";

    synth->retrievePop();
    synth->retrieveKit();
    ASSERT_EQ (synth->userKitMenu.getNumItems(), (int) kits.size());

    for (int slot = 0; slot < (int) kits.size(); ++slot)
    {
        EXPECT_EQ (synth->userKitNames[slot], shownWhenSaved[slot]) << "slot " << slot;
        EXPECT_EQ (synth->userKitNames[slot], StoredText::cleanKitName (kits[(size_t) slot].name));

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
        {
            EXPECT_EQ (synth->userKitInstruments[slot][j], kits[(size_t) slot].keys[j]) << "slot " << slot << ", track index " << j;
            EXPECT_EQ (synth->userKitNotes[slot][j], kits[(size_t) slot].notes[j].load()) << "slot " << slot << ", track index " << j;
        }
    }
}

/** Ten kits made of these values, keys cut as the app cuts them. */
std::vector<Kit> kitsOf (const std::vector<juce::String>& names, ValueMaker& values, juce::Random& random)
{
    std::vector<Kit> kits (names.size());

    for (size_t k = 0; k < names.size(); ++k)
    {
        kits[k].name = names[k];

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
        {
            kits[k].keys[j] = StoredText::cutInstrumentKey (j % 3 == 0 ? values.next() : names[k]);
            kits[k].notes[j] = random.nextInt (128);
        }
    }

    return kits;
}

/** What the wrapper's file carries that a user put there: the processor's
    state (the kit shown, each track's key and note) and the last state file
    chosen.
*/
struct WrapperValues
{
    juce::String kitShown, lastStateFile;
    juce::String keys[MultiOutSynth::numTracks];
    int notes[MultiOutSynth::numTracks];
};

juce::File wrapperFile() { return SettingsLocation::wrapperSettingsOptions().getDefaultFile(); }

/** Writes the values as the running app does: the state taken by the state
    keeper, which writes the wrapper's file with everything else it holds.
*/
void writeWrapperFile (const WrapperValues& values)
{
    auto synth = makeUnpreparedProcessor();
    synth->kitNameLabel.setText (values.kitShown, juce::dontSendNotification);

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        synth->instrumentKeys[i] = values.keys[i];
        synth->userNotes[i] = values.notes[i];
    }

    juce::PropertiesFile settings (wrapperFile(), SettingsLocation::wrapperSettingsOptions());
    settings.setValue ("lastStateFile", values.lastStateFile);
    StateKeeper keeper (settings, [&synth]
                        { return synth.get(); });
    keeper.writeIfChanged();
    EXPECT_TRUE (synth->notices.getWaiting().isEmpty()) << synth->notices.getWaiting()[0];
}

/** Starts as the app starts: the wrapper's file prepared, then the state it
    holds restored into a new processor.
*/
void expectWrapperValuesBack (const WrapperValues& values)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (SettingsLocation::wrapperSettingsOptions());
    const auto notices = prepareWrapperSettings (properties);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
    EXPECT_FALSE (asideOf (wrapperFile()).exists()) << "the wrapper's file was set aside";

    auto& settings = *properties.getUserSettings();
    EXPECT_EQ (settings.getValue ("lastStateFile"), values.lastStateFile);

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));

    auto synth = makeUnpreparedProcessor();
    const auto output = captureStdout ([&]
                                       { restore (*synth, state); });
    EXPECT_EQ (output, "") << "taken for a state without notes";
    EXPECT_TRUE (synth->notices.getWaiting().isEmpty()) << synth->notices.getWaiting()[0];
    EXPECT_EQ (synth->kitNameLabel.getText(), values.kitShown);

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        EXPECT_EQ (synth->instrumentKeys[i], values.keys[i]) << "track index " << i;
        EXPECT_EQ (synth->userNotes[i].load(), values.notes[i]) << "track index " << i;
    }
}

juce::int64 fromEnvironment (const char* name, juce::int64 fallback)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? juce::String (value).getLargeIntValue() : fallback;
}
} // namespace

//==============================================================================
TEST (SettingsRoundTrip, EveryKitNameAndKeyIsReadBackAsSavedAtTheNextStart)
{
    // A longer run: ORVANDEL_ROUNDTRIP_ROUNDS=300 ORVANDEL_ROUNDTRIP_SEED=7
    const auto numRounds = (int) fromEnvironment ("ORVANDEL_ROUNDTRIP_ROUNDS", 30);
    ValueMaker values (fromEnvironment ("ORVANDEL_ROUNDTRIP_SEED", 23));
    juce::Random random (5);

    std::vector<std::vector<juce::String>> files;

    // The table first, ten names to a file, then random names.
    for (size_t i = 0; i < std::size (tableOfValues); i += 10)
    {
        files.emplace_back();

        for (size_t k = i; k < std::min (std::size (tableOfValues), i + 10); ++k)
            files.back().push_back (juce::String::fromUTF8 (tableOfValues[k]));
    }

    for (int round = 0; round < numRounds; ++round)
    {
        files.emplace_back();

        for (int k = 0; k < UserKitStore::numKits; ++k)
            files.back().push_back (values.next());
    }

    for (size_t f = 0; f < files.size(); ++f)
    {
        SCOPED_TRACE ("file " + std::to_string (f) + ", first name \"" + files[f].front().toStdString() + "\"");
        TemporaryHome home;
        const auto kits = kitsOf (files[f], values, random);
        const auto shown = saveKits (kits);
        expectKitsBack (home, kits, shown);

        if (::testing::Test::HasFailure())
            break;
    }
}

TEST (SettingsRoundTrip, TheKitShownKeysNotesAndFileNamesInTheWrappersFileAreReadBackAtTheNextStart)
{
    const auto numRounds = (int) fromEnvironment ("ORVANDEL_ROUNDTRIP_ROUNDS", 30);
    ValueMaker values (fromEnvironment ("ORVANDEL_ROUNDTRIP_SEED", 23) + 1);
    juce::Random random (7);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + juce::File::getSeparatorString();

    for (int round = 0; round < (int) std::size (tableOfValues) + numRounds; ++round)
    {
        const auto fromTable = round < (int) std::size (tableOfValues);
        const auto value = [&]
        { return fromTable ? juce::String::fromUTF8 (tableOfValues[round]) : values.next(); };

        WrapperValues written;
        written.kitShown = StoredText::cleanKitName (value()); // as a kit or a state gives it to the label
        written.lastStateFile = folder + value();

        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            written.keys[i] = StoredText::cutInstrumentKey (value());
            written.notes[i] = i == 0 && round % 3 == 0 ? 0 : random.nextInt (128); // note 0 on track 1, as a kit may give it
        }

        SCOPED_TRACE ("round " + std::to_string (round) + ", kit shown \"" + written.kitShown.toStdString() + "\"");
        TemporaryHome home;
        writeWrapperFile (written);
        expectWrapperValuesBack (written);

        if (::testing::Test::HasFailure())
            break;
    }
}

TEST (SettingsRoundTrip, AKitWithNoteZeroOnTrackOneKeepsItsNotesOverARestart)
{
    TemporaryHome home;
    std::vector<Kit> kits (1);
    kits[0].name = "Low";

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        kits[0].keys[j] = "Surdo";
        kits[0].notes[j] = j == 0 ? 0 : 50 + j;
    }

    saveKits (kits);

    // Loaded from the user-kit menu, then written and read as the wrapper's state.
    WrapperValues shown;
    shown.lastStateFile = "/kits/low.state";
    {
        auto synth = makeUnpreparedProcessor();
        synth->retrievePop();
        synth->retrieveKit();
        synth->applyUserKit (1);
        shown.kitShown = synth->kitNameLabel.getText();

        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            shown.keys[i] = synth->instrumentKeys[i];
            shown.notes[i] = synth->userNotes[i];
            ASSERT_EQ (shown.notes[i], kits[0].notes[i].load()) << "track index " << i;
        }
    }

    writeWrapperFile (shown);
    expectWrapperValuesBack (shown);
}

//==============================================================================
namespace
{
/** Checks that a text passes the start-up check with every limit at least
    `factor` times what it needs.
*/
void expectInsideTheLimits (const juce::MemoryBlock& bytes, const char* what, int factor)
{
    SCOPED_TRACE (what);
    const auto cost = SafeXmlText::readingCost (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (cost.has_value()) << SafeXmlText::whyUnsafe (bytes.getData(), bytes.getSize());

    EXPECT_LE (cost->bytes * (size_t) factor, SafeXmlText::maxBytes) << cost->bytes;
    EXPECT_LE (cost->elements * factor, SafeXmlText::maxElements) << cost->elements;
    EXPECT_LE (cost->attributes * factor, SafeXmlText::maxAttributes) << cost->attributes;
    EXPECT_LE (cost->copyBytes * (juce::uint64) factor, SafeXmlText::maxCopyBytes) << cost->copyBytes;
}

void expectInsideTheLimits (const juce::File& settingsFile, const char* what, int factor)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (settingsFile.loadFileAsData (bytes)) << what;
    expectInsideTheLimits (bytes, what, factor);

    const auto document = juce::parseXML (settingsFile);
    ASSERT_NE (document, nullptr) << what;
    EXPECT_LE (document->getNumChildElements() * factor, SettingsFiles::maxEntries) << what;
}

juce::MemoryBlock stateText (const juce::File& wrapperSettings)
{
    juce::PropertiesFile settings (wrapperSettings, SettingsLocation::wrapperSettingsOptions());
    juce::MemoryBlock state;
    EXPECT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));
    return { juce::addBytesToPointer (state.getData(), 8), state.getSize() - 9 };
}

constexpr int farInside = 8;

/** The longest name or key the app keeps, each character escaped in four bytes. */
juce::String longestText() { return juce::String::repeatedString (juce::String::charToString (0x1f600), StoredText::maxKitNameLength); }
} // namespace

TEST (SettingsRoundTrip, TheLargestFilesTheAppWritesStayFarInsideTheReadingLimits)
{
    // Every name as long as the app takes it, the instruments as the menus
    // give them; then every key as long too, as only a hand-edited state can
    // bring them, which must still read.
    for (const auto& key : { juce::String ("Cuica2"), longestText() })
    {
        const auto factor = key == longestText() ? 2 : farInside;
        SCOPED_TRACE ("keys \"" + key.toStdString() + "\"");
        TemporaryHome home;

        std::vector<Kit> kits (UserKitStore::numKits);

        for (auto& kit : kits)
        {
            kit.name = longestText();

            for (int j = 0; j < MultiOutSynth::numTracks; ++j)
            {
                kit.keys[j] = key;
                kit.notes[j] = 127;
            }
        }

        saveKits (kits);
        expectInsideTheLimits (engineSettingsFile (home), "ten kits", factor);

        // A full state: every parameter, the longest kit name.
        WrapperValues values;
        values.kitShown = longestText();
        values.lastStateFile = "/" + longestText();

        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            values.keys[i] = key;
            values.notes[i] = 127;
        }

        writeWrapperFile (values);
        expectInsideTheLimits (wrapperFile(), "the wrapper's file", farInside);
        expectInsideTheLimits (stateText (wrapperFile()), "the state", farInside);
    }
}
