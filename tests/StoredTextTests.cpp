/*
 * Tests StoredText's readers of integers, trigger notes and parameter values, its cleaning of kit
 * names and instrument keys and its marking of stored values, then StateDocument's reading of
 * saved states. Each test walks a table of inputs with their expected results and prints the input
 * on failure. The helpers wrapped and wrappedRaw build blobs in JUCE's binary state form, so
 * StateDocument sees what a host would hand it.
 */
#include "stored/StateDocument.h"
#include "stored/StoredText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace std::string_literals;

namespace
{
// The clamped results of integers beyond int's range.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// parseXML's result is dereferenced unchecked, so xmlText must be well-formed XML; text that is
// not goes through wrappedRaw.
juce::MemoryBlock wrapped (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
    return blob;
}

/** JUCE's binary state wrapper around raw text, which need not be XML. */
juce::MemoryBlock wrappedRaw (const std::string& text)
{
    // Writes by hand the same layout of leading marker, length and text, so text that is not XML,
    // or a huge blob, can be wrapped.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts the zero written last: "abc" gives 4.
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

// Digits are read up to the first non-digit after leading whitespace; a plus sign or a space after
// the minus gives 0, and overflow clamps, so "2147483648" gives intMax.
TEST (StoredText, ReadsIntegersAsJuceDoesWithoutOverflowing)
{
    const struct
    {
        const char* text;
        int expected;
    } rows[] = {
        { "", 0 },
        { "42", 42 },
        { " \t\n-7", -7 },
        { "12abc", 12 },
        { "abc", 0 },
        { "+5", 0 },
        { "- 5", 0 },
        { "2147483647", intMax },
        { "-2147483648", intMin },
        { "2147483648", intMax },
        { "-99999999999999999999", intMin },
    };

    // Quotes around the input make empty or whitespace-only text visible in a failure.
    for (const auto& row : rows)
        EXPECT_EQ (StoredText::readInteger (row.text), row.expected) << "\"" << row.text << "\"";
}

// Only results from 0 to 127 come back; "", "+40" and "C1" give no note where readInteger gives 0,
// so a non-number is told apart from note 0.
TEST (StoredText, ReadsTriggerNotesAsNumbersAndTakesOnlyMidiNotes)
{
    const struct
    {
        const char* text;
        std::optional<int> expected;
    } rows[] = {
        { "36", 36 },
        { "83", 83 },
        { " 40abc", 40 }, // leading digits, as JUCE reads integers
        { "35", 35 },     // MIDI notes the note menu does not offer
        { "84", 84 },
        { "0", 0 },
        { "127", 127 },
        { "-0", 0 },
        { "128", std::nullopt }, // numbers that are no MIDI note
        { "-40", std::nullopt },
        { "99999999999", std::nullopt },
        { "-2147483648", std::nullopt },
        { "", std::nullopt }, // not a number
        { "C1", std::nullopt },
        { "+40", std::nullopt },
    };

    for (const auto& row : rows)
        EXPECT_EQ (StoredText::readTriggerNote (row.text), row.expected) << "\"" << row.text << "\"";
}

// A sign, digits with an optional point and exponent, and surrounding spaces are accepted; a value
// beyond float is refused while one that underflows to 0 is kept, and any trailing text refuses
// the whole.
TEST (StoredText, TakesOnlyPlainFiniteNumbersAsParameterValues)
{
    const struct
    {
        const char* text;
        bool usable;
    } rows[] = {
        { "0.5", true },
        { " -1 ", true },
        { "+.5", true },
        { "5.", true },
        { "1e3", true },
        { "2.5E-7", true },
        { "3.4e38", true },
        { "1e-999", true },  // underflows to 0, which is a value
        { "3.5e38", false }, // beyond float
        { "1e999", false },  // infinite
        { "1e1000", false }, // an exponent JUCE's reading overflows on
        { "1e", false },
        { ".", false },
        { "", false },
        { "nan", false },
        { "inf", false },
        { "1,5", false },
        { "0.5 on", false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (StoredText::isUsableParameterValue (row.text), row.usable) << "\"" << row.text << "\"";
}

// Control characters are dropped before the length cut, so 70 tabs and "Kit" leave "Kit";
// surrogates and code points beyond U+10FFFF vanish, while non-characters and private-use
// characters stay.
TEST (StoredText, KitNamesAndInstrumentKeysKeepOnlyWhatTheAppCouldHaveWritten)
{
    const struct
    {
        juce::String name, expected;
    } names[] = {
        { "Samba Lento", "Samba Lento" },
        { "a\tb\nc\rd", "abcd" },
        { juce::String::fromUTF8 ("x\xc2\x85y\x7fz"), "xyz" }, // C1 controls and DEL
        { juce::String::fromUTF8 ("Bateria à noite"), juce::String::fromUTF8 ("Bateria à noite") },
        { juce::String::repeatedString ("n", 100), juce::String::repeatedString ("n", StoredText::maxKitNameLength) },
        { juce::String::repeatedString ("\t", 70) + "Kit", "Kit" },                                 // dropped characters do not count
        { " <a><?pi?>text</a>", " <a><?pi?>text</a>" },                                             // markup is the store's concern
        { juce::String::charToString (0xd800) + "K" + juce::String::charToString (0x110000), "K" }, // no characters
        { juce::String::charToString (0xfffe) + juce::String::charToString (0xe000), juce::String::charToString (0xfffe) + juce::String::charToString (0xe000) },
    };

    for (const auto& row : names)
        EXPECT_EQ (StoredText::cleanKitName (row.name), row.expected) << row.name;

    EXPECT_EQ (StoredText::cutInstrumentKey ("Surdo"), "Surdo");
    // A key longer than the limit is cut to exactly maxInstrumentKeyLength.
    EXPECT_EQ (StoredText::cutInstrumentKey (juce::String::repeatedString ("k", 70)).length(), StoredText::maxInstrumentKeyLength);
}

TEST (StoredText, AStoredValueIsNeverMarkupToTheStoreAndReadsBackAsItWas)
{
    // A value that itself begins with the mark is marked too, so fromStoredValue can tell a marked
    // value from a plain one.
    const auto mark = juce::String::charToString (StoredText::storedValueMark);

    const struct
    {
        juce::String value;
        bool marked;
    } rows[] = {
        { "Samba Lento", false }, // as every earlier version kept them
        { "", false },
        { "a <b/>", false },
        { "&amp;", false },
        { "<b/>", true }, // JUCE's properties file would keep these as elements
        { "<1/>", true },
        { "<a b='1' b='2'/>", true },
        { " \t\n<a>x</a>", true },
        { "<a><?pi?>text</a>", true }, // ... or hang on them
        { "<1", true },
        { mark, true }, // what begins like a marked value
        { mark + mark + "<1/>", true },
        { "x<1/>", false },
    };

    for (const auto& row : rows)
    {
        const auto stored = StoredText::toStoredValue (row.value);
        // Three rules per row: the value changes only when marked, it reads back unchanged, and
        // the stored text never parses as XML.
        EXPECT_EQ (stored != row.value, row.marked) << row.value;
        EXPECT_EQ (StoredText::fromStoredValue (stored), row.value) << row.value;
        EXPECT_EQ (juce::parseXML (stored), nullptr) << row.value;
    }
}

// Refused are blobs that are not states, text that is not XML, another root name (the product's
// name matches in any case), blobs over the size limit, and content the guard rejects.
TEST (StateDocument, ReadsOnlyStatesOfThisProductThatTheReaderCanBeTrustedWith)
{
    const auto product = juce::String (JucePlugin_Name);

    const struct
    {
        juce::MemoryBlock blob;
        bool read;
        // An empty start matches any reason, since every string starts with "".
        const char* whyNotStart; // of the reason it is refused for
    } rows[] = {
        { wrapped ("<" + product + " inst0=\"Surdo\"/>"), true, "" },
        { wrapped ("<" + product.toUpperCase() + "/>"), true, "" },
        { juce::MemoryBlock ("<Orvandel/>", 11), false, "it is not a saved state" },
        { juce::MemoryBlock(), false, "it is not a saved state" },
        { wrappedRaw ("not xml at all"), false, "its text is not readable XML" },
        { wrapped ("<Another/>"), false, "it belongs to another program (Another)" },
        { wrappedRaw (std::string (3 * 1024 * 1024, ' ')), false, "it is larger than" },
        // What the guard refuses, for its own reasons.
        { wrappedRaw ("<" + product.toStdString() + "/><?pi?>text"), false, "" },
        { wrappedRaw ("<!DOCTYPE a [<!ENTITY e \"x\">]><" + product.toStdString() + "/>"), false, "" },
        { wrappedRaw ("<" + product.toStdString() + " a=\"\xc3\"/>"), false, "" },
    };

    for (const auto& row : rows)
    {
        juce::String whyNot;
        const auto document = StateDocument::read (row.blob.getData(), (int) row.blob.getSize(), whyNot);

        // A document comes back exactly when the reason is empty.
        EXPECT_EQ (document != nullptr, row.read) << whyNot;
        EXPECT_EQ (whyNot.isEmpty(), row.read) << whyNot;
        EXPECT_TRUE (whyNot.startsWith (row.whyNotStart)) << whyNot;
        // whyNotRestorable must give the very reason read gave, so both agree on every blob.
        EXPECT_EQ (StateDocument::whyNotRestorable (row.blob.getData(), (int) row.blob.getSize()), whyNot);
    }
}
