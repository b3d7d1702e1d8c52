/*
 * Tests how the processor writes and restores its state blob. A fixture pairs a customised source
 * processor with a default target; most tests take the source's state, often edit its XML, restore
 * it into the target, and compare the target's keys, notes, kit name and parameters with the
 * source's. They cover the blob layout and attribute order, and the refusal of damaged or foreign
 * blobs, which still rebuilds the tracks. They also cover the notice raised for text the reader
 * must not parse, and the rules for each kind of attribute: unusable parameter values, missing or
 * damaged trigger notes, a missing first key, kit names and attribute text of any content.
 */
#include "engine/Main.h"
#include "stored/StoredText.h"
#include "support/Render.h"
#include "support/State.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

using namespace support;

namespace
{
class StateFixture : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before both processors and destroyed after them.
    TemporaryHome home;
    MultiOutSynth source;
    MultiOutSynth target;

    // Only the source is customised. Any non-default value the target ends up with therefore shows
    // that the restore carried it.
    void SetUp() override { customise (source); }

    /** A processor's state (the source's by default) with its XML changed by the given function. */
    template <typename Edit>
    juce::MemoryBlock editedState (Edit&& edit)
    {
        return editedState (source, edit);
    }

    template <typename Edit>
    juce::MemoryBlock editedState (MultiOutSynth& from, Edit&& edit)
    {
        // Starts from what the real writer produces, so each edit changes one thing in an
        // otherwise valid state.
        auto xml = xmlOf (stateOf (from));
        edit (*xml);
        return wrap (*xml);
    }

    /** Restores a blob into the target and checks that nothing of it arrived,
        although the tracks were rebuilt from the keys already in place. */
    void expectRefused (const void* data, int size, const char* what)
    {
        const Restorable before (target);
        const auto* soundBefore = soundOf (target, 1);
        target.setStateInformation (data, size);

        EXPECT_TRUE (Restorable (target) == before) << what;
        // A new address for track 1's sound is taken as the sign that the tracks were rebuilt.
        EXPECT_NE (soundOf (target, 1), soundBefore) << what << ": the tracks are still rebuilt";
    }

    void expectRefused (const juce::MemoryBlock& blob, const char* what) { expectRefused (blob.getData(), (int) blob.getSize(), what); }

    // Gives the text's UTF-8 bytes without a terminating zero.
    static juce::MemoryBlock utf8 (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    // The 1e-5 tolerance allows for values that pass through text in the XML.
    static void expectSameParameters (MultiOutSynth& a, MultiOutSynth& b)
    {
        for (int i = 0; i < a.getParameters().size(); ++i)
            EXPECT_NEAR (a.getParameters()[i]->getValue(), b.getParameters()[i]->getValue(), 1.0e-5f) << i;
    }

    void expectRestoredFromSource()
    {
        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            EXPECT_EQ (target.instrumentKeys[i], source.instrumentKeys[i]) << i;
            EXPECT_EQ (target.userNotes[i], source.userNotes[i]) << i;
            // Active notes are compared with the target's own user notes, because after a
            // successful restore the note in effect on each track is the one read.
            EXPECT_EQ (target.activeNotes[i], target.userNotes[i]) << i;
        }

        EXPECT_EQ (target.kitNameLabel.getText(), source.kitNameLabel.getText());
    }
};
} // namespace

//==============================================================================
TEST_F (StateFixture, WriteThenReadRestoresKeysNotesKitNameAndEveryParameter)
{
    restore (target, stateOf (source));
    expectRestoredFromSource();

    const auto& sourceParameters = source.getParameters();
    const auto& targetParameters = target.getParameters();
    // There are 221 parameters, matching the 221 child elements that the layout test expects.
    ASSERT_EQ (targetParameters.size(), 221);

    for (int i = 0; i < targetParameters.size(); ++i)
    {
        EXPECT_NEAR (targetParameters[i]->getValue(), sourceParameters[i]->getValue(), 1.0e-5f) << i;
        // customise moves every parameter off its default, so each one proves that its value came
        // from the state.
        EXPECT_NE (targetParameters[i]->getValue(), targetParameters[i]->getDefaultValue()) << i;
    }

    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        // Each track's sample must be the one its restored key maps to, which shows that restoring
        // keys also rebuilds the sounds.
        EXPECT_EQ (target.sampleData[i].load(), MultiOutSynth::findSampleForKey (target.instrumentKeys[i]));
        // The engine-side values in parameters must follow the restored parameters, not just the
        // parameter objects.
        EXPECT_EQ ((int) target.parameters.pit[i], (int) source.parameters.pit[i]);
        EXPECT_FLOAT_EQ (target.parameters.vol[i], source.parameters.vol[i]);
        EXPECT_EQ ((bool) target.parameters.ismu[i], (bool) source.parameters.ismu[i]);
    }

    EXPECT_FLOAT_EQ (target.parameters.level, source.parameters.level);
}

TEST_F (StateFixture, BlobIsBinaryXmlWithProgramAttributesInTrackOrder)
{
    const auto blob = stateOf (target);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    // The layout is a 32-bit little-endian magic number, a 32-bit text length, the UTF-8 text and
    // one zero byte, so a 1000-byte blob stores a length of 991.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) blob.getSize() - 9);
    // The text is a single line: the declaration, one space, then a root tag named after the
    // product.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" JucePlugin_Name " ")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), JucePlugin_Name);
    EXPECT_EQ (xml->getNumChildElements(), 221);

    juce::StringArray expectedNames;

    // The root attributes are inst0, note0, inst1, note1 and so on to note19, then disKit: 41
    // names in this order.
    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        expectedNames.add ("inst" + juce::String (i)), expectedNames.add ("note" + juce::String (i));

    expectedNames.add ("disKit");

    const auto attributeNames = [] (const juce::XmlElement& e)
    {
        juce::StringArray names;

        for (int i = 0; i < e.getNumAttributes(); ++i)
            names.add (e.getAttributeName (i));

        return names;
    };

    EXPECT_EQ (attributeNames (*xml), expectedNames);
    // The target is untouched here, so these are its defaults.
    EXPECT_EQ (xml->getStringAttribute ("note0"), "36");
    EXPECT_EQ (xml->getStringAttribute ("inst0"), "Surdo");
    EXPECT_EQ (xml->getStringAttribute ("disKit"), "Samba Lento");

    // A restored root keeps the attributes in place; the next write replaces their values.
    restore (target, stateOf (source));
    // After the source is restored, the order stays the same while note19 carries the source's 83,
    // that is 64 + 19.
    const auto rewritten = xmlOf (stateOf (target));
    EXPECT_EQ (attributeNames (*rewritten), expectedNames);
    EXPECT_EQ (rewritten->getStringAttribute ("note19"), "83");
    EXPECT_EQ (rewritten->getStringAttribute ("disKit"), source.kitNameLabel.getText());
}

TEST_F (StateFixture, RestoringClearsTheUndoHistory)
{
    target.getParameters()[3]->setValueNotifyingHost (0.9f);
    stateOf (target); // flushes the change into the tree, through the undo manager
    ASSERT_TRUE (target.undoManager.canUndo());

    restore (target, stateOf (source));
    // A restore must leave nothing to undo, so an undo cannot bring back a value from before the
    // restore.
    EXPECT_FALSE (target.undoManager.canUndo());
}

//==============================================================================
TEST_F (StateFixture, RootTagIsMatchedWithoutRegardToCase)
{
    // The root is renamed in upper case, and the restore still takes everything.
    restore (target, editedState ([] (juce::XmlElement& xml)
                                  { xml.setTagName (juce::String (JucePlugin_Name).toUpperCase()); }));
    expectRestoredFromSource();
}

TEST_F (StateFixture, StateOfAnotherRootIsRefusedButTheTracksAreRebuilt)
{
    // The first name is whichever program name ORVANDEL_TESSIVOX does not select for this build.
    // PARAM is the tag of the parameter children, not of a root.
    for (const char* otherRoot : { ORVANDEL_TESSIVOX ? "Orvandel" : "Tessivox", "PARAM", "PROPERTIES" })
    {
        const auto blob = editedState ([&] (juce::XmlElement& xml)
                                       { xml.setTagName (otherRoot); });
        expectRefused (blob, otherRoot);
    }
}

TEST_F (StateFixture, DamagedBlobsRestoreNothing)
{
    const auto good = stateOf (source);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    // Copies the good blob with only its length field, bytes 4 to 7, replaced.
    const auto withLength = [&] (juce::uint32 length)
    {
        juce::MemoryBlock blob (good);
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return blob;
    };

    juce::MemoryBlock otherMagic (good);
    // Flipping the low bit of the first byte changes only the magic number.
    static_cast<char*> (otherMagic.getData())[0] ^= 0x01;

    // Sizes 0, 8 and 9 give no bytes, the header only, or one byte of text. A null pointer with a
    // nonzero size and a negative size must also be refused without reading.
    expectRefused (nullptr, 0, "empty");
    expectRefused (goodBytes, 0, "empty with data");
    expectRefused (goodBytes, 8, "header only");
    expectRefused (goodBytes, 9, "one byte of text");
    expectRefused (nullptr, 100, "no data");
    expectRefused (goodBytes, -1, "negative size");
    expectRefused (otherMagic, "another magic number");
    expectRefused (withLength (0), "length 0");
    expectRefused (withLength (0x80000000u), "negative length");
    expectRefused (withLength (0xffffffffu), "length -1");
    // Half the true length leaves the root unclosed within the stated text.
    expectRefused (withLength ((juce::uint32) good.getSize() / 2), "length cut to half");
    expectRefused (goodBytes, (int) good.getSize() / 2, "blob cut to half");
    // Dropping the last 20 bytes removes the zero byte and the end of the root.
    expectRefused (goodBytes, (int) good.getSize() - 20, "blob cut before the root's end");
}

TEST_F (StateFixture, OversizedLengthReadsTheRestOfTheBlob)
{
    auto blob = stateOf (source);
    // Unlike the wrong lengths that are too small, a length beyond the blob is not refused: the
    // text is read up to the blob's end.
    static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (0x7fffffffu);
    restore (target, blob);
    expectRestoredFromSource();
}

TEST_F (StateFixture, TextTheReaderCannotBeTrustedWithIsRefusedWholeAndSaid)
{
    const juce::String root (JucePlugin_Name);
    // open is a root start tag with one key and one note and no closing '>', so each row finishes
    // it its own way.
    const auto open = "<" + root + " inst0=\"Crash\" note0=\"50\"";
    const auto close = "</" + root + ">";

    // Each one hangs, crashes or misleads the reader, or is no state of ours;
    // the guard's own table has the finer cases.
    juce::MemoryBlock cutInsideACharacter;
    cutInsideACharacter.append (open.toRawUTF8(), open.getNumBytesAsUTF8());
    // Appends 10 bytes: a space, disKit=", and a byte that starts a multi-byte UTF-8 character
    // with nothing after it.
    cutInsideACharacter.append (" disKit=\"\xc3", 10);

    // Each reason must also appear in the single notice that the refusal raises. The last row is
    // an attribute of 3 MiB.
    const std::pair<juce::MemoryBlock, const char*> refused[] = {
        { utf8 (open + "><?pi?>text" + close), "processing instruction" },
        { utf8 (open + ">a & b" + close), "'&'" },
        { utf8 ("<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]>" + open + " disKit=\"&a;\"/>"), "document type" },
        { utf8 (open + ">" + juce::String::repeatedString ("<a>", 100000)), "nested" }, // deep enough to crash the reader, within the size limit
        { cutInsideACharacter, "UTF-8" },
        { utf8 (open + "/"), "not readable XML" },
        { utf8 ("<Other inst0=\"Crash\" note0=\"50\"/>"), "another program" },
        { utf8 (open + " disKit=\"" + juce::String::repeatedString ("x", 3 * 1024 * 1024) + "\"/>"), "larger than" },
    };

    for (const auto& [text, reason] : refused)
    {
        SCOPED_TRACE (reason);
        expectRefused (stateAroundText (text), reason);

        // Exactly one notice is expected per refused blob, and it is dismissed before the next row
        // so counts do not build up.
        ASSERT_EQ (target.notices.getWaiting().size(), 1);
        EXPECT_TRUE (target.notices.getWaiting()[0].contains (reason)) << target.notices.getWaiting()[0];
        target.notices.dismissOldest();
    }
}

TEST_F (StateFixture, CommentsCdataAndTextBetweenElementsAreRestored)
{
    // singleLine puts the whole document on one line, so the edits below can splice text into it
    // by position.
    const auto good = xmlOf (stateOf (source))->toString (juce::XmlElement::TextFormat().singleLine());
    const auto root = "<" + juce::String (JucePlugin_Name) + " ";
    // firstParam marks where the first parameter child starts; rows insert content between the
    // root's start tag and its children there.
    const auto firstParam = good.indexOf ("<PARAM");

    // Harmless to the reader, so nothing is lost over them.
    const juce::String harmless[] = {
        good.replace (root, "<!-- kept by hand -->" + root).replace ("<PARAM", "<!-- a note --><PARAM"),
        good.substring (0, firstParam) + "<![CDATA[ some <data> ]]>" + good.substring (firstParam),
        good.replace ("<PARAM", "\n  text between <PARAM"),
        good.substring (0, firstParam) + juce::String::repeatedString ("<extra/>", 5000) + good.substring (firstParam),
        good.substring (0, firstParam) + juce::String::repeatedString ("<a>", 2000) + juce::String::repeatedString ("</a>", 2000) + good.substring (firstParam),
    };

    // The last two rows add 5000 empty elements and 2000 levels of nesting that are closed again,
    // far below the 100000 levels that the refusal test uses.
    for (const auto& text : harmless)
    {
        SCOPED_TRACE (text.substring (0, 200).toStdString());
        // fresh exists only to supply a default state for the reset at the end of each row.
        MultiOutSynth fresh;
        restore (target, stateAroundText (text));
        expectRestoredFromSource();
        expectSameParameters (target, source);
        EXPECT_TRUE (target.notices.getWaiting().isEmpty());

        // Back to another state before the next row, so that each row has to restore.
        restore (target, stateOf (fresh));
    }
}

TEST_F (StateFixture, AnUnusableParameterValueKeepsThatParameterAndRestoresTheRest)
{
    // pan3 corresponds to index 2 of parameters.pann, as the checks below require.
    auto& damaged = *target.valueTreeState.getParameter ("pan3");

    // Non-finite, overflowing, empty and partly numeric values must all leave the parameter where
    // it was.
    for (const char* value : { "nan", "-nan", "inf", "-inf", "1e39", "1e308", "-1e300", "1e99999999999", "abc", "", "0.5x" })
    {
        SCOPED_TRACE (value);
        MultiOutSynth fresh;
        restore (target, stateOf (fresh));
        // 0.25 is none of the k/9 values or switch values that customise gives the source, so a
        // kept value can be told apart from the source's.
        damaged.setValueNotifyingHost (0.25f);

        restore (target, editedState ([value] (juce::XmlElement& xml)
                                      { xml.getChildByAttribute ("id", "pan3")->setAttribute ("value", value); }));

        expectRestoredFromSource();
        EXPECT_EQ (damaged.getValue(), 0.25f);
        EXPECT_EQ (target.parameters.pann[2], 0.25f);

        for (int i = 0; i < target.getParameters().size(); ++i)
            if (target.getParameters()[i] != &damaged)
                EXPECT_NEAR (target.getParameters()[i]->getValue(), source.getParameters()[i]->getValue(), 1.0e-5f) << i;

        // A bad value is dropped without a notice, unlike text the reader refuses.
        EXPECT_TRUE (target.notices.getWaiting().isEmpty());
    }
}

//==============================================================================
TEST_F (StateFixture, StateWithoutTriggerNotesTakesTheDefaultNotesAndSaysSo)
{
    // A state saved before trigger notes were stored has none of them; one
    // whose notes are missing or 0 (or no notes) is taken as such too,
    // unless it carries all twenty as every version that stores notes does.
    const struct
    {
        const char* what;
        std::function<juce::String (int)> noteOf; // nothing for a missing attribute
    } rows[] = {
        { "no note at all", [] (int)
          { return juce::String(); } },
        { "note 0 for track 1 and no other", [] (int i)
          { return i == 0 ? juce::String ("0") : juce::String(); } },
        { "note 0 read from \" 0x\" and no other", [] (int i)
          { return i == 0 ? juce::String (" 0x") : juce::String(); } },
        { "every note 0 but one missing", [] (int i)
          { return i == 7 ? juce::String() : juce::String ("0"); } },
        { "no note that reads as one", [] (int i)
          { return i % 2 == 0 ? juce::String ("abc") : juce::String ("200"); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Every note attribute is removed first and set again only when the row gives text, so
        // each row controls both missing and present notes.
        const auto blob = editedState ([&row] (juce::XmlElement& xml)
                                       {
                                           for (int i = 0; i < MultiOutSynth::numTracks; ++i)
                                           {
                                               const auto note = row.noteOf (i);
                                               xml.removeAttribute ("note" + juce::String (i));

                                               if (note.isNotEmpty())
                                                   xml.setAttribute ("note" + juce::String (i), note);
                                           } });

        const auto output = captureStdout ([&]
                                           { restore (target, blob); });
        // Every row counts as a state without notes. The restore prints the same fixed line, and
        // each track takes its default note, while keys still come from the source.
        EXPECT_EQ (output, " abre pela primeira vezzzzzzzzzzzz ");

        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        {
            EXPECT_EQ (target.instrumentKeys[i], source.instrumentKeys[i]);
            EXPECT_EQ (target.userNotes[i], target.defaultNotes[i]);
            EXPECT_EQ (target.activeNotes[i], target.defaultNotes[i]);
        }
    }

    // A full state with all twenty notes prints nothing.
    EXPECT_EQ (captureStdout ([&]
                              { restore (target, stateOf (source)); }),
               "");
}

TEST_F (StateFixture, NotesFromAKitAreRestoredWhateverTheyAre)
{
    // A kit may give track 1 note 0, or every track: such a state once passed
    // for one without notes, and the next start reset all twenty.
    const struct
    {
        const char* what;
        std::function<int (int)> noteOf;
    } rows[] = {
        { "note 0 for track 1", [] (int i)
          { return i == 0 ? 0 : 40 + i; } },
        { "note 0 for every track", [] (int)
          { return 0; } },
        { "note 0 for track 1, note 127 for the others", [] (int i)
          { return i == 0 ? 0 : 127; } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);

        // The source's notes are changed before its state is taken, so the state carries the row's
        // notes. All twenty are present, so even all-zero notes are taken.
        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
            source.userNotes[i] = row.noteOf (i);

        const auto output = captureStdout ([&]
                                           { restore (target, stateOf (source)); });
        EXPECT_EQ (output, "");
        expectRestoredFromSource();
    }
}

TEST_F (StateFixture, AStateWithoutTrackOnesNoteKeepsItAndRestoresTheOthers)
{
    // 80 differs from the source's note for track 1, which is 64, so keeping it is visible.
    target.userNotes[0] = 80;

    const auto output = captureStdout ([&]
                                       { restore (target, editedState ([] (juce::XmlElement& xml)
                                                                       { xml.removeAttribute ("note0"); })); });
    // When note0 alone is missing and the other nineteen are present, the state does not count as
    // one without notes.
    EXPECT_EQ (output, "");
    EXPECT_EQ (target.userNotes[0], 80);

    for (int i = 1; i < MultiOutSynth::numTracks; ++i)
        EXPECT_EQ (target.userNotes[i], source.userNotes[i]) << i;
}

TEST_F (StateFixture, AnUnusableFirstNoteKeepsTrackOnesNoteAndRestoresTheOthers)
{
    // A letter was once read as 0, which passed for a state without notes
    // and reset all twenty.
    for (const char* note0 : { "abc", "", "200", "-1" })
    {
        SCOPED_TRACE (note0);
        // This is reset for each row, because the previous row's restore must also have left it at
        // 80.
        target.userNotes[0] = 80;

        const auto output = captureStdout ([&]
                                           { restore (target, editedState ([note0] (juce::XmlElement& xml)
                                                                           { xml.setAttribute ("note0", note0); })); });
        EXPECT_EQ (output, "");
        EXPECT_EQ (target.userNotes[0], 80);
        EXPECT_EQ (target.activeNotes[0], 80);

        for (int i = 1; i < MultiOutSynth::numTracks; ++i)
            EXPECT_EQ (target.userNotes[i], source.userNotes[i]) << i;
    }
}

TEST_F (StateFixture, StateWithoutFirstKeyFillsTheTablesButRebuildsNothing)
{
    // Track 2's sound address is taken before the restore to show that no track is rebuilt.
    const auto* soundBefore = soundOf (target, 2);
    const auto notesInEffect = Restorable (target).activeNotes;

    restore (target, editedState ([] (juce::XmlElement& xml)
                                  { xml.removeAttribute ("inst0"); }));

    // Key 1 is read as empty, and later keys, notes and the kit name come from the source, yet the
    // notes in effect and the sounds stay as they were.
    EXPECT_TRUE (target.instrumentKeys[0].isEmpty());
    EXPECT_EQ (target.instrumentKeys[1], source.instrumentKeys[1]);
    EXPECT_EQ (target.userNotes[1], source.userNotes[1]);
    EXPECT_EQ (Restorable (target).activeNotes, notesInEffect);
    EXPECT_EQ (soundOf (target, 2), soundBefore);
    EXPECT_EQ (target.kitNameLabel.getText(), source.kitNameLabel.getText());
}

TEST_F (StateFixture, NoteValuesReadAsLeadingDigitsAndOnlyMidiNotesAreTaken)
{
    // 81 is a note that no row gives, so a kept note can be told apart from a read one.
    constexpr int current = 81;

    const std::pair<const char*, int> notes[] = {
        { "40abc", 40 }, // leading digits
        { "  52", 52 },  // leading white space, as JUCE reads integers
        { "36", 36 },    // the note menu's lowest and highest notes
        { "83", 83 },
        { "abc", current }, // not a number: the track keeps its note
        { "", current },
        { "35", 35 }, // MIDI notes outside the note menu
        { "84", 84 },
        { "0", 0 },
        { "127", 127 },
        { "128", current }, // no MIDI note: the track keeps its note
        { "-3", current },
        { "99999999999", current },
        { "-2147483648", current },
    };

    // From the target's own defaults, so that every track can be heard.
    const auto blob = editedState (target, [&] (juce::XmlElement& xml)
                                   {
                                       // Row i goes to note attribute i + 2, so the fourteen rows
                                       // fill tracks 3 to 16 and leave tracks 1 and 2 as written.
                                       for (int i = 0; i < (int) std::size (notes); ++i)
                                           xml.setAttribute ("note" + juce::String (i + 2), notes[i].first);

                                       // The removals check that a missing note keeps the track's
                                       // current note and that a missing kit name empties the
                                       // label.
                                       xml.removeAttribute ("note19");
                                       xml.removeAttribute ("disKit"); });

    // Set after the blob is made, so the state still carries the target's defaults while every
    // track now holds 81.
    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        target.userNotes[i] = current;

    restore (target, blob);

    for (int i = 0; i < (int) std::size (notes); ++i)
    {
        EXPECT_EQ (target.userNotes[i + 2], notes[i].second) << notes[i].first;
        EXPECT_EQ (target.activeNotes[i + 2], notes[i].second) << notes[i].first;
    }

    EXPECT_EQ (target.userNotes[19], current) << "a missing note keeps the track's";
    // Track 2 takes the default that the state carries, not 81.
    EXPECT_EQ (target.userNotes[1], target.defaultNotes[1]);
    EXPECT_TRUE (target.kitNameLabel.getText().isEmpty());

    // The target must be prepared before renderPeak can play it.
    target.prepareToPlay (44100.0, 512);
    EXPECT_GT (renderPeak (target, 40), 0.0f) << "track 3 answers the note read from \"40abc\"";
}

TEST_F (StateFixture, TheKitNameIsCleanedWhenRestored)
{
    // Control characters are dropped and the name is cut to the limit: once \x01, \n and \x7f are
    // gone, "Kit" plus maxKitNameLength - 3 n's fills it.
    restore (target, editedState ([] (juce::XmlElement& xml)
                                  { xml.setAttribute ("disKit", "\x01Kit\n\x7f" + juce::String::repeatedString ("n", 300000)); }));

    EXPECT_EQ (target.kitNameLabel.getText(), "Kit" + juce::String::repeatedString ("n", StoredText::maxKitNameLength - 3));
    EXPECT_EQ (target.instrumentKeys[3], source.instrumentKeys[3]);
}

TEST_F (StateFixture, AttributesOfAnyContentAreTakenAsText)
{
    // The edits are a 5000-character key, an empty key, markup and non-ASCII characters in the kit
    // name, and an attribute the reader does not know.
    const auto blob = editedState ([] (juce::XmlElement& xml)
                                   {
                                       xml.setAttribute ("inst4", juce::String::repeatedString ("x", 5000));
                                       xml.setAttribute ("inst5", "");
                                       xml.setAttribute ("disKit", juce::String::fromUTF8 ("Kit \xc3\xa9\xe2\x82\xac <>&\"'"));
                                       xml.setAttribute ("unknown", "whatever"); });

    // Sample pointers are captured before the restore, so track 5's sample can be checked as
    // unchanged.
    const auto samples = [&]
    { std::vector<const EmbeddedSample*> s; for (auto& d : target.sampleData) s.push_back (d.load()); return s; }();
    restore (target, blob);

    // A long key is cut to maxInstrumentKeyLength characters.
    EXPECT_EQ (target.instrumentKeys[4], juce::String::repeatedString ("x", StoredText::maxInstrumentKeyLength));
    EXPECT_EQ (target.sampleData[4].load(), samples[4]) << "a key outside the map keeps the sample";
    // An empty key is stored as empty.
    EXPECT_TRUE (target.instrumentKeys[5].isEmpty());
    // Markup and non-ASCII characters come back unchanged.
    EXPECT_EQ (target.kitNameLabel.getText(), juce::String::fromUTF8 ("Kit \xc3\xa9\xe2\x82\xac <>&\"'"));
}
