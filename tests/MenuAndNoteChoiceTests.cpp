#include "Images.h"
#include "Main.h"
#include "support/Menus.h"
#include "support/Render.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

using namespace support;

namespace
{
/** A menu's items, each of which must be one the user can pick and none ticked. */
std::vector<MenuItem> pickableItemsOf (const juce::PopupMenu& menu)
{
    const auto items = itemsOf (menu);

    for (const auto& item : items)
    {
        EXPECT_TRUE (item.isEnabled) << item.text;
        EXPECT_FALSE (item.isTicked) << item.text;
    }

    return items;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;

    for (const auto& item : pickableItemsOf (menu))
        ids.push_back (item.id);

    return ids;
}

class MenuFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    MultiOutSynth synth;

    /** Everything that a choice for one track could change, for all tracks. */
    struct TrackSnapshot
    {
        juce::String key, buttonText, labelText, noteButtonText;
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
        const auto i = track - 1;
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

    const int expectedDefaults[] = { 36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69 };

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        EXPECT_EQ (synth.defaultNotes[i], expectedDefaults[i]);
}

TEST_F (MenuFixture, NoteNameOutsideTheTableIsEmpty)
{
    for (const int note : { std::numeric_limits<int>::min(), -1, 0, 35, 84, 127, 128, std::numeric_limits<int>::max() })
        EXPECT_TRUE (synth.noteNameFor (note).isEmpty()) << note;
}

TEST_F (MenuFixture, NoteMenuListsOrangeDefaultThenTheNamesByNoteMinus34)
{
    const auto items = pickableItemsOf (synth.noteMenu);
    ASSERT_EQ (items.size(), 49u);

    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Default");
    EXPECT_EQ (items[0].colour, juce::Colour (255, 165, 0));

    for (size_t k = 1; k < items.size(); ++k)
    {
        const auto note = items[k].id + 34;
        EXPECT_EQ (items[k].id, (int) k + 1);
        EXPECT_EQ (items[k].text, synth.noteNameFor (note));
        EXPECT_EQ (items[k].colour, juce::Colour());
    }

    EXPECT_EQ (items[1].text, "C1");
    EXPECT_EQ (items[48].text, "B5");
}

TEST_F (MenuFixture, InstrumentMenuHasSixSubmenusWithSparseIdsThenOrangeLoadCustom)
{
    const auto top = pickableItemsOf (synth.instrumentMenu);
    ASSERT_EQ (top.size(), 7u);

    const char* submenuNames[] = { "Bass Drums", "Snares", "Hats", "Shells", "Wood", "Extensions" };
    const std::vector<int> submenuIds[] = {
        { 11, 12, 13, 14, 15, 16, 17 },
        { 21, 211, 22, 23, 24, 25 },
        { 31, 32, 33, 331, 34, 355, 36, 37, 371, 372 },
        { 51, 52, 53, 54, 55, 56, 57, 58, 59, 510, 511, 512, 513, 514, 515, 516, 517 },
        { 41, 42, 43, 44, 45, 47, 48, 49, 491 },
        { 71, 72, 73, 74, 75, 76, 77, 78, 79, 791, 792, 793, 794, 795, 796, 797, 798, 799, 780, 781, 782, 783, 784, 785, 786, 787, 788 }
    };

    juce::PopupMenu::MenuItemIterator it (synth.instrumentMenu);

    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, submenuNames[i]);
        ASSERT_NE (it.getItem().subMenu, nullptr);
        EXPECT_EQ (idsOf (*it.getItem().subMenu), submenuIds[i]) << submenuNames[i];
    }

    EXPECT_EQ (top[6].id, 81);
    EXPECT_EQ (top[6].text, "Load Custom");
    EXPECT_EQ (top[6].subMenu, nullptr);
    EXPECT_EQ (top[6].colour, juce::Colour (255, 165, 0));

    // A few texts, where the menu text differs from the instrument key.
    std::map<int, juce::String> texts;

    for (juce::PopupMenu::MenuItemIterator all (synth.instrumentMenu, true); all.next();)
        texts[all.getItem().itemID] = all.getItem().text;

    EXPECT_EQ (texts[11], "BDrum");
    EXPECT_EQ (texts[24], "Caixa L");
    EXPECT_EQ (texts[51], "Tamborim");
    EXPECT_EQ (texts[54], "Pandeiro Hi");
    EXPECT_EQ (texts[49], "Cajon1");
    EXPECT_EQ (texts[788], "Panloop2");
}

TEST_F (MenuFixture, FactoryKitMenuHasSeventeenKitsAndUserKitMenuStartsEmpty)
{
    const char* names[] = { "SlowSamba", "Samba", "SambaPA", "SambaReggae", "Batucada", "SambaDeRoda", "PartidoAlto", "Muzenza", "BossaNova", "Afro", "Afro2", "Ixexa", "Rumba", "Bolero", "Guaguanco", "Salsa", "Capoeira" };
    const auto items = pickableItemsOf (synth.factoryKitMenu);
    ASSERT_EQ (items.size(), 17u);

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, (int) i + 1);
        EXPECT_EQ (items[i].text, names[i]);
    }

    EXPECT_EQ (synth.userKitMenu.getNumItems(), 0);
}

//==============================================================================
TEST_F (MenuFixture, InstrumentChoiceAppliesKeyAndSampleToTheTargetTrackOnly)
{
    struct Choice
    {
        int id;
        const char* key;
        const char* data;
        int size;
    };

    const Choice choices[] = {
        { 11, "Bdrum", Images::bdrum_wav, Images::bdrum_wavSize },
        { 12, "Surdo", Images::surdo1_wav, Images::surdo1_wavSize },
        { 31, "HiHat", Images::hh_wav, Images::hh_wavSize },
        { 33, "Crash", Images::crash_wav, Images::crash_wavSize },
        { 51, "Tamb", Images::tamborim_wav, Images::tamborim_wavSize },
        { 52, "Pand1", Images::pandeiro1_wav, Images::pandeiro1_wavSize },
        { 53, "Pand2", Images::pandeiro2_wav, Images::pandeiro2_wavSize },
        { 57, "Cuica1", Images::cuica1_wav, Images::cuica1_wavSize },
        { 58, "Cuica2", Images::cuica2_wav, Images::cuica2_wavSize },
        { 71, "Shaker", Images::shaker_wav, Images::shaker_wavSize },
        { 77, "Agogo1", Images::agogo1_wav, Images::agogo1_wavSize },
        { 78, "Agogo2", Images::agogo2_wav, Images::agogo2_wavSize },
#if ! ORVANDEL_TESSIVOX
        { 49, "Cajon1", Images::cajon1b_wav, Images::cajon1b_wavSize },
#endif
    };

    for (const auto& choice : choices)
    {
        // Track 3's instrument label is entry 7 of the label array.
        constexpr int track = 3;
        synth.instrumentTrack = track;
        MenuAnswers choose (synth, choice.id);
        const auto before = snapshotAll();
        synth.openFileMenu();
        const auto after = snapshotAll();

        EXPECT_EQ (choose.lastMenu(), &synth.instrumentMenu);
        EXPECT_EQ (synth.instrumentKeys[track - 1], choice.key) << choice.id;
        EXPECT_EQ (synth.instrumentButtons[track - 1].getButtonText(), choice.key);
        EXPECT_EQ (synth.instrumentLabels[7].getText(), choice.key);
        ASSERT_NE (synth.sampleData[track - 1].load(), nullptr);
        EXPECT_EQ (synth.sampleData[track - 1].load()->data, choice.data) << choice.key;
        EXPECT_EQ (synth.sampleData[track - 1].load()->size, choice.size) << choice.key;
        EXPECT_NE (after[track - 1].sound, before[track - 1].sound) << "the track's sound is rebuilt";
        EXPECT_EQ (synth.activeNotes[track - 1], 40);

        for (size_t other = 0; other < after.size(); ++other)
        {
            if (other != (size_t) (track - 1))
            {
                EXPECT_TRUE (after[other] == before[other]) << "track " << other + 1 << " changed for " << choice.key;
            }
        }
    }
}

TEST_F (MenuFixture, ChoosingTheSameInstrumentAgainStillRebuildsTheTrack)
{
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
    const std::pair<int, const char*> cases[] = { { 45, "A2" }, { 44, "G#1" }, { 48, "C2" }, { 83, "B5" }, { 36, "C1" } };

    for (const auto& [note, name] : cases)
    {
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

    const auto chooseInstrument = [this] (int track, int id) -> std::function<void()>
    {
        return [this, track, id]
        {
            synth.instrumentTrack = track;
            MenuAnswers answer (synth, id);
            synth.openFileMenu();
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

    std::vector<int> idsWithoutASample = { 81, 21, 211, 13, 41, 491, 32, 331, 54, 79, 788 };

#if ORVANDEL_TESSIVOX
    idsWithoutASample.push_back (49); // no cajón sample in this flavour
#endif

    for (const auto id : idsWithoutASample)
        rows.push_back ({ "instrument item " + juce::String (id), chooseInstrument (5, id) });

    rows.push_back ({ "instrument menu dismissed", chooseInstrument (5, 0) });

    for (const auto id : { 999, -1 })
        rows.push_back ({ "instrument id " + juce::String (id) + ", which the menu does not have", chooseInstrument (5, id) });

    for (const auto track : { 0, 21, -5 })
        rows.push_back ({ "instrument for track " + juce::String (track), chooseInstrument (track, 33) });

    for (const auto track : { 0, 21 })
        rows.push_back ({ "note for track " + juce::String (track), chooseNote (track, 45) });

    for (const auto note : { -1, 128, std::numeric_limits<int>::max() })
        rows.push_back ({ "note " + juce::String (note) + ", which no MIDI message carries", chooseNote (3, note) });

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto before = snapshotAll();
        row.choose();
        EXPECT_TRUE (snapshotAll() == before);
    }
}

TEST_F (MenuFixture, AfterChangenoteTheOldNoteNoLongerPlaysTheTrack)
{
    // Track 3 starts on note 40, which no other track uses; 44 is unused too.
    synth.prepareToPlay (44100.0, 512);
    ASSERT_GT (renderPeak (synth, 40), 0.01f);

    synth.noteTrack = 3;
    synth.pendingNote = 44;
    synth.changenote();

    render (synth, 100 * defaultBlockSize); // let the first hit die away

    EXPECT_EQ (renderPeak (synth, 40), 0.0f);
    EXPECT_GT (renderPeak (synth, 44), 0.01f);
}
