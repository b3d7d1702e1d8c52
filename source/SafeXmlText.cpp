#include "SafeXmlText.h"

#include <cstring>

namespace
{
using Byte = juce::uint8;

/** The length of the well-formed UTF-8 sequence at p, or 0 when there is none
    (a stray continuation byte, an overlong form, a surrogate, a code point
    beyond Unicode, or a sequence cut off by the end of the text).
*/
size_t utf8SequenceLength (const Byte* p, const Byte* end)
{
    const auto lead = p[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    Byte low = 0x80, high = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if ((size_t) (end - p) < length || p[1] < low || p[1] > high)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;

    return length;
}

bool isUtf8 (const Byte* p, const Byte* end)
{
    while (p < end)
    {
        const auto length = utf8SequenceLength (p, end);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

//==============================================================================
/** Walks the text the way JUCE's reader does, far enough to find what it
    cannot be trusted with. Where the text stops making sense (a tag or comment
    that never ends), the reader gives up there too, so nothing beyond it needs
    looking at.
*/
class Scanner
{
public:
    Scanner (const char* begin, const char* endIn)
        : p (begin)
        , end (endIn)
    {
    }

    juce::String findProblem()
    {
        skipByteOrderMarkAndWhiteSpace();

        if (startsWith ("<?xml") && ! skipPast ("?>"))
            return {};

        for (int depth = 0; p < end;)
        {
            if (*p == '&')
            {
                if (! isCompleteEscape (p + 1))
                    return "it contains an '&' that is not a complete escape";

                ++p;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return {};
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>"))
                    return {};
            }
            else if (startsWith ("<!"))
            {
                return "it contains a document type or entity declaration";
            }
            else if (startsWith ("<?"))
            {
                return "it contains a processing instruction after the XML declaration";
            }
            else if (startsWith ("</"))
            {
                if (! skipPast (">"))
                    return {};

                depth = juce::jmax (0, depth - 1);
            }
            else
            {
                bool opensElement = false;

                if (auto problem = readStartTag (opensElement); problem.isNotEmpty() || p >= end)
                    return problem;

                if (opensElement && ++depth > SafeXmlText::maxNestingDepth)
                    return "its elements are nested more than " + juce::String (SafeXmlText::maxNestingDepth) + " levels deep";
            }
        }

        return {};
    }

private:
    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
    }

    /** Moves past the next occurrence of the text; false when there is none. */
    bool skipPast (const char* text)
    {
        const auto length = std::strlen (text);

        for (auto* q = p; (size_t) (end - q) >= length; ++q)
        {
            if (std::memcmp (q, text, length) == 0)
            {
                p = q + length;
                return true;
            }
        }

        p = end;
        return false;
    }

    void skipByteOrderMarkAndWhiteSpace()
    {
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    /** From the '<' of a start tag to just past its '>', minding quoted values;
        an element it opens (one not closed by "/>") is reported.
    */
    juce::String readStartTag (bool& opensElement)
    {
        char quote = 0;

        for (++p; p < end; ++p)
        {
            if (quote != 0)
            {
                if (*p == quote)
                    quote = 0;
                else if (*p == '&' && ! isCompleteEscape (p + 1))
                    return "it contains an '&' that is not a complete escape";
            }
            else if (*p == '"' || *p == '\'')
            {
                quote = *p;
            }
            else if (*p == '<')
            {
                return "a tag in it is not closed before the next one starts";
            }
            else if (*p == '>')
            {
                opensElement = p[-1] != '/';
                ++p;
                return {};
            }
        }

        return {};
    }

    bool startsWithIgnoringCase (const char* q, const char* asciiLowerCase) const
    {
        for (; *asciiLowerCase != 0; ++q, ++asciiLowerCase)
            if (q >= end || (*q | 0x20) != *asciiLowerCase)
                return false;

        return true;
    }

    /** True when the text after an '&' is one of the escapes the reader
        expands safely: a named one of the five, or the number of a character
        that exists, ended by ';'.
    */
    bool isCompleteEscape (const char* q) const
    {
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase (q, name))
                return true;

        if (q >= end || *q != '#')
            return false;

        const bool isHex = ++q < end && (*q == 'x' || *q == 'X');

        if (isHex)
            ++q;

        juce::int64 code = 0;
        int numDigits = 0;

        for (; q < end && *q != ';'; ++q)
        {
            const auto digit = isHex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (Byte) *q)
                                     : (*q >= '0' && *q <= '9' ? *q - '0' : -1);

            if (digit < 0 || ++numDigits > 8)
                return false;

            code = code * (isHex ? 16 : 10) + digit;
        }

        return q < end && numDigits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    const char* p;
    const char* const end;
};
} // namespace

//==============================================================================
juce::String SafeXmlText::whyUnsafe (const void* data, size_t numBytes)
{
    if (numBytes > maxBytes)
        return "it is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes) + ", far more than it could hold";

    if (data == nullptr || numBytes == 0)
        return {};

    const auto* begin = static_cast<const char*> (data);
    const auto* terminator = static_cast<const char*> (std::memchr (begin, 0, numBytes));
    const auto* end = terminator != nullptr ? terminator : begin + numBytes;

    if (! isUtf8 (reinterpret_cast<const Byte*> (begin), reinterpret_cast<const Byte*> (end)))
        return "it is not valid UTF-8 text";

    return Scanner (begin, end).findProblem();
}

juce::String SafeXmlText::whyUnsafe (const juce::String& text)
{
    return whyUnsafe (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String SafeXmlText::makeInert (const juce::String& text)
{
    // The reader looks no further than the first character that is not
    // white space unless it is a '<'.
    if (*text.getCharPointer().findEndOfWhitespace() != '<' || whyUnsafe (text).isEmpty())
        return text;

    return text.replaceCharacter ('<', (juce::juce_wchar) 0x2039); // single left-pointing angle quotation mark
}
