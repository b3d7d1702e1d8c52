/*
 * Checks how the app guards the user kits (engine settings) file it reads at start. Each test
 * writes bytes into a fresh TemporaryHome, constructs a MultiOutSynth, which reads the file or
 * moves it aside while being constructed, and then checks the kit menu filled by retrievePop, the
 * notices waiting in synth.notices, the copy at asideOf and what the settings store writes next.
 * Damaged or oversized files are kept aside byte for byte and reported once, entries that are not
 * files are left untouched, partly damaged files keep the kits that read whole, and leftovers of
 * interrupted writes are removed.
 */
#include "editor/PluginEditor.h"
#include "stored/SafeXmlText.h"
#include "stored/SettingsFiles.h"
#include "support/FileBytes.h"
#include "support/LockedFolder.h"
#include "support/MessageLoop.h"
#include "support/NotAFile.h"
#include "support/TemporaryHome.h"
#include "support/XmlTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace support;

namespace
{
// A readable file with one kit and a comment; the test that reads it expects its bytes left
// exactly as written.
const std::string oneKit = R"(<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <!-- edited by hand -->
  <VALUE name="popnum" val="1"/>
  <VALUE name="kitname0" val="Kept"/>
  <VALUE name="0tr0" val="Crash"/>
</PROPERTIES>
)";
} // namespace

//==============================================================================
TEST (SettingsFileGuard, AnEngineFileTheReaderCannotTakeIsSetAsideAndTheAppStartsWithoutIt)
{
    const auto deeplyNested = R"(<?xml version="1.0"?><PROPERTIES>)" + repeated ("<a>", 200000);

    // Each row pairs damaged bytes with the description SCOPED_TRACE prints on failure; the
    // binary-format row uses the s literal so its embedded NUL bytes stay inside the std::string.
    const struct
    {
        std::string bytes;
        const char* what;
    } damaged[] = {
        { R"(<?xml version="1.0"?><PROPERTIES><?pi?>text</PROPERTIES>)", "an instruction followed by text (the reader loops for ever)" },
        { deeplyNested, "200,000 nested elements (the reader recurses until it crashes)" },
        { R"(<?xml version="1.0"?><PROPERTIES><VALUE name="kitname0" val=")"
          "\xe2\x82",
          "a character cut off at the end" },
        { R"(<?xml version="1.0"?><PROPERTIES><VALUE name="a" val="&"/></PROPERTIES>)", "an incomplete escape" },
        { std::string (2 * SafeXmlText::maxBytes, ' '), "a file far too large" },
        { "PROP\x01\0\0\0popnum\0\x31\0"s, "JUCE's binary format, which this app never writes" },
        { R"(<?xml version="1.0"?><PROPERTIES><VALUE name="popnum" val="3"/>)", "cut off before its end" },
        { "\x01\x02 random bytes", "not XML" },
        { R"(<?xml version="1.0"?><PROPERTIES><a b"/><VALUE name="popnum" val="1"/><?x?>t</PROPERTIES>)", "a stray quote, then an instruction and text" },
        { R"(<?xml version="1.0"?><PROPERTIES><a b"/>)" + repeated ("<a>", 200000), "a stray quote, then 200,000 nested elements" },
    };

    for (const auto& file : damaged)
    {
        SCOPED_TRACE (file.what);
        // A fresh home per row, so a file set aside by one row can't affect the next.
        TemporaryHome home;
        writeBytes (engineSettingsFile (home), file.bytes);

        MultiOutSynth synth;
        synth.retrievePop();
        // Nothing from the damaged file reaches the menu, even the kit count a cut-off file
        // already declared.
        EXPECT_EQ (synth.userKitMenu.getNumItems(), 0);
        EXPECT_EQ (readBytes (asideOf (engineSettingsFile (home))), file.bytes) << "the old bytes are kept";

        // Exactly one notice, naming both the damaged file's full path and the name it was moved
        // to.
        ASSERT_EQ (synth.notices.getWaiting().size(), 1);
        EXPECT_TRUE (synth.notices.getWaiting()[0].contains (engineSettingsFile (home).getFullPathName()));
        EXPECT_TRUE (synth.notices.getWaiting()[0].contains (asideOf (engineSettingsFile (home)).getFileName()));

        // Kits are saved again into a file of their own.
        synth.settings.getUserSettings()->setValue ("popnum", 0);
        // After the damaged file is moved aside, the store still saves, and what it writes parses
        // as XML again.
        EXPECT_TRUE (synth.settings.getUserSettings()->saveIfNeeded());
        EXPECT_NE (juce::parseXML (engineSettingsFile (home)), nullptr);
    }
}

TEST (SettingsFileGuard, AReadableEngineFileIsReadAsItIs)
{
    // Also runs an empty file, which gives no kits but counts as readable: no notice and nothing
    // set aside.
    for (const auto& bytes : { oneKit, std::string() })
    {
        TemporaryHome home;
        writeBytes (engineSettingsFile (home), bytes);

        MultiOutSynth synth;
        synth.retrievePop();
        EXPECT_EQ (synth.userKitMenu.getNumItems(), bytes.empty() ? 0 : 1);
        EXPECT_TRUE (synth.notices.getWaiting().isEmpty()) << synth.notices.getWaiting()[0];
        EXPECT_FALSE (asideOf (engineSettingsFile (home)).exists());
        // Reading never rewrites the file, so its bytes stay as they were.
        EXPECT_EQ (readBytes (engineSettingsFile (home)), bytes);
    }
}

TEST (SettingsFileGuard, EveryFileSetAsideIsKeptTheNewestUnderTheShortName)
{
    TemporaryHome home;
    const auto file = engineSettingsFile (home);

    for (const auto* bytes : { "first damage", "second damage", "third damage" })
    {
        writeBytes (file, bytes);
        // Constructing the synth alone, without retrievePop, is enough to move the damaged file
        // aside.
        MultiOutSynth synth;
    }

    // The newest damaged copy takes the asideOf name, while older ones stay under other names
    // ending in .unreadable.
    EXPECT_EQ (readBytes (asideOf (file)), "third damage");

    juce::StringArray older;

    for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, "*.unreadable"))
        if (entry.getFile() != asideOf (file))
            older.add (readBytes (entry.getFile()));

    // Sorting makes the comparison independent of the order the directory iterator yields files.
    older.sort (false);
    EXPECT_EQ (older, juce::StringArray ({ "first damage", "second damage" }));
}

TEST (SettingsFileGuard, ANoticeFoundBeforeTheWindowOpensIsShownWhenItDoes)
{
    TemporaryHome home;
    writeBytes (engineSettingsFile (home), "<PROPERTIES><?pi?>text</PROPERTIES>");

    MultiOutSynth synth;
    // The notice is queued at construction, before any editor exists to show it.
    ASSERT_EQ (synth.notices.getWaiting().size(), 1);

    {
        NewProject2AudioProcessorEditor editor (synth);
        ASSERT_EQ (editor.noticeBanner.getParentComponent(), &editor);
        EXPECT_TRUE (editor.noticeBanner.isVisible());
        EXPECT_EQ (editor.noticeBanner.getShownText(), synth.notices.getWaiting()[0]);

        editor.noticeBanner.getDismissButton().triggerClick();
        // Visibility is checked only after posted work runs, so hiding the banner may happen
        // asynchronously.
        runPostedWork();
        EXPECT_FALSE (editor.noticeBanner.isVisible());
    }

    // Told once: a later window has nothing to show.
    NewProject2AudioProcessorEditor later (synth);
    EXPECT_EQ (later.noticeBanner.getParentComponent(), nullptr);
}

TEST (SettingsFileGuard, ADamagedFileThatCannotBeMovedIsLeftAloneAndNeverRead)
{
    TemporaryHome home;
    const auto file = engineSettingsFile (home);
    writeBytes (file, "<PROPERTIES><?pi?>text</PROPERTIES>");

    // Makes the folder unwritable so the damaged file can't be renamed; the test is skipped where
    // the platform won't allow that.
    const LockedFolder locked (file.getParentDirectory());

    if (! locked.whyNotLocked().empty())
        GTEST_SKIP() << locked.whyNotLocked();

    {
        MultiOutSynth synth;
        auto& store = *synth.settings.getUserSettings();
        store.setValue ("popnum", 1);
        // Saving fails and the store's file lives outside the locked folder, so nothing is written
        // over the damaged file.
        EXPECT_FALSE (store.saveIfNeeded());
        EXPECT_NE (store.getFile().getParentDirectory(), file.getParentDirectory());
        ASSERT_EQ (synth.notices.getWaiting().size(), 1);
        EXPECT_TRUE (synth.notices.getWaiting()[0].contains ("could not be moved aside"));

        // A kit saved meanwhile says which file stays as it is, not where the store stands in.
        const auto whyNotSaved = synth.userKits.save();
        EXPECT_TRUE (whyNotSaved.startsWith (file.getFullPathName() + " is left as it is")) << whyNotSaved;
    }

    // Checked after the synth is destroyed, so anything it does on destruction has also left the
    // file alone.
    EXPECT_EQ (readBytes (file), "<PROPERTIES><?pi?>text</PROPERTIES>");
}

TEST (SettingsFileGuard, WhatIsNoFileInPlaceOfTheKitsFileIsToldLeftAloneAndNeverOpened)
{
    using Kind = NotAFile::Kind;

    // Each kind of entry standing in the file's place, with the wording its notice and save
    // message must contain; only a folder is tried on Windows.
    const struct
    {
        Kind kind;
        const char* told;
    } rows[] = {
        { Kind::folder, "it is a folder, not a file" },
#if ! JUCE_WINDOWS
        { Kind::pipe, "it is a named pipe (FIFO), not a file" },
        { Kind::linkToPipe, "it is a link to a named pipe (FIFO), not a file" },
        { Kind::socket, "it is a socket, not a file" },
        { Kind::linkToDevice, "it is a link to a device, not a file" },
#endif
    };

    for (const auto& row : rows)
    {
        TemporaryHome home;
        const auto file = engineSettingsFile (home);
        const NotAFile inTheWay (file, row.kind);
        SCOPED_TRACE (inTheWay.describe());
        // An empty reason means the entry was made; without it the rest of the row would prove
        // nothing.
        ASSERT_EQ (inTheWay.whyNotMade(), "");

        {
            MultiOutSynth synth;
            // Checked while the synth lives and again after it is gone, since neither construction
            // nor destruction may open the entry.
            EXPECT_FALSE (inTheWay.wasOpenedForReading());

            ASSERT_EQ (synth.notices.getWaiting().size(), 1);
            const auto notice = synth.notices.getWaiting()[0];
            EXPECT_TRUE (notice.startsWith ("Your user kits file " + file.getFullPathName() + " cannot be read: ")) << notice;
            EXPECT_TRUE (notice.contains (row.told)) << notice;
            EXPECT_TRUE (notice.contains ("kits are not saved")) << notice;

            synth.retrievePop();
            EXPECT_EQ (synth.userKitMenu.getNumItems(), 0);

            // Nothing is written in its place either, and a kit saved says why.
            ASSERT_TRUE (synth.userKits.add ("Mine", synth.instrumentKeys, synth.userNotes).has_value());
            const auto whyNotSaved = synth.userKits.save();
            EXPECT_TRUE (whyNotSaved.startsWith (file.getFullPathName() + " is left as it is")) << whyNotSaved;
            EXPECT_TRUE (whyNotSaved.contains (row.told)) << whyNotSaved;
        }

        EXPECT_FALSE (inTheWay.wasOpenedForReading());
        EXPECT_TRUE (inTheWay.isStillThere());
        // Unlike damaged files, an entry that is not a file is never moved aside.
        EXPECT_FALSE (asideOf (file).exists());
    }
}

TEST (SettingsFileGuard, WhatAnInterruptedWriteLeftIsRemovedAtStart)
{
    TemporaryHome home;
    const auto folder = engineSettingsFile (home).getParentDirectory();
    const auto stem = engineSettingsFile (home).getFileNameWithoutExtension();
    folder.createDirectory();

    // Leftovers of interrupted writes are named stem + "_temp" + a hex suffix + ".settings"; only
    // those with this app's stem and an old modification time are removed.
    const auto stale = folder.getChildFile (stem + "_temp5f3e2a1b.settings");
    const auto beingWritten = folder.getChildFile (stem + "_temp0c0ffee0.settings");
    const auto someoneElses = folder.getChildFile ("Other_temp5f3e2a1b.settings");

    for (const auto& f : { stale, beingWritten, someoneElses })
        writeBytes (f, "<PROPERTIES/>");

    // Five minutes back makes two of the files stale, while beingWritten keeps a current time and
    // must survive.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    stale.setLastModificationTime (longAgo);
    someoneElses.setLastModificationTime (longAgo);

    MultiOutSynth synth;
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (beingWritten.exists()) << "another instance may be writing it right now";
    EXPECT_TRUE (someoneElses.exists());
}

TEST (SettingsFileGuard, AValueJuceWouldHangOnWhenSavingIsDisarmedAndTheFileKept)
{
    TemporaryHome home;
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="popnum" val="1"/>
  <VALUE name="kitname0" val="Fine"/>
  <VALUE name="hand-edited" val="&lt;a&gt;&lt;?pi?&gt;text&lt;/a&gt;"/>
</PROPERTIES>
)";
    writeBytes (engineSettingsFile (home), text);

    MultiOutSynth synth;
    auto& store = *synth.settings.getUserSettings();

    // Saving parses every value: this returns only because the value was disarmed.
    store.setValue ("popnum", 1);
    EXPECT_TRUE (store.save());

    // The disarmed value no longer holds markup, while the other values stay as they were read.
    EXPECT_FALSE (store.getValue ("hand-edited").containsChar ('<'));
    EXPECT_EQ (store.getValue ("kitname0"), "Fine");
    EXPECT_EQ (readBytes (asideOf (engineSettingsFile (home))), text);
    ASSERT_EQ (synth.notices.getWaiting().size(), 1);
    // The notice names the key whose value was changed.
    EXPECT_TRUE (synth.notices.getWaiting()[0].contains ("hand-edited")) << synth.notices.getWaiting()[0];
}

TEST (SettingsFileGuard, AKitsFileAtTheReadingLimitsIsReadAndOneJustPastThemIsSetAside)
{
    const auto head = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");
    const auto tail = std::string ("</PROPERTIES>\n");
    // Builds one VALUE line; names and values go in verbatim, with no escaping.
    const auto entry = [] (const std::string& name, const std::string& value)
    { return "  <VALUE name=\"" + name + "\" val=\"" + value + "\"/>\n"; };

    // One kit, and entries no kit reads up to the given number.
    const auto withEntries = [&] (int count, const std::string& kitName)
    {
        // The three kit entries count toward count, so count 5 gives popnum, kitname0, 0tr0,
        // unused3 and unused4.
        auto text = head + entry ("popnum", "1") + entry ("kitname0", kitName) + entry ("0tr0", "Crash");

        for (int i = 3; i < count; ++i)
            text += entry ("unused" + std::to_string (i), "");

        return text + tail;
    };

    // A kit name of escapes alone, as costly as the rest of the file leaves room for.
    const auto rest = withEntries (3, "");
    // Copy cost of the whole file with an empty kit name, which is the part the name's escapes
    // must share the budget with.
    const auto restCost = SafeXmlText::readingCost (rest.data(), rest.size())->copyBytes;
    // Takes the square root of the remaining budget, so the test treats the escapes' cost as
    // growing with the square of their number: a remainder of 1,000,000 allows 1000 escapes.
    const auto escapesAtTheLimit = (int) std::sqrt ((double) (SafeXmlText::maxCopyBytes - restCost));

    const struct
    {
        std::string text;
        bool read;
        const char* told;
    } rows[] = {
        { withEntries (SettingsFiles::maxEntries, "At"), true, "" },
        { withEntries (SettingsFiles::maxEntries + 1, "Past"), false, "more than 4096 entries" },
        { withEntries (3, repeated ("&amp;", escapesAtTheLimit)), true, "" },
        { withEntries (3, repeated ("&amp;", escapesAtTheLimit + 1)), false, "far more escapes" },
    };

    for (const auto& row : rows)
    {
        // Only the first 200 characters, since these texts can be very large.
        SCOPED_TRACE (row.text.substr (0, 200));
        TemporaryHome home;
        const auto file = engineSettingsFile (home);
        writeBytes (file, row.text);

        MultiOutSynth synth;
        synth.retrievePop();
        EXPECT_EQ (synth.userKitMenu.getNumItems(), row.read ? 1 : 0);
        // A file is set aside exactly when it is not read, and a read file keeps its bytes.
        EXPECT_EQ (asideOf (file).exists(), ! row.read);

        if (row.read)
        {
            EXPECT_TRUE (synth.notices.getWaiting().isEmpty()) << synth.notices.getWaiting()[0];
            EXPECT_EQ (readBytes (file), row.text);
        }
        else
        {
            ASSERT_EQ (synth.notices.getWaiting().size(), 1);
            EXPECT_TRUE (synth.notices.getWaiting()[0].contains (row.told)) << synth.notices.getWaiting()[0];
        }
    }
}

//==============================================================================
namespace
{
/** A user kits file as JUCE writes it: four kits, any value replaced. */
std::string fourKits (const std::map<std::string, std::string>& replaced)
{
    // 165 values in all: popnum, then for each of the four kits a name and 20 track/note pairs.
    std::vector<std::pair<std::string, std::string>> values { { "popnum", "4" } };
    const char* const names[] = { "First", "Second", "Third", "Fourth" };

    for (int k = 0; k < 4; ++k)
    {
        values.push_back ({ "kitname" + std::to_string (k), names[k] });

        for (int j = 0; j < 20; ++j)
        {
            // Tracks alternate by kit parity and notes are 40 + kit + track, so kit 1 note 3 is 44
            // and its tracks are Surdo1.
            values.push_back ({ std::to_string (k) + "tr" + std::to_string (j), k % 2 == 0 ? "Crash" : "Surdo1" });
            values.push_back ({ std::to_string (k) + "note" + std::to_string (j), std::to_string (40 + k + j) });
        }
    }

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

    for (const auto& [key, value] : values)
        text += "  <VALUE name=\"" + key + "\" val=\"" + (replaced.count (key) > 0 ? replaced.at (key) : value) + "\"/>\n";

    return text + "</PROPERTIES>\n";
}
} // namespace

TEST (SettingsFileGuard, AFileDamagedOnlyInSomeValuesKeepsTheKitsThatReadWhole)
{
    const struct
    {
        // Each row gives the values to damage, the kits expected to survive in order, and how the
        // notice must name each kit that was dropped.
        std::map<std::string, std::string> damage;
        juce::StringArray kitsLeft;
        std::vector<const char*> toldUnread;
    } rows[] = {
        { { { "1tr5", "Sur\xff"
                      "do1" } },
          { "First", "Third", "Fourth" },
          { "\"Second\"" } },
        { { { "1note3", "4\xc0" }, { "kitname2", "Th\xed\xa0\x80ird" } }, { "First", "Fourth" }, { "\"Second\"", "kit 3" } },
        { { { "2tr0", std::string (SafeXmlText::maxBytes + 1, 'x') } }, { "First", "Second", "Fourth" }, { "\"Third\"" } },
        { { { "popnum", "\xff" } }, { "First", "Second", "Third", "Fourth" }, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.kitsLeft.joinIntoString (", "));
        TemporaryHome home;
        const auto file = engineSettingsFile (home);
        const auto bytes = fourKits (row.damage);
        writeBytes (file, bytes);

        MultiOutSynth synth;
        synth.retrievePop();

        juce::StringArray shown;

        // Names come from userKitNames in menu order, so the comparison also checks the surviving
        // kits' order.
        for (int i = 0; i < synth.userKitMenu.getNumItems(); ++i)
            shown.add (synth.userKitNames[i]);

        EXPECT_EQ (shown, row.kitsLeft);
        // Even when kits survive, the file as it was is kept aside whole.
        EXPECT_EQ (readBytes (asideOf (file)), bytes) << "the file as it was is kept";

        ASSERT_EQ (synth.notices.getWaiting().size(), 1);
        const auto notice = synth.notices.getWaiting()[0];
        EXPECT_TRUE (notice.contains (file.getFullPathName())) << notice;
        EXPECT_TRUE (notice.contains (asideOf (file).getFileName())) << notice;

        for (const auto* kit : row.toldUnread)
            EXPECT_TRUE (notice.contains (kit)) << notice;

        // The phrase appears exactly when at least one kit was dropped; in the second row a
        // damaged kitname2 is expected to be told as "kit 3".
        EXPECT_EQ (notice.contains ("could not be read"), ! row.toldUnread.empty()) << notice;

        // What is on disk now holds exactly the kits that read whole, each as it was.
        juce::PropertiesFile::Options options;
        // Reopened through a plain juce::PropertiesFile to check what is on disk, bypassing the
        // app's own guard.
        juce::PropertiesFile written (file, options);
        ASSERT_TRUE (written.isValidFile());
        EXPECT_EQ (written.getIntValue ("popnum"), row.kitsLeft.size());

        for (int slot = 0; slot < row.kitsLeft.size(); ++slot)
        {
            // Surviving kits move into consecutive slots yet keep their own tracks and notes: in
            // the first row slot 1 holds Third, original index 2, so tr7 is Crash and note7 is 40
            // + 2 + 7 = 49.
            const auto original = juce::StringArray ({ "First", "Second", "Third", "Fourth" }).indexOf (row.kitsLeft[slot]);
            EXPECT_EQ (written.getValue ("kitname" + juce::String (slot)), row.kitsLeft[slot]);
            EXPECT_EQ (written.getValue (juce::String (slot) + "tr7"), original % 2 == 0 ? "Crash" : "Surdo1");
            EXPECT_EQ (written.getIntValue (juce::String (slot) + "note7"), 40 + original + 7);
        }
    }
}
