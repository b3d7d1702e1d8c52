#pragma once

#include <JuceHeader.h>

/** The one check that every text read from disk passes before JUCE's XML
    reader sees it.

    JUCE 7.0.5's reader hangs, crashes or reads past its text on some inputs:
    bytes that are not UTF-8 (a character cut off at the end makes it step over
    the terminating zero), a processing instruction after the declaration
    followed by text (it loops for ever), an '&' that is not a complete escape,
    document type and entity declarations (expanded without limit), and deep
    nesting (it recurses once per level). Those are refused; everything else
    that XML allows, such as comments, CDATA sections and text between
    elements, is left for the reader. Text after a zero byte is never read, so
    it is not looked at either.
*/
namespace SafeXmlText
{
/** Far above any file or state this app writes (they are tens of kilobytes
    and two or three levels deep), and still read in a fraction of a second.
*/
constexpr size_t maxBytes = 4 * 1024 * 1024;
constexpr int maxNestingDepth = 2048;

/** Why JUCE's XML reader must not be given these bytes, in plain words, or an
    empty string when it may.
*/
juce::String whyUnsafe (const void* data, size_t numBytes);
juce::String whyUnsafe (const juce::String& text);

/** The text itself when JUCE's reader may be given it (it reads nothing of a
    text that does not begin with '<'); otherwise the text with each '<'
    turned into a look-alike that the reader never takes for markup. JUCE's properties file hands
    every value it saves to the reader, to store XML values as elements, so a
    value such as a kit name must never be one the reader hangs on.
*/
juce::String makeInert (const juce::String& text);
} // namespace SafeXmlText
