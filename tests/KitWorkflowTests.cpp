/*
 * Runs the kit column of the editor end to end, from button clicks down to the settings file, in a
 * fresh temporary home for every test. The fixture builds the processor and its editor, answers
 * each popup menu from a queue, and can quit and start again to check what the next start reads
 * back. kitColumn() reduces the visible kit controls to one of four states, which lets the tests
 * assert every transition. Kit contents come from distinctKit and are written straight into the
 * processor's arrays before saving. The tests also cover store failures, damaged stored values and
 * menu answers that name no kit.
 */
#include "editor/PluginEditor.h"
#include "stored/StoredText.h"
#include "support/EditorFixture.h"
#include "support/Menus.h"
#include "support/Processor.h"
#include "support/SettingsKeys.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace support;
using editor_tests::Instrument;

namespace
{
// The kit column states that kitColumn() can report; inconsistent covers every set of visible
// controls that matches none of the three known layouts.
enum class KitColumn
{
    normal,
    naming,
    deletePrompt,
    inconsistent
};

// Lets gtest and PrintToString print a state by name; the names array follows the enum order, so a
// new enumerator needs a name at the same index.
std::ostream& operator<< (std::ostream& os, KitColumn state)
{
    const char* names[] = { "normal", "naming", "delete prompt", "inconsistent" };
    return os << names[(int) state];
}

// Keys that both flavours ship a sample for.
const char* const someKeys[] = { "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker",
                                 "Cuica1", "Cuica2", "Crash", "HiHat", "Agogo1", "Agogo2" };
// Twelve keys, so the modulo in distinctKit cycles through them.
constexpr int numSomeKeys = (int) std::size (someKeys);

// One kit as the store holds it: an instrument key and a note for each track, indexed from 0.
struct KitContents
{
    juce::String keys[MultiOutSynth::numTracks];
    int notes[MultiOutSynth::numTracks];
};

/** A kit that differs from every other kit number and from the default kit. */
KitContents distinctKit (int number)
{
    KitContents kit;

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        // The key index steps by 3 per track and by 1 per kit number. For kit 1, track 0 gets
        // index 2 ("Tamb") and track 1 gets index 5 ("Shaker"); the notes run from 37 to 76, so
        // kit 1 track 0 gets 38.
        kit.keys[j] = someKeys[(number + 3 * j + 1) % numSomeKeys];
        kit.notes[j] = 37 + (number + j) % 40;
    }

    return kit;
}

//==============================================================================
class KitWorkflowTest : public ::testing::Test
{
protected:
    // Every test starts with a processor and an editor already built; TearDown destroys them
    // before the temporary home goes away.
    void SetUp() override { start(); }
    void TearDown() override { quit(); }

    /** Builds the processor and its editor, as launching the app does. */
    void start()
    {
        // A new Instrument each time builds both objects, and answerFor hooks the menu queue into
        // the new synth, so it has to be called again after each start.
        rig = std::make_unique<Instrument>();
        menus.answerFor (synth());
    }

    // Destroys the editor and the processor while the temporary home and its settings file stay,
    // so the next start() reads what was written.
    void quit() { rig.reset(); }

    MultiOutSynth& synth() { return rig->synth; }
    NewProject2AudioProcessorEditor& editor() { return rig->editor; }
    // The user settings file the processor keeps its kits in; every stored-slot check reads
    // through it.
    juce::PropertiesFile& store() { return *synth().settings.getUserSettings(); }

    /** A click on a button the user can see, handled at once (the editor
        fixture's click posts it and runs the message loop instead).
    */
    void clickShown (juce::Button& button)
    {
        // These are ASSERTs inside a void helper, so a failure returns only from the helper and
        // the calling test goes on.
        ASSERT_TRUE (button.isVisible()) << "\"" << button.getButtonText() << "\" cannot be clicked while hidden";
        ASSERT_TRUE (button.onClick != nullptr) << button.getButtonText();
        button.onClick();
    }

    // Queues one menu answer; if the click shows no menu the answer stays queued, the expectation
    // fails, and the clear keeps the answer from reaching a later menu.
    void clickWithMenuAnswer (juce::Button& button, int result)
    {
        menus.queued.push_back (result);
        clickShown (button);
        EXPECT_TRUE (menus.queued.empty()) << "no menu was shown by \"" << button.getButtonText() << "\"";
        menus.queued.clear();
    }

    // Writes the kit straight into the processor's arrays without going through the UI, the way a
    // restored state would set them.
    void setCurrentKit (const KitContents& kit)
    {
        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
        {
            synth().instrumentKeys[j] = kit.keys[j];
            synth().userNotes[j] = kit.notes[j];
        }
    }

    // "Save Kit" opens the naming state; setText with false sends no change message, so the name
    // is only taken when "Save" is clicked.
    void saveKit (const juce::String& name)
    {
        clickShown (editor().saveKitButton);
        synth().kitNameEditor.setText (name, false);
        clickShown (editor().saveButton);
    }

    /** Saves kits 0 to count - 1, each with its own contents and name. */
    void saveDistinctKits (int count)
    {
        for (int k = 0; k < count; ++k)
        {
            setCurrentKit (distinctKit (k));
            saveKit ("Kit " + juce::String (k));
        }
    }

    // Compares the name, and each track's key and note, with the store's values for that slot; a
    // missing key reads as an empty string.
    void expectStoredSlot (int slot, const juce::String& name, const KitContents& kit)
    {
        SCOPED_TRACE ("slot " + std::to_string (slot));
        EXPECT_EQ (store().getValue (kitNameKey (slot)), name);

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
        {
            EXPECT_EQ (store().getValue (kitInstrumentKey (slot, j)), kit.keys[j]) << "track index " << j;
            EXPECT_EQ (store().getIntValue (kitNoteKey (slot, j)), kit.notes[j]) << "track index " << j;
        }
    }

    void expectClearedSlot (int slot)
    {
        // A default KitContents has empty keys; the notes are set to the processor's defaults,
        // which is what the tests expect a cleared slot to hold.
        KitContents cleared;

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
            cleared.notes[j] = synth().defaultNotes[j];

        expectStoredSlot (slot, {}, cleared);
    }

    // The two menu buttons must show in every state; with either hidden, nothing else is looked
    // at.
    KitColumn kitColumn()
    {
        auto& e = editor();

        if (! e.factoryKitButton.isVisible() || ! e.userKitButton.isVisible())
            return KitColumn::inconsistent;

        // The flags are, in order: Save Kit, Save, Cancel, Delete Kit, the delete prompt, and the
        // name editor.
        const std::array<bool, 6> shown { e.saveKitButton.isVisible(), e.saveButton.isVisible(),
                                          e.cancelButton.isVisible(), e.deleteKitButton.isVisible(),
                                          e.deletePromptButton.isVisible(), synth().kitNameEditor.isVisible() };

        if (shown == std::array<bool, 6> { true, false, false, true, false, false })
            return KitColumn::normal;
        if (shown == std::array<bool, 6> { false, true, true, false, false, true })
            return KitColumn::naming;
        if (shown == std::array<bool, 6> { false, false, true, false, true, false })
            return KitColumn::deletePrompt;

        return KitColumn::inconsistent;
    }

    /** In every state, the controls the kit column shows lie apart: those of
        one state take the places of another's.
    */
    void expectNothingShownInTheKitColumnOverlaps()
    {
        auto& e = editor();
        std::vector<juce::Component*> shown;

        // Both menu buttons are in this list, so they are checked against the controls of
        // whichever state is showing as well.
        for (auto* control : std::initializer_list<juce::Component*> { &e.saveKitButton, &e.saveButton, &e.cancelButton, &e.deleteKitButton,
                                                                       &e.deletePromptButton, &e.factoryKitButton, &e.userKitButton,
                                                                       &synth().kitNameEditor })
            if (control->isVisible())
                shown.push_back (control);

        // Each pair of shown controls is compared once, and the message names the state in which
        // two of them overlap.
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE (shown[a]->getBounds().intersects (shown[b]->getBounds()))
                    << shown[a]->getBounds().toString() << " and " << shown[b]->getBounds().toString() << " in the " << kitColumn() << " state";
    }

    // The tests compare sound pointers, so a rebuilt track shows up as a new pointer even when it
    // plays the same file.
    std::vector<juce::SynthesiserSound*> currentSounds() { return soundsOfAllTracks (synth()); }

    // Members are built in declaration order and destroyed in reverse, so home exists before rig
    // is made in SetUp and is destroyed only after the fixture.
    TemporaryHome home; // before the processor is built, gone after it
    std::unique_ptr<Instrument> rig;
    // With no default answer, a menu shown while the queue is empty fails the test rather than
    // being dismissed.
    MenuAnswers menus { std::nullopt }; // an unexpected menu fails the test
};

//==============================================================================
// Saving and deleting

TEST_F (KitWorkflowTest, TheStoreIsARealFileInTheUsersHome)
{
    const auto file = store().getFile();
    // The store's file has to lie inside the temporary home folder, so a test can never touch the
    // real user's settings.
    EXPECT_TRUE (file.isAChildOf (home.getFolder())) << file.getFullPathName();
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (kitColumn(), KitColumn::normal);
}

TEST_F (KitWorkflowTest, DeletingAKitMovesTheKitsAfterItDownAndClearsTheLastSlot)
{
    const struct
    {
        const char* name;
        // Menu items count from 1, so deleted 2 means slot 1.
        int numStored, deleted; // the deleted kit by its menu item, from 1
    } rows[] = {
        { "the middle of three", 3, 2 },
        { "the first of ten", 10, 1 },
        { "the tenth of ten", 10, 10 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Clears the store before each row so that its kits start at slot 0; the rows share one
        // processor.
        store().clear();
        saveDistinctKits (row.numStored);
        EXPECT_EQ (store().getIntValue (kitCountKey), row.numStored);
        EXPECT_EQ (kitColumn(), KitColumn::normal);

        clickWithMenuAnswer (editor().deleteKitButton, row.deleted);

        juce::StringArray offered, left;

        for (int kit = 0; kit < row.numStored; ++kit)
        {
            offered.add ("Kit " + juce::String (kit));

            if (kit != row.deleted - 1)
                left.add ("Kit " + juce::String (kit));
        }

        // The delete button shows the user-kit menu itself, and the answer is kept in
        // userKitChoice, like a load choice.
        EXPECT_EQ (menus.lastMenu(), &synth().userKitMenu);
        EXPECT_EQ (menus.lastTexts(), offered);
        EXPECT_EQ (synth().userKitChoice, row.deleted);
        EXPECT_EQ (kitColumn(), KitColumn::deletePrompt);
        // The store has already changed before the prompt is clicked; the prompt button only leads
        // back to the normal state.
        EXPECT_EQ (store().getIntValue (kitCountKey), row.numStored - 1);

        for (int slot = 0; slot < row.numStored - 1; ++slot)
        {
            // Slots before the deleted kit keep their kit and later slots take the next one up.
            // With 3 stored and item 2 deleted, slot 0 holds Kit 0 and slot 1 holds Kit 2.
            const auto kit = slot < row.deleted - 1 ? slot : slot + 1;
            expectStoredSlot (slot, "Kit " + juce::String (kit), distinctKit (kit));
        }

        // From the new count up to the last slot, the name and the first track's key must read as
        // empty.
        for (int slot = row.numStored - 1; slot < MultiOutSynth::numUserKits; ++slot)
        {
            EXPECT_TRUE (store().getValue (kitNameKey (slot)).isEmpty()) << "slot " << slot;
            EXPECT_TRUE (store().getValue (kitInstrumentKey (slot, 0)).isEmpty()) << "slot " << slot;
        }

        expectClearedSlot (MultiOutSynth::numUserKits - 1);
        // The in-memory name list is cleared as well, not just the store.
        EXPECT_EQ (synth().userKitNames[MultiOutSynth::numUserKits - 1], juce::String());

        clickShown (editor().deletePromptButton);
        EXPECT_EQ (kitColumn(), KitColumn::normal);

        // Answer 0 dismisses the user-kit menu; only the texts it offered are checked, and they
        // must lack the deleted kit.
        clickWithMenuAnswer (editor().userKitButton, 0);
        EXPECT_EQ (menus.lastTexts(), left);
    }
}

TEST_F (KitWorkflowTest, SavingRightAfterStartKeepsTheKitsStoredBefore)
{
    // The two kits go onto disk, and the restart then reads only what the file holds.
    saveDistinctKits (2);
    quit();
    start();

    setCurrentKit (distinctKit (5));
    saveKit ("Later");

    // The new kit must be appended in slot 2 rather than written over slot 0, even though this
    // processor saved nothing before it.
    EXPECT_EQ (store().getIntValue (kitCountKey), 3);
    expectStoredSlot (0, "Kit 0", distinctKit (0));
    expectStoredSlot (1, "Kit 1", distinctKit (1));
    expectStoredSlot (2, "Later", distinctKit (5));
}

TEST_F (KitWorkflowTest, AKitSavedJustBeforeQuittingIsThereAtTheNextStart)
{
    setCurrentKit (distinctKit (4));
    saveKit ("Keep me");

    // Quit at once: "Save" wrote the file itself, long before the store's own
    // delayed write would have.
    quit();
    start();

    // After these two calls the user-kit menu and the name, instrument and note lists must reflect
    // only what the new start read from the file.
    synth().retrievePop();
    synth().retrieveKit();
    EXPECT_EQ (synth().userKitMenu.getNumItems(), 1);
    EXPECT_EQ (synth().userKitNames[0], "Keep me");

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        EXPECT_EQ (synth().userKitInstruments[0][j], distinctKit (4).keys[j]);
        EXPECT_EQ (synth().userKitNotes[0][j], distinctKit (4).notes[j]);
    }
}

TEST_F (KitWorkflowTest, AKitMayBeSavedWithAnEmptyName)
{
    // An empty name still makes a kit: the count goes to 1 and the menu offers one item with empty
    // text.
    saveKit ({});

    EXPECT_EQ (store().getIntValue (kitCountKey), 1);
    EXPECT_TRUE (store().containsKey (kitNameKey (0)));
    // The "missing" default would be returned only if the key were absent, so an empty result
    // shows the name was stored as an empty string.
    EXPECT_EQ (store().getValue (kitNameKey (0), "missing"), juce::String());

    clickWithMenuAnswer (editor().userKitButton, 0);
    EXPECT_EQ (menus.lastTexts(), juce::StringArray ({ "" }));
}

TEST_F (KitWorkflowTest, SavingLeavesTheAppliedKitAlone)
{
    const auto labelBefore = synth().kitNameLabel.getText();
    // Saving copies the current kit into the store; the label and every track's sound object must
    // stay the same.
    const auto soundsBefore = currentSounds();

    saveKit ("Quiet");

    EXPECT_EQ (synth().kitNameLabel.getText(), labelBefore);
    EXPECT_EQ (currentSounds(), soundsBefore);
}

TEST_F (KitWorkflowTest, AKitSavedOrDeletedIsOnDiskWhenTheClickReturns)
{
    // Read back as the next start would, while this processor still runs:
    // a kill right after the click must not lose it.
    const auto onDisk = [this] (const juce::String& key)
    {
        juce::PropertiesFile::Options options;
        return juce::PropertiesFile (store().getFile(), options).getValue (key);
    };

    saveDistinctKits (2);
    EXPECT_EQ (onDisk (kitCountKey), "2");
    EXPECT_EQ (onDisk (kitNameKey (1)), "Kit 1");
    // Track index 19 is the last one this test reads; it exists only because numTracks is at least
    // 20.
    EXPECT_EQ (onDisk (kitInstrumentKey (1, 19)), distinctKit (1).keys[19]);

    clickWithMenuAnswer (editor().deleteKitButton, 1);
    EXPECT_EQ (onDisk (kitCountKey), "1");
    EXPECT_EQ (onDisk (kitNameKey (0)), "Kit 1");
    // Besides the file's contents, the store must have nothing left waiting to be written after
    // the delete.
    EXPECT_FALSE (store().needsToBeSaved());
}

TEST_F (KitWorkflowTest, AKitThatCannotBeWrittenIsReportedInTheWindowOnce)
{
    // The file is taken once, so both lambdas below act on the same path by reference.
    const auto file = store().getFile();

    // Both hold even for root: no permission bit is involved.
    const struct
    {
        const char* what;
        std::function<void()> spoil, repair;
    } obstacles[] = {
        { "a folder where the file belongs",
          [&]
          { file.deleteFile(); file.createDirectory(); },
          [&]
          { file.deleteRecursively(); } },
        { "a file where its folder belongs",
          [&]
          { file.getParentDirectory().deleteRecursively(); file.getParentDirectory().create(); },
          [&]
          { file.getParentDirectory().deleteFile(); } },
    };

    // Each round leaves no kits behind: "Unwritten" and then "Written" are both deleted, so the
    // next obstacle starts the same way.
    for (const auto& obstacle : obstacles)
    {
        SCOPED_TRACE (obstacle.what);
        obstacle.spoil();

        setCurrentKit (distinctKit (3));
        saveKit ("Unwritten");

        auto& banner = editor().noticeBanner;
        // The banner must be a child of the editor itself, so that its bounds can be compared with
        // the editor's other children below.
        ASSERT_EQ (banner.getParentComponent(), &editor());
        EXPECT_TRUE (banner.isVisible());
        EXPECT_TRUE (banner.getShownText().contains ("\"Unwritten\" could not be saved")) << banner.getShownText();
        EXPECT_TRUE (banner.getShownText().contains (file.getFullPathName())) << banner.getShownText();
        EXPECT_EQ (kitColumn(), KitColumn::normal);

        // In the way of nothing the user plays or sets.
        for (auto* child : editor().getChildren())
            if (child != &banner && child->isVisible())
                EXPECT_FALSE (child->getBounds().intersects (banner.getBounds())) << child->getName() << " " << child->getBounds().toString();

        // Still there for this session.
        clickWithMenuAnswer (editor().userKitButton, 1);
        EXPECT_EQ (synth().kitNameLabel.getText(), "Unwritten");

        // Deleting it cannot be written either, and says so too.
        clickWithMenuAnswer (editor().deleteKitButton, 1);
        clickShown (editor().deletePromptButton);
        // One notice from the failed save and one from the failed delete are waiting, in that
        // order.
        EXPECT_EQ (synth().notices.getWaiting().size(), 2);
        EXPECT_TRUE (synth().notices.getWaiting()[1].contains ("\"Unwritten\" could not be deleted")) << synth().notices.getWaiting()[1];

        // Each dismiss click removes one waiting notice, so two clicks are needed before the
        // banner hides.
        clickShown (banner.getDismissButton());
        clickShown (banner.getDismissButton());
        EXPECT_FALSE (banner.isVisible());
        EXPECT_TRUE (synth().notices.getWaiting().isEmpty());

        obstacle.repair();
        // With the obstacle gone, saving writes the file again and no new notice appears.
        saveKit ("Written");
        EXPECT_FALSE (banner.isVisible()) << banner.getShownText();
        EXPECT_TRUE (file.existsAsFile());

        clickWithMenuAnswer (editor().deleteKitButton, 1);
        clickShown (editor().deletePromptButton);
    }
}

TEST_F (KitWorkflowTest, KitNamesAreCleanedWhenTypedAndWhenRead)
{
    // The expected texts below are built from this limit, so they follow it if it changes.
    const auto longest = StoredText::maxKitNameLength;

    clickShown (editor().saveKitButton);
    auto& nameEditor = synth().kitNameEditor;
    // The tab, the newline and the DEL character are dropped as they are typed, and the text is
    // cut at the limit. "MyKit" takes 5 characters, leaving longest - 5 x's.
    nameEditor.insertTextAtCaret ("My\tKit\n\x7f" + juce::String::repeatedString ("x", 100));
    EXPECT_EQ (nameEditor.getText(), "MyKit" + juce::String::repeatedString ("x", longest - 5));
    // Typing at the limit adds nothing, so the length stays at longest.
    nameEditor.insertTextAtCaret ("more");
    EXPECT_EQ (nameEditor.getText().length(), longest);
    clickShown (editor().saveButton);
    EXPECT_EQ (store().getValue (kitNameKey (0)), "MyKit" + juce::String::repeatedString ("x", longest - 5));

    // A name written by hand, or by a faulty build, is cleaned as it is read.
    store().setValue (kitNameKey (0), "Bad\x01Name\r" + juce::String::repeatedString ("y", 1000000));
    const auto cleaned = "BadName" + juce::String::repeatedString ("y", longest - 7);

    // Loading item 1 must show the cleaned name both in the menu text and in the kit label.
    clickWithMenuAnswer (editor().userKitButton, 1);
    EXPECT_EQ (menus.lastTexts(), juce::StringArray (cleaned));
    EXPECT_EQ (synth().kitNameLabel.getText(), cleaned);
}

TEST_F (KitWorkflowTest, AMarkupNameOrKeyIsSavedAsTypedAndIsBackAtTheNextStart)
{
    // The store parses every value it saves: the first once made "Save" hang,
    // the others made the next start refuse the file "Save" had written.
    const juce::StringArray names { "<a><?pi?>x</a>", "<1/>", "<a b='1' b='2'/>" };

    setCurrentKit (distinctKit (2));
    // Puts markup into one instrument key as well, so that the key is saved and read back together
    // with the names.
    synth().instrumentKeys[5] = names[0]; // as a restored state may bring it

    // Three saves fill slots 0 to 2, each with the same keys and notes.
    for (const auto& name : names)
        saveKit (name);

    EXPECT_FALSE (store().needsToBeSaved()) << "written";

    quit();
    start();
    // The message prints the first waiting notice; it is evaluated only when the expectation
    // fails, so it never reads an empty list.
    EXPECT_TRUE (synth().notices.getWaiting().isEmpty()) << synth().notices.getWaiting()[0];

    // Item 2 is the kit named "<1/>"; loading it must return the markup key on track 6 (index 5)
    // as written, and the other keys unchanged.
    clickWithMenuAnswer (editor().userKitButton, 2);
    EXPECT_EQ (menus.lastTexts(), names);
    EXPECT_EQ (synth().kitNameLabel.getText(), names[1]);
    EXPECT_EQ (synth().instrumentKeys[5], names[0]);
    EXPECT_EQ (synth().instrumentKeys[6], distinctKit (2).keys[6]);
}

//==============================================================================
// The engine's own kit operations: the rules of the store live there, whoever calls

TEST_F (KitWorkflowTest, TheEngineReadsTheStoredKitsItselfBeforeItStoresOrRemovesOne)
{
    saveDistinctKits (3);

    // Each start's copy of the kits is read by nobody before the operation.
    quit();
    // After the restart nothing reads the kits before storeUserKit, so the engine has to read the
    // store itself to find the next free slot.
    start();
    setCurrentKit (distinctKit (7));
    const auto stored = synth().storeUserKit ("Fourth");

    // A successful store reports a store that is not full and an empty notice.
    EXPECT_FALSE (stored.storeFull);
    EXPECT_EQ (stored.notice, juce::String());
    EXPECT_EQ (store().getIntValue (kitCountKey), 4);

    for (int slot = 0; slot < 3; ++slot)
        expectStoredSlot (slot, "Kit " + juce::String (slot), distinctKit (slot));

    expectStoredSlot (3, "Fourth", distinctKit (7));

    quit();
    start();
    // The argument is a menu item counted from 1, so 2 removes "Kit 1" and the later kits move
    // down one slot.
    const auto removed = synth().removeUserKit (2);

    EXPECT_EQ (removed.notice, juce::String());
    EXPECT_EQ (store().getIntValue (kitCountKey), 3);
    expectStoredSlot (0, "Kit 0", distinctKit (0));
    expectStoredSlot (1, "Kit 2", distinctKit (2));
    expectStoredSlot (2, "Fourth", distinctKit (7));
    expectClearedSlot (MultiOutSynth::numUserKits - 1);

    // An answer that names no stored kit changes nothing, and there is nothing to tell.
    for (const auto menuItem : { 0, 4, 11 })
        EXPECT_EQ (synth().removeUserKit (menuItem).notice, juce::String()) << menuItem;

    EXPECT_EQ (store().getIntValue (kitCountKey), 3);
    expectStoredSlot (2, "Fourth", distinctKit (7));
    // The engine only returns notices; none of these calls may add one to the waiting list.
    EXPECT_TRUE (synth().notices.getWaiting().isEmpty()) << "the engine answers; the window tells";
}

TEST_F (KitWorkflowTest, TheEngineSaysWhatAKitStoredOrRemovedWithoutItsFileMeans)
{
    // Nine kits saved and then the file replaced by a folder: the store still takes the tenth kit
    // in memory while it reports that nothing could be written.
    saveDistinctKits (9);
    const auto file = store().getFile();
    file.deleteFile();
    file.createDirectory(); // in the way of the file, even for root

    const auto stored = synth().storeUserKit ("Unwritten");
    EXPECT_FALSE (stored.storeFull);
    EXPECT_TRUE (stored.notice.startsWith ("The kit \"Unwritten\" could not be saved: " + file.getFullPathName() + " could not be written (")) << stored.notice;
    EXPECT_TRUE (stored.notice.endsWith ("). It can be loaded until you quit; the file keeps what it held before.")) << stored.notice;

    // Ten kits now: the next is refused, with nothing written and nothing to tell.
    const auto refused = synth().storeUserKit ("Eleventh");
    EXPECT_TRUE (refused.storeFull);
    EXPECT_EQ (refused.notice, juce::String());
    EXPECT_EQ (store().getIntValue (kitCountKey), 10);

    // Item 10 is the "Unwritten" kit; removing it reports the failure, yet the in-memory count
    // still drops to 9.
    const auto removed = synth().removeUserKit (10);
    EXPECT_TRUE (removed.notice.startsWith ("The kit \"Unwritten\" could not be deleted from disk: " + file.getFullPathName())) << removed.notice;
    EXPECT_TRUE (removed.notice.endsWith ("). It will be back at the next start; the file keeps what it held before.")) << removed.notice;
    EXPECT_EQ (store().getIntValue (kitCountKey), 9);

    // Removes the folder that was put in place of the file.
    file.deleteRecursively();
}

//==============================================================================
// Loading

TEST_F (KitWorkflowTest, LoadingAUserKitSetsKeysNotesAndTheLabel)
{
    const auto saved = distinctKit (7);
    setCurrentKit (distinctKit (2));
    saveKit ("Other");
    setCurrentKit (saved);
    saveKit ("Mine");
    setCurrentKit (distinctKit (3));

    // Item 2 is "Mine", the second kit saved; the kit set afterwards must be replaced by it.
    clickWithMenuAnswer (editor().userKitButton, 2);

    EXPECT_EQ (synth().userKitChoice, 2);
    EXPECT_EQ (synth().kitNameLabel.getText(), "Mine");

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        SCOPED_TRACE ("track " + std::to_string (j + 1));
        EXPECT_EQ (synth().instrumentKeys[j], saved.keys[j]);
        EXPECT_EQ (synth().userNotes[j].load(), saved.notes[j]);
        EXPECT_EQ (synth().activeNotes[j].load(), saved.notes[j]);
        // instrumentLabelForTrack counts tracks from 1, while the arrays count from 0.
        EXPECT_EQ (synth().instrumentLabelForTrack (j + 1).getText(), saved.keys[j]);
    }
}

TEST_F (KitWorkflowTest, TheSlowSambaFactoryKitSetsTheKeysTheAppStartsWithAndNotTheNotes)
{
    // Copies the keys the app starts with before setCurrentKit overwrites them.
    std::vector<juce::String> startingKit (std::begin (synth().instrumentKeys), std::end (synth().instrumentKeys));
    const auto custom = distinctKit (6);
    setCurrentKit (custom);

    clickWithMenuAnswer (editor().factoryKitButton, 1);

    EXPECT_EQ (menus.lastMenu(), &synth().factoryKitMenu);
    EXPECT_EQ (menus.lastTexts()[0], "SlowSamba");
    EXPECT_EQ (synth().factoryKitChoice, 1) << "the answer is kept, as the user-kit menu's is";
    EXPECT_EQ (synth().kitNameLabel.getText(), "Slow Samba");

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        // The factory kit must bring back those starting keys while every note set by the custom
        // kit stays.
        EXPECT_EQ (synth().instrumentKeys[j], startingKit[(size_t) j]) << "track " << j + 1;
        EXPECT_EQ (synth().userNotes[j].load(), custom.notes[j]) << "track " << j + 1;
    }
}

TEST_F (KitWorkflowTest, AFactoryKitWithoutContentsOrADismissedMenuOnlyRebuildsTheTracks)
{
    const auto kit = distinctKit (1);
    setCurrentKit (kit);
    synth().kitNameLabel.setText ("Before", juce::dontSendNotification);

    // Dismissed (0) and numbers past the factory menu's one kit: each result is still stored in
    // factoryKitChoice, yet the label and keys stay.
    for (const auto result : { 0, 2, 17 })
    {
        SCOPED_TRACE ("menu result " + std::to_string (result));
        const auto soundsBefore = currentSounds();

        clickWithMenuAnswer (editor().factoryKitButton, result);

        EXPECT_EQ (synth().factoryKitChoice, result);
        EXPECT_EQ (synth().kitNameLabel.getText(), "Before");

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
            EXPECT_EQ (synth().instrumentKeys[j], kit.keys[j]);

        const auto soundsAfter = currentSounds();

        // Each track must get a new sound object, since the tracks are rebuilt even when the kit
        // does not change.
        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
            EXPECT_NE (soundsAfter[(size_t) j], soundsBefore[(size_t) j]) << "track " << j + 1 << " was not rebuilt";
    }
}

TEST_F (KitWorkflowTest, ADismissedUserKitMenuChangesNothing)
{
    // With no kit stored, "User Kit" shows an empty menu.
    clickWithMenuAnswer (editor().userKitButton, 0);
    EXPECT_TRUE (menus.lastTexts().isEmpty());

    saveDistinctKits (2);
    const auto current = distinctKit (9);
    setCurrentKit (current);
    const auto labelBefore = synth().kitNameLabel.getText();
    const auto soundsBefore = currentSounds();

    // Dismissing the menu must leave the label, the sounds, the keys, the notes and the column
    // state as they were.
    clickWithMenuAnswer (editor().userKitButton, 0);

    EXPECT_EQ (synth().kitNameLabel.getText(), labelBefore);
    EXPECT_EQ (currentSounds(), soundsBefore);
    EXPECT_EQ (kitColumn(), KitColumn::normal);

    for (int j = 0; j < MultiOutSynth::numTracks; ++j)
    {
        EXPECT_EQ (synth().instrumentKeys[j], current.keys[j]);
        EXPECT_EQ (synth().userNotes[j].load(), current.notes[j]);
    }
}

//==============================================================================
// The kit column's states

TEST_F (KitWorkflowTest, DeleteWithNoKitStoredShowsNoMenuAndStaysNormal)
{
    // A plain click, since no menu is expected; an unexpected menu would fail through the empty
    // queue anyway.
    clickShown (editor().deleteKitButton);

    EXPECT_TRUE (menus.shown.empty());
    EXPECT_EQ (kitColumn(), KitColumn::normal);
}

TEST_F (KitWorkflowTest, ADismissedDeleteMenuStillLeadsToThePromptAndBack)
{
    saveDistinctKits (2);

    // A dismissed delete menu still opens the prompt; both the prompt button and Cancel must lead
    // back to normal without deleting anything.
    for (auto* leave : { &editor().deletePromptButton, &editor().cancelButton })
    {
        clickWithMenuAnswer (editor().deleteKitButton, 0);
        EXPECT_EQ (kitColumn(), KitColumn::deletePrompt);
        EXPECT_EQ (store().getIntValue (kitCountKey), 2);
        expectStoredSlot (1, "Kit 1", distinctKit (1));

        clickShown (*leave);
        EXPECT_EQ (kitColumn(), KitColumn::normal);
    }
}

TEST_F (KitWorkflowTest, EveryClickMovesTheKitColumnAsTheTableSays)
{
    // With no kit stored, "Delete Kit" shows no menu and stays normal, so the deletePrompt rows
    // would fail without this kit.
    saveKit ("Stored"); // so that "Delete" has a kit to offer

    auto& e = editor();
    // Normal needs no clicks; the delete prompt is entered with a dismissed menu, so nothing is
    // deleted on the way.
    const auto enter = [&] (KitColumn state)
    {
        if (state == KitColumn::naming)
            clickShown (e.saveKitButton);
        else if (state == KitColumn::deletePrompt)
            clickWithMenuAnswer (e.deleteKitButton, 0);
    };

    struct Transition
    {
        KitColumn from;
        juce::Button* button;
        KitColumn to;
    };

    const Transition table[] = {
        { KitColumn::normal, &e.saveKitButton, KitColumn::naming },
        { KitColumn::normal, &e.deleteKitButton, KitColumn::deletePrompt },
        { KitColumn::naming, &e.saveButton, KitColumn::normal },
        { KitColumn::naming, &e.cancelButton, KitColumn::normal },
        { KitColumn::deletePrompt, &e.deletePromptButton, KitColumn::normal },
        { KitColumn::deletePrompt, &e.cancelButton, KitColumn::normal },
        { KitColumn::normal, &e.factoryKitButton, KitColumn::normal },
        { KitColumn::naming, &e.factoryKitButton, KitColumn::naming },
        { KitColumn::deletePrompt, &e.factoryKitButton, KitColumn::deletePrompt },
        { KitColumn::normal, &e.userKitButton, KitColumn::normal },
        { KitColumn::naming, &e.userKitButton, KitColumn::naming },
        { KitColumn::deletePrompt, &e.userKitButton, KitColumn::deletePrompt },
    };

    for (const auto& t : table)
    {
        SCOPED_TRACE ("from " + ::testing::PrintToString (t.from) + " by \"" + t.button->getButtonText().toStdString() + "\"");
        // Every row starts from normal; the code at the end of the loop brings the column back
        // there.
        ASSERT_EQ (kitColumn(), KitColumn::normal);

        enter (t.from);
        ASSERT_EQ (kitColumn(), t.from);
        expectNothingShownInTheKitColumnOverlaps();

        if (t.from == KitColumn::naming)
        {
            // The name editor must be empty each time naming is entered, even after an earlier
            // naming round.
            EXPECT_TRUE (synth().kitNameEditor.isEmpty());
        }

        // Some buttons show no menu, so the answer may be left unused; the queue is cleared
        // without an expectation.
        menus.queued.push_back (0); // any menu the click opens is dismissed
        clickShown (*t.button);
        menus.queued.clear();
        EXPECT_EQ (kitColumn(), t.to);

        // Rows that end outside normal are cancelled so the next row starts from normal.
        if (kitColumn() != KitColumn::normal)
            clickShown (e.cancelButton);
    }

    // Nothing above chose a kit to delete; the one saved by "Save" came on top.
    EXPECT_EQ (store().getIntValue (kitCountKey), 2);
}

//==============================================================================
// Out-of-range counts and choices

TEST_F (KitWorkflowTest, SavingWithTenKitsStoredKeepsThemAndWaitsForTheUser)
{
    saveDistinctKits (10);
    setCurrentKit (distinctKit (42));

    clickShown (editor().saveKitButton);
    synth().kitNameEditor.setText ("Eleventh", false);
    // With ten kits stored "Save" is refused: the column stays in naming, the editor is emptied, a
    // hint is shown, and every slot keeps its kit.
    clickShown (editor().saveButton);

    EXPECT_EQ (kitColumn(), KitColumn::naming);
    EXPECT_TRUE (synth().kitNameEditor.isEmpty());
    EXPECT_TRUE (synth().kitNameEditor.getTextToShowWhenEmpty().isNotEmpty());
    EXPECT_EQ (store().getIntValue (kitCountKey), 10);

    for (int slot = 0; slot < 10; ++slot)
        expectStoredSlot (slot, "Kit " + juce::String (slot), distinctKit (slot));

    // The way out: cancel, delete a kit, and save again.
    clickShown (editor().cancelButton);
    // Deleting item 1 moves the kits down, so the new save takes slot 9 and the count is ten
    // again.
    clickWithMenuAnswer (editor().deleteKitButton, 1);
    clickShown (editor().deletePromptButton);
    saveKit ("Eleventh");

    EXPECT_EQ (kitColumn(), KitColumn::normal);
    EXPECT_EQ (store().getIntValue (kitCountKey), 10);
    expectStoredSlot (9, "Eleventh", distinctKit (42));

    clickShown (editor().saveKitButton);
    // Opening naming again shows no hint, since the store is no longer refused.
    EXPECT_TRUE (synth().kitNameEditor.getTextToShowWhenEmpty().isEmpty()) << "the hint outlived its cause";
}

TEST_F (KitWorkflowTest, AStoredCountAboveTenIsTreatedAsTenFullSlots)
{
    saveDistinctKits (10);
    // A count above the ten slots, written straight into the store.
    store().setValue (kitCountKey, 12);

    saveKit ("Too many");
    EXPECT_EQ (kitColumn(), KitColumn::naming);
    // The refused save leaves the stored count text at 12 rather than rewriting it.
    EXPECT_EQ (store().getIntValue (kitCountKey), 12);

    for (int slot = 0; slot < 10; ++slot)
        expectStoredSlot (slot, "Kit " + juce::String (slot), distinctKit (slot));

    clickShown (editor().cancelButton);
    clickWithMenuAnswer (editor().deleteKitButton, 3);

    // The delete works from ten full slots, so item 3 leaves a count of 9, slot 2 holding Kit 3
    // and slot 9 cleared.
    EXPECT_EQ (store().getIntValue (kitCountKey), 9);
    expectStoredSlot (2, "Kit 3", distinctKit (3));
    expectClearedSlot (9);
}

TEST_F (KitWorkflowTest, ADamagedStoredCountNeverLetsSaveWriteOverAKit)
{
    struct Case
    {
        const char* storedCount;
        int numKitsThere;
    };

    // Damaged count texts with no kits, with all ten kits, and with four kits stored.
    for (const auto& c : { Case { "-3", 0 }, Case { "junk", 0 }, Case { "4294967297", 0 },
                           Case { "-3", 10 }, Case { "abc", 10 }, Case { "abc", 4 } })
    {
        SCOPED_TRACE (std::string ("stored count ") + c.storedCount + ", " + std::to_string (c.numKitsThere) + " kits there");
        store().clear();
        saveDistinctKits (c.numKitsThere);
        // Overwrites the count the saves wrote, so only the slots themselves show how many kits
        // there are.
        store().setValue (kitCountKey, c.storedCount);

        // Every kit there is offered.
        clickWithMenuAnswer (editor().userKitButton, 0);
        // The menu offers exactly the kits in the slots, whatever the count text says.
        EXPECT_EQ (menus.lastTexts().size(), c.numKitsThere);

        setCurrentKit (distinctKit (40));
        saveKit ("Newest");

        for (int slot = 0; slot < c.numKitsThere; ++slot)
            expectStoredSlot (slot, "Kit " + juce::String (slot), distinctKit (slot));

        // With a free slot, the new kit goes right after the kits there and the count is rewritten
        // to match.
        if (c.numKitsThere < MultiOutSynth::numUserKits)
        {
            EXPECT_EQ (kitColumn(), KitColumn::normal);
            EXPECT_EQ (store().getIntValue (kitCountKey), c.numKitsThere + 1);
            expectStoredSlot (c.numKitsThere, "Newest", distinctKit (40));
        }
        else
        {
            // All ten slots hold a kit: refused, as with a count of ten.
            EXPECT_EQ (kitColumn(), KitColumn::naming);
            // The refused save leaves the damaged count text exactly as it was.
            EXPECT_EQ (store().getValue (kitCountKey), c.storedCount);
            clickShown (editor().cancelButton);
        }
    }
}

TEST_F (KitWorkflowTest, ALoadedKitTakesOnlyNotesThatAreMidiNotes)
{
    // Entry j is written as the note of track j of slot 0; the flag says whether loading takes
    // that note or the track keeps its current one.
    const std::pair<const char*, bool> storedNotes[] = {
        { "100000", false },
        { "-7", false },
        { "128", false },
        { "abc", false }, // once read as note 0, which then reset every track at the next start
        { "", false },
        { "35", true }, // MIDI notes the note menu does not offer
        { "84", true },
        { "0", true },
        { "127", true },
        { "36", true },
        { "83", true },
        { "40abc", true }, // leading digits, as JUCE reads integers
    };

    const auto saved = distinctKit (3);
    setCurrentKit (saved);
    saveKit ("Edited by hand");

    for (int j = 0; j < (int) std::size (storedNotes); ++j)
        store().setValue (kitNoteKey (0, j), storedNotes[j].first);

    // A key far past the limit; loading must cut it to maxInstrumentKeyLength.
    store().setValue (kitInstrumentKey (0, 12), juce::String::repeatedString ("k", 100000));

    const auto current = distinctKit (6);
    setCurrentKit (current);
    clickWithMenuAnswer (editor().userKitButton, 1);

    for (int j = 0; j < (int) std::size (storedNotes); ++j)
    {
        const auto& [text, taken] = storedNotes[j];
        // Taken notes must equal JUCE's integer reading of the text, so "40abc" gives 40; refused
        // notes leave current.notes[j], and activeNotes follows userNotes either way.
        EXPECT_EQ (synth().userNotes[j].load(), taken ? juce::String (text).getIntValue() : current.notes[j]) << text;
        EXPECT_EQ (synth().activeNotes[j].load(), synth().userNotes[j].load()) << text;
    }

    // Track 19 was not edited, so it keeps the note it was saved with.
    EXPECT_EQ (synth().userNotes[19].load(), saved.notes[19]);
    EXPECT_EQ (synth().instrumentKeys[4], saved.keys[4]);
    EXPECT_EQ (synth().instrumentKeys[12], juce::String::repeatedString ("k", StoredText::maxInstrumentKeyLength));
    EXPECT_EQ (synth().kitNameLabel.getText(), "Edited by hand");

    // Every save writes all slots again: a note that did not read is written
    // as one that still does not, never as a note a track would take.
    saveKit ("Another");
    // The in-memory kit holds -1 for "abc" (track 3) and for "" (track 4), so the rewrite stores
    // "-1"; the valid "0" on track 7 is written as "0".
    EXPECT_EQ (store().getValue (kitNoteKey (0, 3)), "-1");
    EXPECT_EQ (store().getValue (kitNoteKey (0, 4)), "-1");
    EXPECT_EQ (store().getValue (kitNoteKey (0, 7)), "0");
}

TEST_F (KitWorkflowTest, MenuResultsBeyondTheStoredKitsChangeNothing)
{
    saveDistinctKits (2);
    const auto current = distinctKit (11);
    setCurrentKit (current);
    synth().kitNameLabel.setText ("Current", juce::dontSendNotification);

    // Two kits are stored, so items 3, 10 and 11, and -1, name none of them.
    for (const auto result : { 3, 10, 11, -1 })
    {
        SCOPED_TRACE ("menu result " + std::to_string (result));

        clickWithMenuAnswer (editor().deleteKitButton, result);
        // An answer naming no kit still leads to the prompt, but the store keeps both kits.
        EXPECT_EQ (kitColumn(), KitColumn::deletePrompt);
        EXPECT_EQ (store().getIntValue (kitCountKey), 2);
        expectStoredSlot (0, "Kit 0", distinctKit (0));
        expectStoredSlot (1, "Kit 1", distinctKit (1));
        clickShown (editor().cancelButton);

        // Loading with the same answers must leave the label, the keys and the notes of the
        // current kit.
        clickWithMenuAnswer (editor().userKitButton, result);
        EXPECT_EQ (synth().kitNameLabel.getText(), "Current");

        for (int j = 0; j < MultiOutSynth::numTracks; ++j)
        {
            EXPECT_EQ (synth().instrumentKeys[j], current.keys[j]);
            EXPECT_EQ (synth().userNotes[j].load(), current.notes[j]);
        }
    }
}
} // namespace
