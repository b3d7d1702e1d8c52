#include "stored/SafeXmlText.h"

#include <cstring>
#include <string_view>
#include <vector>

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

bool isUtf8 (const char* begin, const char* end)
{
    auto* p = reinterpret_cast<const Byte*> (begin);
    auto* const e = reinterpret_cast<const Byte*> (end);

    while (p < e)
    {
        const auto length = utf8SequenceLength (p, e);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

/** The text up to its first zero byte: JUCE's reader never looks further. */
const char* endOfText (const char* begin, size_t numBytes)
{
    const auto* terminator = static_cast<const char*> (std::memchr (begin, 0, numBytes));
    return terminator != nullptr ? terminator : begin + numBytes;
}

/** The characters of a name as JUCE's reader reads one, any of them first:
    it writes back every name it has read, digits first or not. Beyond ASCII
    it takes only what the C library calls letters and digits, which depends
    on the locale (in the app's, none): where it stops inside a name, it reads
    on from there as text, and a value may then be read as markup. So no
    name may hold a character beyond ASCII.
*/
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' || c == '.';
}

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

//==============================================================================
/** A strict reading of XML made for text that may be damaged or hostile. It
    accepts only well-formed documents of a plain kind: an optional byte order
    mark and XML declaration at the very start, one root element, start and end
    tags that match, names of the ASCII characters JUCE's reader takes in
    names (digits first too), attributes separated by white space with quoted
    values (a name given twice is read twice, as JUCE writes it back), the
    five named escapes and numbered characters, comments and CDATA sections.
    No other processing instruction, no document type, nothing but comments
    and white space outside the root. Because such a text has only one
    structure, JUCE's reader, which is far more forgiving, reads it the same
    way: it never meets the inputs on which it loops, recurses without end or
    reads past the text.

    It also keeps JUCE's reading of the text short: the reader copies an
    attribute value it is building once for each escape and each run of text
    between escapes it adds, and the properties file and the state's value
    tree look each new entry up among those before it. So the elements, the
    attributes and the copying are counted against limits far above what the
    app writes (see SafeXmlText.h).

    The walk is iterative and linear in the text's length.

    When told to tolerate damaged values, an attribute value that is not UTF-8,
    longer than a limit or too costly to read on its own does not stop the
    walk: the innermost element that holds it is noted, with its key
    attribute, so that it can be cut out.
*/
class StrictReader
{
public:
    struct Cut
    {
        size_t begin, end;
    };

    StrictReader (const char* beginIn, const char* endIn)
        : begin (beginIn)
        , p (beginIn)
        , end (endIn)
    {
    }

    void tolerateDamagedValues (size_t maxValueBytesIn, const char* keyAttributeIn)
    {
        tolerant = true;
        maxValueBytes = maxValueBytesIn;
        keyAttribute = keyAttributeIn;
    }

    juce::String findProblem()
    {
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        skipSpace();

        if (startsWith ("<?xml") && ! skipPast ("?>"))
            return "its XML declaration never ends";

        if (auto problem = skipOutsideRoot(); problem.isNotEmpty())
            return problem;

        if (p == end)
            return {}; // no element at all: the reader finds nothing, quickly

        if (*p != '<')
            return "it holds text outside its elements";

        if (auto problem = readRootElement(); problem.isNotEmpty())
            return problem;

        if (auto problem = skipOutsideRoot(); problem.isNotEmpty())
            return problem;

        return p == end ? juce::String() : "it holds more after its last element";
    }

    SafeXmlText::ReadingCost cost() const { return { (size_t) (end - begin), numElements, numAttributes, totalCopyCost }; }
    const std::vector<Cut>& cuts() const { return elementCuts; }
    const juce::StringArray& keysCut() const { return cutKeys; }

private:
    struct OpenElement
    {
        std::string_view name;
        size_t begin;
        bool damaged;
        juce::String key;
    };

    static juce::String unfinished() { return "it ends before its elements are closed"; }

    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
    }

    /** Moves past the next occurrence of the text; false when there is none. */
    bool skipPast (const char* text)
    {
        const auto at = std::string_view (p, (size_t) (end - p)).find (text);
        p = at == std::string_view::npos ? end : p + at + std::strlen (text);
        return at != std::string_view::npos;
    }

    bool skipSpace()
    {
        const auto* start = p;

        while (p < end && isSpace (*p))
            ++p;

        return p != start;
    }

    /** White space and comments; anything else of the "<!" and "<?" kinds is refused. */
    juce::String skipOutsideRoot()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return "a comment in it never ends";
            }
            else if (auto problem = refuseDeclarationOrInstruction(); problem.isNotEmpty())
                return problem;
            else
                return {};
        }
    }

    juce::String refuseDeclarationOrInstruction() const
    {
        if (startsWith ("<?"))
            return "it contains a processing instruction after the XML declaration";

        if (startsWith ("<!"))
            return "it contains a document type or entity declaration";

        return {};
    }

    std::string_view readName()
    {
        const auto* start = p;

        while (p < end && isNameChar (*p))
            ++p;

        return { start, (size_t) (p - start) };
    }

    juce::String readRootElement()
    {
        std::vector<OpenElement> open;

        for (;;)
        {
            // At a '<' that starts a tag of an element.
            const auto elementBegin = (size_t) (p - begin);
            ++p;
            OpenElement element { readName(), elementBegin, false, {} };

            if (element.name.empty())
                return "a tag in it has no name";

            if (++numElements > SafeXmlText::maxElements)
                return "it holds more than " + juce::String (SafeXmlText::maxElements) + " elements, far more than the app ever writes";

            bool selfClosing = false;

            if (auto problem = readAttributes (element, selfClosing); problem.isNotEmpty())
                return problem;

            if (selfClosing)
            {
                if (open.empty())
                    return closeElement (element, true);

                closeElement (element, false);
            }
            else
            {
                open.push_back (std::move (element));

                if ((int) open.size() > SafeXmlText::maxNestingDepth)
                    return "its elements are nested more than " + juce::String (SafeXmlText::maxNestingDepth) + " levels deep";
            }

            // The content of the innermost open element, up to the next start tag.
            for (;;)
            {
                if (auto problem = readContentUpToTag(); problem.isNotEmpty())
                    return problem;

                if (startsWith ("</"))
                {
                    p += 2;
                    const auto name = readName();
                    skipSpace();

                    if (p == end)
                        return unfinished();

                    if (*p != '>' || name != open.back().name)
                        return "an end tag in it does not match its start tag";

                    ++p;
                    auto closing = std::move (open.back());
                    open.pop_back();

                    if (open.empty())
                        return closeElement (closing, true);

                    closeElement (closing, false);
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return "a comment in it never ends";
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return "a CDATA section in it never ends";
                }
                else if (auto problem = refuseDeclarationOrInstruction(); problem.isNotEmpty())
                {
                    return problem;
                }
                else
                {
                    break; // a start tag
                }
            }
        }
    }

    /** Text between tags: anything but '<', with every '&' a complete escape. */
    juce::String readContentUpToTag()
    {
        for (; p < end && *p != '<'; ++p)
            if (*p == '&' && escapedCharacterLength (p + 1) == 0)
                return "it contains an '&' that is not a complete escape";

        return p == end ? unfinished() : juce::String();
    }

    juce::String readAttributes (OpenElement& element, bool& selfClosing)
    {
        bool keyRead = false;

        for (;;)
        {
            const bool spaced = skipSpace();

            if (p == end)
                return unfinished();

            if (*p == '>')
            {
                ++p;
                return {};
            }

            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                return {};
            }

            const auto name = readName();

            if (name.empty() || ! spaced)
                return "a tag in it is not made of names and quoted values";

            if (++numAttributes > SafeXmlText::maxAttributes)
                return "it holds more than " + juce::String (SafeXmlText::maxAttributes) + " attributes, far more than the app ever writes";

            skipSpace();

            if (p == end || *p != '=')
                return "a tag in it is not made of names and quoted values";

            ++p;
            skipSpace();

            if (p == end || (*p != '"' && *p != '\''))
                return "a tag in it is not made of names and quoted values";

            const auto quote = *p++;
            const auto* valueBegin = p;
            juce::uint64 numPieces = 0, numBytesRead = 0;

            for (bool inRun = false; p < end && *p != quote; ++p)
            {
                if (*p == '&')
                {
                    const auto numBytes = escapedCharacterLength (p + 1);

                    if (numBytes == 0)
                        return "it contains an '&' that is not a complete escape";

                    p = static_cast<const char*> (std::memchr (p, ';', (size_t) (end - p)));
                    ++numPieces;
                    numBytesRead += numBytes;
                    inRun = false;
                }
                else
                {
                    numPieces += inRun ? 0 : 1;
                    ++numBytesRead;
                    inRun = true;
                }
            }

            if (p == end)
                return "a quoted value in it never ends";

            const std::string_view value (valueBegin, (size_t) (p - valueBegin));
            ++p;

            // The bytes the reader copies while it pieces the value together.
            const auto copyCost = numPieces * numBytesRead;

            if (tolerant)
            {
                const bool readable = value.size() <= maxValueBytes && copyCost <= SafeXmlText::maxCopyBytes
                                      && isUtf8 (value.data(), value.data() + value.size());

                if (name == keyAttribute && ! keyRead)
                {
                    if (! readable)
                        return "the name of one of its values cannot be read";

                    // JUCE takes the first of two alike.
                    element.key = juce::String::fromUTF8 (value.data(), (int) value.size());
                    keyRead = true;
                }
                else if (! readable)
                {
                    element.damaged = true;
                    continue; // cut out, so never read
                }
            }

            totalCopyCost += copyCost;

            if (totalCopyCost > SafeXmlText::maxCopyBytes)
                return "its values hold far more escapes than any the app writes, more than it could read in a moment";
        }
    }

    /** Notes a damaged element for cutting out; for the root, nothing can be. */
    juce::String closeElement (const OpenElement& element, bool isRoot)
    {
        if (! element.damaged)
            return {};

        if (isRoot)
            return "the damage lies in its outermost element";

        const Cut cut { element.begin, (size_t) (p - begin) };

        // Damaged elements inside this one go with it.
        while (! elementCuts.empty() && elementCuts.back().begin >= cut.begin)
            elementCuts.pop_back();

        elementCuts.push_back (cut);
        cutKeys.add (element.key);
        return {};
    }

    bool startsWithIgnoringCase (const char* q, const char* asciiLowerCase) const
    {
        for (; *asciiLowerCase != 0; ++q, ++asciiLowerCase)
            if (q >= end || (*q | 0x20) != *asciiLowerCase)
                return false;

        return true;
    }

    /** For the text after an '&': the bytes in UTF-8 of the character that
        the escape there stands for, or 0 when it is not one the reader expands
        safely (a named one of the five, or the number of a character that
        exists, ended by ';').
    */
    size_t escapedCharacterLength (const char* q) const
    {
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase (q, name))
                return 1;

        if (q >= end || *q != '#')
            return 0;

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
                return 0;

            code = code * (isHex ? 16 : 10) + digit;
        }

        if (q >= end || numDigits == 0 || code <= 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return 0;

        return code < 0x80 ? 1 : code < 0x800 ? 2
                             : code < 0x10000 ? 3
                                              : 4;
    }

    const char* const begin;
    const char* p;
    const char* const end;

    int numElements = 0, numAttributes = 0;
    juce::uint64 totalCopyCost = 0;

    bool tolerant = false;
    size_t maxValueBytes = 0;
    const char* keyAttribute = "";
    std::vector<Cut> elementCuts;
    juce::StringArray cutKeys;
};

/** True for text in which JUCE's reader can meet none of what it mishandles,
    however its tags are read: no '&', no instruction or declaration, and
    fewer '<' than the nesting limit. Such text may still be no XML at all.
*/
bool holdsNothingTheReaderMishandles (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();

    if (! isUtf8 (raw, raw + text.getNumBytesAsUTF8()))
        return false;

    if (text.containsChar ('&') || text.contains ("<?") || text.contains ("<!"))
        return false;

    int numOpenings = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++numOpenings > SafeXmlText::maxNestingDepth)
            return false;

    return true;
}
} // namespace

//==============================================================================
juce::String SafeXmlText::whyUnsafe (const void* data, size_t numBytes)
{
    if (numBytes > maxBytes)
        return "it is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes) + ", far more than it could hold";

    if (data == nullptr || numBytes == 0)
        return {};

    const auto* begin = static_cast<const char*> (data);
    const auto* end = endOfText (begin, numBytes);

    if (! isUtf8 (begin, end))
        return "it is not valid UTF-8 text";

    return StrictReader (begin, end).findProblem();
}

juce::String SafeXmlText::whyUnsafe (const juce::String& text)
{
    return whyUnsafe (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::optional<SafeXmlText::ReadingCost> SafeXmlText::readingCost (const void* data, size_t numBytes)
{
    if (whyUnsafe (data, numBytes).isNotEmpty())
        return std::nullopt;

    if (data == nullptr || numBytes == 0)
        return ReadingCost {};

    const auto* begin = static_cast<const char*> (data);
    StrictReader reader (begin, endOfText (begin, numBytes));
    reader.findProblem();
    return reader.cost();
}

std::optional<SafeXmlText::Mended> SafeXmlText::withoutDamagedElements (const void* data, size_t numBytes, const char* keyAttribute)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxBytesToMend)
        return std::nullopt;

    const auto* begin = static_cast<const char*> (data);
    const auto* end = endOfText (begin, numBytes);

    StrictReader reader (begin, end);
    reader.tolerateDamagedValues (maxValueBytes, keyAttribute);

    if (reader.findProblem().isNotEmpty() || reader.cuts().empty())
        return std::nullopt;

    Mended mended;
    size_t from = 0;

    for (const auto& cut : reader.cuts())
    {
        mended.text.append (begin + from, cut.begin - from);
        from = cut.end;
    }

    mended.text.append (begin + from, (size_t) (end - begin) - from);
    mended.keysCut = reader.keysCut();

    // What is left must pass as it stands: damage anywhere else is not mended.
    if (whyUnsafe (mended.text.data(), mended.text.size()).isNotEmpty())
        return std::nullopt;

    return mended;
}

juce::String SafeXmlText::makeInert (const juce::String& text)
{
    // The reader looks no further than the first character that is not
    // white space unless it is a '<'.
    if (*text.getCharPointer().findEndOfWhitespace() != '<' || holdsNothingTheReaderMishandles (text) || whyUnsafe (text).isEmpty())
        return text;

    return text.replaceCharacter ('<', (juce::juce_wchar) 0x2039); // single left-pointing angle quotation mark
}
