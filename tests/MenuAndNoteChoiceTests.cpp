/*
 * Tests the drum synth's popup menus and its note and instrument choices, using GoogleTest. Each
 * test gets a fresh synth in a temporary home. Menus are read with itemsOf, and each choice is
 * made by building a MenuAnswers with the id to pick and then calling the code that shows the
 * menu. Per-track snapshots are taken before and after, so a test can prove that only the chosen
 * track changed. Out-of-range choices must change nothing, and rendering confirms that a track
 * stops sounding on its old note.
 */
#include "data/Images.h"
#include "editor/PluginEditor.h"
#include "engine/Main.h"
#include "support/Menus.h"
#include "support/Render.h"
#include "support/Samples.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace support;

namespace
{
/** A menu's items, each of which must be one the user can pick and none ticked. */
std::vector<MenuItem> pickableItemsOf (const juce::PopupMenu& menu)
{
    // The checks use EXPECT rather than ASSERT, so a disabled or ticked item is reported but its
    // items are still returned, and the calling test goes on checking them.
    const auto items = itemsOf (menu);

    for (const auto& item : items)
    {
        EXPECT_TRUE (item.isEnabled) << item.text;
        EXPECT_FALSE (item.isTicked) << item.text;
    }

    return items;
}

/** True when a menu text names the instrument an instrument key stands for:
    ignoring case, the key's letters begin the text's letters and both end in
    the same number ("Tamborim" and "Tamb", "Pandeiro1" and "Pand1", "BDrum"
    and "Bdrum"), so that an item never plays another instrument than it says.
*/
bool namesTheSameInstrument (const juce::String& text, const juce::String& key)
{
    // The number lambda trims trailing digits and keeps what was trimmed, and the letters lambda
    // drops that many characters and lowercases the rest. For "Pandeiro1" and "Pand1", both
    // numbers are "1", and "pandeiro" starts with "pand". An empty key would match any digit-free
    // text, which is why the key must be non-empty.
    const auto number = [] (const juce::String& s)
    { return s.substring (s.trimCharactersAtEnd ("0123456789").length()); };
    const auto letters = [&] (const juce::String& s)
    { return s.dropLastCharacters (number (s).length()).toLowerCase(); };

    return key.isNotEmpty() && number (text) == number (key) && letters (text).startsWith (letters (key));
}

// home is declared before synth, so it is constructed first and destroyed last.
class MenuFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    MultiOutSynth synth;

    /** Everything that a choice for one track could change, for all tracks. */
    struct TrackSnapshot
    {
        juce::String key, buttonText, labelText, noteButtonText;
        // The sample and the sound are compared by pointer. A sound rebuilt from the same sample
        // therefore still counts as a change.
        const EmbeddedSample* sample;
        const juce::SynthesiserSound* sound;
        int activeNote, userNote;

        bool operator== (const TrackSnapshot& other) const
        {
            return key == other.key && buttonText == other.buttonText && labelText == other.labelText
                   && noteButtonText == other.noteButtonText && sample == other.sample && sound == other.sound
                   && activeNote == other.activeNote && userNote == other.userNote;
        }
    };

    TrackSnapshot snapshot (int track)
    {
        // Tracks are numbered from 1, while the per-track arrays start at 0: track 1 reads index
        // 0.
        const auto i = track - 1;
        // Only sound 0 of the track's synthesiser is captured.
        return { synth.instrumentKeys[i],
                 synth.instrumentButtons[i].getButtonText(),
                 synth.instrumentLabelForTrack (track).getText(),
                 synth.noteButtons[i].getButtonText(),
                 synth.sampleData[i].load(),
                 synth.synths[i].getSound (0).get(),
                 synth.activeNotes[i],
                 synth.userNotes[i] };
    }

    std::vector<TrackSnapshot> snapshotAll()
    {
        std::vector<TrackSnapshot> all;

        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
            all.push_back (snapshot (track));

        return all;
    }
};
} // namespace

//==============================================================================
TEST_F (MenuFixture, NoteNamesStepTheOctaveAtA)
{
    // The octave number rises at A, not at C: 44 is G#1 and 45 is already A2. noteNames starts at
    // note 36, so 36 reads index 0.
    const std::pair<int, const char*> names[] = {
        { 36, "C1" },
        { 37, "C#1" },
        { 44, "G#1" },
        { 45, "A2" },
        { 47, "B2" },
        { 48, "C2" },
        { 56, "G#2" },
        { 57, "A3" },
        { 69, "A4" },
        { 81, "A5" },
        { 83, "B5" }
    };

    for (const auto& [note, name] : names)
    {
        EXPECT_EQ (synth.noteNames[note - 36], name) << note;
        EXPECT_EQ (synth.noteNameFor (note), name) << note;
    }
}

TEST_F (MenuFixture, NoteNameOutsideTheTableIsEmpty)
{
    // Each value lies just outside the named range of 36 to 83, or at the limits of int.
    for (const int note : { std::numeric_limits<int>::min(), -1, 0, 35, 84, 127, 128, std::numeric_limits<int>::max() })
        EXPECT_TRUE (synth.noteNameFor (note).isEmpty()) << note;
}

TEST_F (MenuFixture, TheNoteMenuOffersEveryNamedNoteOnceUnderItsOwnName)
{
    // Each item chosen as the user chooses it: through a track's note button.
    NewProject2AudioProcessorEditor editor (synth);
    constexpr int track = 3;
    const auto items = pickableItemsOf (synth.noteMenu);
    ASSERT_FALSE (items.empty());

    // The first item is the orange "Default", which is not a note, so the loop below starts at
    // index 1.
    EXPECT_EQ (items[0].text, "Default");
    EXPECT_EQ (items[0].colour, juce::Colour (255, 165, 0));

    // Seeding ids with Default's id means no note item may reuse it.
    std::set<int> ids { items[0].id }, notesOffered;

    for (size_t k = 1; k < items.size(); ++k)
    {
        const auto& item = items[k];
        SCOPED_TRACE (item.text);
        EXPECT_TRUE (ids.insert (item.id).second) << "id " << item.id << " is used twice";
        EXPECT_EQ (item.colour, juce::Colour());

        // Each note is picked the way a user picks it, through the editor's chooseNote. The test
        // then checks the active note, the user note, the button text and the sound's key range.
        MenuAnswers answer (synth, item.id);
        editor.chooseNote (track);
        const int note = synth.activeNotes[track - 1];

        EXPECT_EQ (synth.userNotes[track - 1], note);
        EXPECT_EQ (synth.noteNameFor (note), item.text);
        EXPECT_EQ (synth.noteButtons[track - 1].getButtonText(), item.text);
        EXPECT_TRUE (soundOf (synth, track)->appliesToNote (note));

        // Requiring each note to be strictly greater than the last proves both the low-to-high
        // order and that no note is listed twice.
        EXPECT_TRUE (notesOffered.empty() || note > *notesOffered.rbegin()) << "listed from low to high";
        notesOffered.insert (note);
    }

    // Exactly the notes that have names, each once.
    ASSERT_EQ ((int) notesOffered.size(), MultiOutSynth::numNoteNames);
    EXPECT_EQ (*notesOffered.begin(), MultiOutSynth::lowestNamedNote);
    EXPECT_EQ (*notesOffered.rbegin(), MultiOutSynth::highestNamedNote);
}

TEST_F (MenuFixture, InstrumentMenuHasSixNamedSubmenusWithDistinctIdsThenOrangeLoadCustom)
{
    const auto top = pickableItemsOf (synth.instrumentMenu);
    // ASSERT rather than EXPECT, so that top[6] below is never read past the end.
    ASSERT_EQ (top.size(), 7u);

    const char* submenuNames[] = { "Bass Drums", "Snares", "Hats", "Shells", "Wood", "Extensions" };
    std::set<int> ids;

    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (submenuNames[i]);
        EXPECT_EQ (top[i].text, submenuNames[i]);
        ASSERT_NE (top[i].subMenu, nullptr);

        const auto items = pickableItemsOf (*top[i].subMenu);
        EXPECT_FALSE (items.empty());

        for (const auto& item : items)
        {
            EXPECT_EQ (item.subMenu, nullptr) << item.text;
            EXPECT_GT (item.id, 0) << item.text;
            // ids is shared across all six submenus, so an id must be unique in the whole menu,
            // not just within its submenu.
            EXPECT_TRUE (ids.insert (item.id).second) << item.text << ": id " << item.id << " is used twice";
        }
    }

    EXPECT_EQ (top[6].text, "Load Custom");
    EXPECT_EQ (top[6].subMenu, nullptr);
    EXPECT_EQ (top[6].colour, juce::Colour (255, 165, 0));
    // Load Custom's id is checked against every submenu item's id.
    EXPECT_TRUE (ids.insert (top[6].id).second) << "Load Custom shares its id " << top[6].id;
}

TEST_F (MenuFixture, FactoryKitMenuOffersSeventeenKitsFromSlowSambaAndUserKitMenuStartsEmpty)
{
    const auto items = pickableItemsOf (synth.factoryKitMenu);
    ASSERT_EQ (items.size(), 17u);
    EXPECT_EQ (items[0].text, "SlowSamba");

    // The kit column tells the kits apart by id alone.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].id, (int) i + 1) << items[i].text;

    // A fresh temporary home has no saved user kits.
    EXPECT_EQ (synth.userKitMenu.getNumItems(), 0);
}

//==============================================================================
TEST_F (MenuFixture, EveryInstrumentItemAppliesTheInstrumentItNamesOrNothingAtAll)
{
    constexpr int track = 3;
    // Taken before any choice, this records the default kit's keys, which the last check requires
    // the menu to be able to give.
    const auto defaultKit = snapshotAll();
    // Keyed by the address of the sample's bytes, so emplace fails when two items give the same
    // sample.
    std::map<const char*, juce::String> keyOfSampleGiven; // by the sample's bytes

    // Submenu entries are skipped, so only leaf items are chosen.
    for (const auto& item : itemsOf (synth.instrumentMenu, true))
    {
        if (item.subMenu != nullptr)
            continue;

        SCOPED_TRACE (item.text + " (id " + juce::String (item.id) + ")");
        // The target track is set again on every pass, before the menu is opened.
        synth.instrumentTrack = track;
        MenuAnswers choose (synth, item.id);
        const auto before = snapshotAll();
        synth.openFileMenu();
        const auto after = snapshotAll();

        // Confirms that the answered menu was the instrument menu and not some other one.
        EXPECT_EQ (choose.lastMenu(), &synth.instrumentMenu);

        for (size_t other = 0; other < after.size(); ++other)
            if (other != (size_t) (track - 1))
                EXPECT_TRUE (after[other] == before[other]) << "track " << other + 1 << " changed";

        const auto& was = before[track - 1];
        const auto& is = after[track - 1];

        // An item without a sample in this flavour leaves the track exactly as it was.
        if (is == was)
            continue;

        EXPECT_TRUE (namesTheSameInstrument (item.text, is.key)) << "it gives \"" << is.key << "\"";
        EXPECT_EQ (is.buttonText, is.key);
        EXPECT_EQ (is.labelText, is.key);
        ASSERT_NE (is.sample, nullptr);
        EXPECT_EQ (is.sample, MultiOutSynth::findSampleForKey (is.key));
        // The track's sound object must be replaced, not merely kept.
        EXPECT_NE (is.sound, was.sound) << "the track's sound is rebuilt";
        // Choosing an instrument must keep the track's note and its note button as they were.
        EXPECT_EQ (is.activeNote, was.activeNote);
        EXPECT_EQ (is.userNote, was.userNote);
        EXPECT_EQ (is.noteButtonText, was.noteButtonText);
        EXPECT_TRUE (keyOfSampleGiven.emplace (is.sample->data, is.key).second) << "another item gives this sample too";
    }

    // Every sample the app carries can be chosen, and every key a kit uses too.
    std::set<const char*> embedded, given;

    for (const auto& wav : embeddedWavs())
        embedded.insert (wav.sample.data);

    for (const auto& entry : keyOfSampleGiven)
        given.insert (entry.first);

    // Set equality: every embedded sample can be picked, and no item gives a sample outside
    // embeddedWavs.
    EXPECT_EQ (given, embedded);

    for (const auto& entry : defaultKit)
        EXPECT_NE (std::find_if (keyOfSampleGiven.begin(), keyOfSampleGiven.end(), [&] (const auto& given)
                                 { return given.second == entry.key; }),
                   keyOfSampleGiven.end())
            << "the default kit's \"" << entry.key << "\" is no key the menu gives";
}

TEST_F (MenuFixture, ChoosingTheSameInstrumentAgainStillRebuildsTheTrack)
{
    // Id 12 is expected to give the "Surdo" that track 1 already holds. The sample pointer stays
    // the same, but the sound must still be a new object.
    synth.instrumentTrack = 1; // already "Surdo"
    MenuAnswers answer (synth, 12);
    const auto before = snapshot (1);
    synth.openFileMenu();
    const auto after = snapshot (1);

    EXPECT_EQ (after.buttonText, "Surdo");
    EXPECT_EQ (after.sample, before.sample);
    EXPECT_NE (after.sound, before.sound);
}

//==============================================================================
TEST_F (MenuFixture, ChangenoteAppliesTheNoteAndShowsItsName)
{
    // The cases cross the octave step at A (44 and 45) and reach both ends of the named range (36
    // and 83).
    const std::pair<int, const char*> cases[] = { { 45, "A2" }, { 44, "G#1" }, { 48, "C2" }, { 83, "B5" }, { 36, "C1" } };

    for (const auto& [note, name] : cases)
    {
        // Track 9 is index 8 in every array checked below.
        synth.noteTrack = 9;
        synth.pendingNote = note;
        const auto before = snapshotAll();
        synth.changenote();
        const auto after = snapshotAll();

        EXPECT_EQ (synth.activeNotes[8], note);
        EXPECT_EQ (synth.userNotes[8], note);
        EXPECT_EQ (synth.noteButtons[8].getButtonText(), name);
        EXPECT_NE (after[8].sound, before[8].sound);

        auto* sound = dynamic_cast<juce::SamplerSound*> (synth.synths[8].getSound (0).get());
        ASSERT_NE (sound, nullptr);
        EXPECT_TRUE (sound->appliesToNote (note));
        // 50 is none of the case notes, so this shows that the sound answers only the chosen note.
        EXPECT_FALSE (sound->appliesToNote (50));

        for (size_t other = 0; other < after.size(); ++other)
        {
            if (other != 8)
            {
                EXPECT_TRUE (after[other] == before[other]) << "track " << other + 1;
            }
        }
    }
}

TEST_F (MenuFixture, AChoiceThatCannotApplyChangesNothing)
{
    struct Row
    {
        juce::String name;
        std::function<void()> choose;
    };

    std::vector<Row> rows;

    // Each row holds a closure, so every choice runs only after its row's snapshot is taken.
    const auto chooseInstrument = [this] (int track, int id) -> std::function<void()>
    {
        return [this, track, id]
        {
            synth.instrumentTrack = track;
            MenuAnswers answer (synth, id);
            synth.openFileMenu();
            // The menu must still be shown exactly once, even when the answer is ignored.
            EXPECT_EQ (answer.numShown(), 1) << "the menu is still shown";
        };
    };

    const auto chooseNote = [this] (int track, int note) -> std::function<void()>
    {
        return [this, track, note]
        {
            synth.noteTrack = track;
            synth.pendingNote = note;
            synth.changenote();
        };
    };

    // The menu's own items that give no sample are checked with every other item.
    rows.push_back ({ "instrument menu dismissed", chooseInstrument (5, 0) });

    // 999 and -1 are not ids that the menu has.
    for (const auto id : { 999, -1 })
        rows.push_back ({ "instrument id " + juce::String (id) + ", which the menu does not have", chooseInstrument (5, id) });

    // Track numbers 0, 21 and -5 must leave every track as it was.
    for (const auto track : { 0, 21, -5 })
        rows.push_back ({ "instrument for track " + juce::String (track), chooseInstrument (track, 33) });

    for (const auto track : { 0, 21 })
        rows.push_back ({ "note for track " + juce::String (track), chooseNote (track, 45) });

    // Notes outside 0 to 127, which no MIDI message can carry.
    for (const auto note : { -1, 128, std::numeric_limits<int>::max() })
        rows.push_back ({ "note " + juce::String (note) + ", which no MIDI message carries", chooseNote (3, note) });

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto before = snapshotAll();
        row.choose();
        // Compares the snapshots of all tracks, so a stray change on any track fails the row.
        EXPECT_TRUE (snapshotAll() == before);
    }
}

TEST_F (MenuFixture, AfterChangenoteTheOldNoteNoLongerPlaysTheTrack)
{
    // Track 3 starts on note 40, which no other track uses; 44 is unused too.
    synth.prepareToPlay (44100.0, 512);
    // Proves that note 40 sounds before the change, so the silence checked later is caused by
    // changenote.
    ASSERT_GT (renderPeak (synth, 40), 0.01f);

    synth.noteTrack = 3;
    synth.pendingNote = 44;
    synth.changenote();

    // Without this render, the tail of the earlier hit on note 40 would still show a non-zero
    // peak.
    render (synth, 100 * defaultBlockSize); // let the first hit die away

    // An exact zero: the old note must trigger nothing at all.
    EXPECT_EQ (renderPeak (synth, 40), 0.0f);
    EXPECT_GT (renderPeak (synth, 44), 0.01f);
}
