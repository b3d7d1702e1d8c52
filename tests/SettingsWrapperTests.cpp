/*
 * Tests the check prepareWrapperSettings runs on the standalone wrapper's settings file before
 * JUCE's wrapper reads it, and the StateKeeper that writes the processor's state back into that
 * file. Each case writes bytes into the wrapper's file in a fresh temporary home, then prepares it
 * through PreparedSettings. It checks the notices returned, the copy set aside beside the file,
 * and what the settings then hold. The StateKeeper tests build a keeper over a PropertiesFile and
 * a processor, take the starting state, then change parameters or kit values and check what
 * reaches the disk and which notices are raised.
 */
#include "app/StandaloneApp.h"
#include "engine/Main.h"
#include "stored/SafeXmlText.h"
#include "stored/SettingsFiles.h"
#include "stored/SettingsLocation.h"
#include "support/FileBytes.h"
#include "support/MessageLoop.h"
#include "support/NotAFile.h"
#include "support/State.h"
#include "support/TemporaryHome.h"
#include "support/XmlTexts.h"

#include <gtest/gtest.h>

#include <string>

using namespace support;

namespace
{
juce::File wrapperFile() { return SettingsLocation::wrapperSettingsOptions().getDefaultFile(); }

// A small wrapper file with an audio set-up and the given text as filterState, so a test can spoil
// the state alone and check that the set-up survives.
juce::String propertiesWith (const juce::String& state)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
           "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"JACK\"/>\n  </VALUE>\n"
           "  <VALUE name=\"filterState\" val=\""
           + state + "\"/>\n</PROPERTIES>\n";
}

juce::String encoded (const juce::MemoryBlock& blob) { return blob.toBase64Encoding(); }

/** The wrapper's settings opened as our app opens them, after the check. */
struct PreparedSettings
{
    // Set in the constructor, so both prepare() and settings() work on the wrapper's own options.
    PreparedSettings() { properties.setStorageParameters (SettingsLocation::wrapperSettingsOptions()); }

    juce::StringArray prepare() { return prepareWrapperSettings (properties); }
    // Used only after prepare() in these tests, so it shows the file as the check left it.
    juce::PropertiesFile& settings() { return *properties.getUserSettings(); }

    juce::ApplicationProperties properties;
};

/** The state the wrapper's settings hold, restored into a fresh processor. */
void restoreSavedState (juce::PropertiesFile& settings, MultiOutSynth& into)
{
    juce::MemoryBlock state;
    // An ASSERT in a void helper returns only from the helper; the calling test goes on but is
    // marked failed.
    ASSERT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));
    restore (into, state);
}
} // namespace

//==============================================================================
TEST (SettingsWrapper, AWrapperFileTheReaderCannotTakeIsSetAsideBeforeTheWrapperReadsIt)
{
    // Each text makes the check refuse the whole file: an instruction followed by text, 200000
    // nested opening tags, an attribute left open at the end, an unclosed element, one byte over
    // maxBytes, and two with a stray quote before an instruction or deep nesting.
    const std::string damaged[] = {
        R"(<?xml version="1.0"?><PROPERTIES><?pi?>text</PROPERTIES>)",
        R"(<?xml version="1.0"?><PROPERTIES>)" + repeated ("<a>", 200000),
        "<PROPERTIES><VALUE name=\"x\" val=\"\xf0\x9f\x98",
        R"(<?xml version="1.0"?><PROPERTIES><VALUE name="audioSetup">)",
        std::string (SafeXmlText::maxBytes + 1, ' '),
        // A stray quote, then an instruction and text, or deep nesting: JUCE's
        // reader loops or crashes on what comes after the quote.
        R"(<?xml version="1.0"?><PROPERTIES><a b"/><VALUE name="x" val="1"/><?x?>t</PROPERTIES>)",
        R"(<?xml version="1.0"?><PROPERTIES><a b"/>)" + repeated ("<a>", 200000) + repeated ("</a>", 200000) + "</PROPERTIES>",
    };

    for (const auto& bytes : damaged)
    {
        TemporaryHome home;
        writeBytes (wrapperFile(), bytes);

        PreparedSettings prepared;
        const auto notices = prepared.prepare();

        // Exactly one notice, naming both the file and the copy set aside.
        ASSERT_EQ (notices.size(), 1) << bytes.substr (0, 80);
        EXPECT_TRUE (notices[0].contains (wrapperFile().getFullPathName())) << notices[0];
        EXPECT_TRUE (notices[0].contains (asideOf (wrapperFile()).getFileName())) << notices[0];
        EXPECT_EQ (readBytes (asideOf (wrapperFile())), bytes) << "the old bytes are kept";
        // After the file is set aside the wrapper finds no state, so none is restored.
        EXPECT_TRUE (prepared.settings().getValue ("filterState").isEmpty()) << "as the wrapper reads it";

        // The wrapper writes a valid file of its own again.
        prepared.settings().setValue ("windowX", 10);
        // Saving must succeed and leave XML that parses.
        EXPECT_TRUE (prepared.settings().saveIfNeeded());
        EXPECT_NE (juce::parseXML (wrapperFile()), nullptr);
    }
}

TEST (SettingsWrapper, WhatIsNoFileInPlaceOfTheWrappersFileIsToldLeftAloneAndNeverOpened)
{
    using Kind = NotAFile::Kind;

    // Pipes, sockets and links to them are made only off Windows; a folder stands in the way on
    // every platform.
    for (const auto kind : {
             Kind::folder,
#if ! JUCE_WINDOWS
                 Kind::pipe, Kind::linkToPipe, Kind::socket, Kind::linkToDevice
#endif
         })
    {
        TemporaryHome home;
        const NotAFile inTheWay (wrapperFile(), kind);
        SCOPED_TRACE (inTheWay.describe());
        // An empty reason means the obstacle was made; otherwise the rest would check nothing.
        ASSERT_EQ (inTheWay.whyNotMade(), "");

        {
            PreparedSettings prepared;
            const auto notices = prepared.prepare();
            // Checked here and again after the settings are gone, so the save attempt must not
            // open it either.
            EXPECT_FALSE (inTheWay.wasOpenedForReading());

            ASSERT_EQ (notices.size(), 1);
            EXPECT_TRUE (notices[0].startsWith ("The settings file " + wrapperFile().getFullPathName() + " cannot be read: it is ")) << notices[0];
            EXPECT_TRUE (notices[0].contains ("the app started with its default settings")) << notices[0];

            // The start goes on with settings that are never written in its place.
            EXPECT_TRUE (prepared.settings().getValue ("filterState").isEmpty());
            prepared.settings().setValue ("windowX", 10);
            // Saving must fail rather than replace what is in the way.
            EXPECT_FALSE (prepared.settings().saveIfNeeded());
        }

        EXPECT_FALSE (inTheWay.wasOpenedForReading());
        EXPECT_TRUE (inTheWay.isStillThere());
        // Unlike a damaged regular file, nothing is set aside.
        EXPECT_FALSE (asideOf (wrapperFile()).exists());
    }
}

TEST (SettingsWrapper, AStateThatCannotBeRestoredIsKeptAsideAndDroppedAndTheRestIsUsed)
{
    const juce::String root (JucePlugin_Name);

    // States that cannot be restored: text after an instruction, a different root element, an
    // unclosed attribute, a stray quote before an instruction, deep nesting after a stray quote,
    // and plain text in place of the encoded state.
    const juce::String unrestorable[] = {
        encoded (stateAroundText ("<" + root + " inst0=\"Crash\"><?pi?>text</" + root + ">")),
        encoded (stateAroundText ("<Other inst0=\"Crash\"/>")),
        encoded (stateAroundText ("<" + root + " inst0=\"Crash")),
        encoded (stateAroundText ("<" + root + " inst0=\"Crash\"><a b\"/><PARAM id=\"vol1\" value=\"0.5\"/><?x?>t</" + root + ">")),
        encoded (stateAroundText ("<" + root + " inst0=\"Crash\"><a b\"/>" + juce::String (repeated ("<a>", 200000)) + "</" + root + ">")),
        "no state at all",
    };

    for (const auto& state : unrestorable)
    {
        SCOPED_TRACE (state.substring (0, 40));
        TemporaryHome home;
        const auto text = propertiesWith (state).toStdString();
        writeBytes (wrapperFile(), text);

        PreparedSettings prepared;
        const auto notices = prepared.prepare();

        ASSERT_EQ (notices.size(), 1);
        EXPECT_TRUE (notices[0].contains ("could not be restored")) << notices[0];
        EXPECT_TRUE (notices[0].contains (asideOf (wrapperFile()).getFileName())) << notices[0];
        // The whole original file is kept aside, yet only filterState is dropped from the settings
        // used.
        EXPECT_EQ (readBytes (asideOf (wrapperFile())), text);
        EXPECT_TRUE (prepared.settings().getValue ("filterState").isEmpty()) << "as the wrapper reads it";
        EXPECT_NE (prepared.settings().getXmlValue ("audioSetup"), nullptr) << "the device set-up is still used";
    }
}

TEST (SettingsWrapper, AValueJuceWouldHangOnWhenSavingIsDisarmedAndTheFileKept)
{
    TemporaryHome home;
    // The value is escaped text that, once unescaped, holds an instruction followed by text; the
    // notice names the value's key.
    const std::string text = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"lastStateFile\" val=\"&lt;a&gt;&lt;?pi?&gt;x&lt;/a&gt;\"/>\n</PROPERTIES>\n";
    writeBytes (wrapperFile(), text);

    PreparedSettings prepared;
    const auto notices = prepared.prepare();

    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains ("lastStateFile")) << notices[0];
    EXPECT_EQ (readBytes (asideOf (wrapperFile())), text);
    EXPECT_TRUE (prepared.settings().save()); // returns: the value no longer hangs the reader
}

TEST (SettingsWrapper, AGoodWrapperFileIsLeftAsItIs)
{
    TemporaryHome home;
    MultiOutSynth synth;
    customise (synth);
    const auto text = propertiesWith (encoded (stateOf (synth))).toStdString();
    writeBytes (wrapperFile(), text);

    // A leftover temporary file beside the wrapper's, aged an hour; prepare must delete it and
    // leave the good file byte for byte.
    const auto staleTemporary = wrapperFile().getSiblingFile (wrapperFile().getFileNameWithoutExtension() + "_temp1234abcd.settings");
    writeBytes (staleTemporary, "<PROPERTIES/>");
    staleTemporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

    PreparedSettings prepared;
    EXPECT_TRUE (prepared.prepare().isEmpty());
    EXPECT_FALSE (asideOf (wrapperFile()).exists());
    EXPECT_EQ (readBytes (wrapperFile()), text);
    EXPECT_FALSE (staleTemporary.exists());

    MultiOutSynth restored;
    restoreSavedState (prepared.settings(), restored);
    EXPECT_EQ (restored.kitNameLabel.getText(), synth.kitNameLabel.getText());
}

//==============================================================================
class StateKeeperTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    MultiOutSynth synth;
    // Declared after synth, since members are built in order and the keeper's lambda hands out the
    // processor.
    juce::PropertiesFile settings { wrapperFile(), SettingsLocation::wrapperSettingsOptions() };
    StateKeeper keeper { settings, [this]
                         { return &synth; } };

    // The starting state is taken before each test, so only later changes count as changes.
    void SetUp() override { keeper.rememberCurrentState(); }

    // setValueNotifyingHost takes the normalised 0 to 1 value, which getValue reads back in the
    // checks.
    void changeLevel (float value) { synth.valueTreeState.getParameter ("level")->setValueNotifyingHost (value); }
};

TEST_F (StateKeeperTest, AChangeIsWrittenWithinSecondsAndNothingElse)
{
    keeper.writeIfChanged();
    EXPECT_FALSE (wrapperFile().exists()) << "an unchanged state is not written";

    // A knob, then a kit: each is on disk a few seconds later, without a quit.
    changeLevel (0.2f);

    // Written by the keeper's timer, which the loop runs until the file is there.
    runMessageLoopUntil ([]
                         { return wrapperFile().exists(); },
                         StateKeeper::checkIntervalMs + support::hangLimitMs);

    {
        MultiOutSynth restored;
        juce::PropertiesFile onDisk (wrapperFile(), SettingsLocation::wrapperSettingsOptions());
        // Read through a fresh PropertiesFile, so the value comes from disk, not from the keeper's
        // settings in memory.
        restoreSavedState (onDisk, restored);
        EXPECT_FLOAT_EQ (restored.valueTreeState.getParameter ("level")->getValue(), 0.2f);
    }

    synth.instrumentKeys[4] = "Crash";
    synth.kitNameLabel.setText ("Changed", juce::dontSendNotification);
    // The instrument key and label are not parameters, yet they are part of the state and count as
    // a change.
    keeper.writeIfChanged();

    MultiOutSynth restored;
    juce::PropertiesFile onDisk (wrapperFile(), SettingsLocation::wrapperSettingsOptions());
    restoreSavedState (onDisk, restored);
    EXPECT_EQ (restored.instrumentKeys[4], "Crash");
    EXPECT_EQ (restored.kitNameLabel.getText(), "Changed");
    EXPECT_TRUE (synth.notices.getWaiting().isEmpty());
}

TEST_F (StateKeeperTest, AStateThatCannotBeWrittenIsToldOnceUntilAWriteSucceeds)
{
    wrapperFile().createDirectory(); // in the way of the file, even for root

    changeLevel (0.2f);
    keeper.writeIfChanged();
    changeLevel (0.3f);
    // Two failing writes in a row must raise only one notice.
    keeper.writeIfChanged();

    ASSERT_EQ (synth.notices.getWaiting().size(), 1);
    EXPECT_TRUE (synth.notices.getWaiting()[0].contains (wrapperFile().getFullPathName()));
    EXPECT_TRUE (synth.notices.getWaiting()[0].contains ("could not be saved"));
    // Dismissed so that later checks start from no notices.
    synth.notices.dismissOldest();

    wrapperFile().deleteRecursively();
    changeLevel (0.4f);
    keeper.writeIfChanged();
    EXPECT_TRUE (wrapperFile().existsAsFile());
    // A successful write raises nothing and ends the failed run, so a later failure is told again.
    EXPECT_TRUE (synth.notices.getWaiting().isEmpty());

    wrapperFile().deleteFile();
    wrapperFile().createDirectory();
    changeLevel (0.5f);
    keeper.writeIfChanged();
    EXPECT_EQ (synth.notices.getWaiting().size(), 1) << "failing again after a success is told again";
}

TEST (StateKeeper, AFileOpenedInTheStandInIsNeitherWrittenNorToldAbout)
{
    TemporaryHome home;
    MultiOutSynth synth;
    auto options = SettingsLocation::wrapperSettingsOptions();
    options.folderName = SettingsFiles::standInFolder().getFullPathName();
    options.doNotSave = true;
    juce::PropertiesFile settings (options);
    StateKeeper keeper (settings, [&synth]
                        { return &synth; });
    keeper.rememberCurrentState();

    synth.valueTreeState.getParameter ("level")->setValueNotifyingHost (0.2f);
    keeper.writeIfChanged();

    EXPECT_TRUE (synth.notices.getWaiting().isEmpty()) << synth.notices.getWaiting().joinIntoString (" | ");
    EXPECT_FALSE (settings.getFile().exists());
}
