#pragma once

#include <JuceHeader.h>

#include <optional>
#include <string>

/** The one check that every text read from disk passes before JUCE's XML
    reader sees it.

    JUCE 7.0.5's reader is forgiving: it reads tags its own way, and hangs,
    crashes or reads past its text on some inputs (bytes that are not UTF-8, a
    processing instruction followed by text, an '&' that is not a complete
    escape, document type declarations, deep nesting). A check that guessed at
    how it reads damaged text could guess wrong. So the check reads the text
    strictly instead: only well-formed XML of a plain kind passes (what JUCE
    writes, and hand edits that keep to it), and such a text has one structure
    that JUCE's reader reads the same way. Text after a zero byte is never
    read, so it is not looked at either. Nor may a text take long to read:
    the limits below bound what the reader's time depends on.
*/
namespace SafeXmlText
{
/** Far above any file or state this app writes (they are tens of kilobytes
    and two or three levels deep), and still read in a fraction of a second:
    at start every large block the reader makes comes with fresh pages, and
    a large value is copied several times over.
*/
constexpr size_t maxBytes = 1024 * 1024;
constexpr int maxNestingDepth = 2048;

/** What JUCE's reading of a text costs beyond its length, held to a small
    fraction of a second on the worst text the check lets through (the
    benchmark program reads it), and far above what the app writes: the user
    kits file holds 412 elements with 822 attributes, a state 222 elements
    with 483 attributes, and the longest kit name (64 characters of four
    bytes each, every one an escape) costs 16,384 bytes of copying, ten of
    them in a kits file about 170,000.

    The properties file looks each entry up among those read before it, and
    a value tree each attribute among those before it: the time grows with
    the square of their number. The reader copies an attribute value it is
    building once for each escape and each run of text between two that it
    adds: a value of p such pieces and n bytes costs up to p * n bytes of
    copying, whatever the size of the file.
*/
constexpr int maxElements = 8192;
constexpr int maxAttributes = 16384;
constexpr juce::uint64 maxCopyBytes = 10'000'000;

/** Why JUCE's XML reader must not be given these bytes, in plain words, or an
    empty string when it may.
*/
juce::String whyUnsafe (const void* data, size_t numBytes);
juce::String whyUnsafe (const juce::String& text);

/** What JUCE's reading of a text costs, in the terms of the limits above. */
struct ReadingCost
{
    size_t bytes = 0;
    int elements = 0, attributes = 0;
    juce::uint64 copyBytes = 0;
};

/** The cost of reading a text that passes whyUnsafe; nothing for any other. */
std::optional<ReadingCost> readingCost (const void* data, size_t numBytes);

//==============================================================================
/** A text whose only damage lay in some of its attribute values, with the
    elements holding them cut out.
*/
struct Mended
{
    std::string text;          // passes whyUnsafe
    juce::StringArray keysCut; // the key attribute of each element cut out
};

/** The largest text worth mending, and the largest value it may keep: a value
    larger than that is damage.
*/
constexpr size_t maxBytesToMend = 64 * 1024 * 1024;
constexpr size_t maxValueBytes = 64 * 1024;

/** For a text that fails whyUnsafe only because attribute values of some
    elements inside the root are not UTF-8, are larger than maxValueBytes or
    each cost more than maxCopyBytes to read:
    the text without those elements, and the value of each one's key
    attribute (which must itself read). Nothing when the text has other
    damage, or none.
*/
std::optional<Mended> withoutDamagedElements (const void* data, size_t numBytes, const char* keyAttribute);

//==============================================================================
/** The text itself when JUCE's reader may be given it: it reads nothing of a
    text that does not begin with '<', and is safe with text that passes
    whyUnsafe or holds no '&', no "<?" or "<!" and fewer '<' than the nesting
    limit, whatever its tags. Otherwise the text with each '<' turned into a
    look-alike that the reader never takes for markup. JUCE's properties file
    hands every value it saves to the reader, to store XML values as
    elements, so a value such as a kit name must never be one the reader
    hangs on.
*/
juce::String makeInert (const juce::String& text);
} // namespace SafeXmlText
