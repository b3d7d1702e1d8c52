/*
 * Turns text read from a settings file or a saved state, which may have been edited by hand or
 * damaged, into values the app can use. Integers and trigger notes are read as JUCE reads
 * integers, but saturate instead of overflowing. Parameter values must be plain decimal numbers
 * within float's range. Kit names and instrument keys are cut and cleaned. Values the user-kit
 * store keeps pass through toStoredValue and fromStoredValue, which add and take off a mark.
 */
#include "stored/StoredText.h"

#include <cmath>
#include <limits>

namespace
{
/** True for a plain decimal number, as JUCE writes parameter values, with an
    exponent of at most three digits.
*/
bool isPlainNumber (const juce::String& text)
{
    // The same pointer is advanced through sign, digits, point, exponent and trailing white space.
    // For example, ".5" passes because the digits on both sides of the point count together, while
    // "." and "1e1234" fail.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto digits = [&p]
    {
        int n = 0;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            ++n;

        return n;
    };

    if (*p == '-' || *p == '+')
        ++p;

    auto numDigits = digits();

    if (*p == '.')
    {
        ++p;
        numDigits += digits();
    }

    if (numDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        const auto exponentDigits = digits();

        if (exponentDigits == 0 || exponentDigits > 3)
            return false;
    }

    return p.findEndOfWhitespace().isEmpty();
}
} // namespace

//==============================================================================
int StoredText::readInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool isNegative = *p == '-';

    if (isNegative)
        ++p;

    // The cap is INT_MAX + 1 so that the most negative int reads exactly. Because the cap holds at
    // every step, magnitude * 10 never overflows int64. For example, "99999999999" stops at
    // 2147483648 and is then clamped to 2147483647.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (c - '0'));

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               isNegative ? -magnitude : magnitude);
}

bool StoredText::beginsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-')
        ++p;

    return juce::CharacterFunctions::isDigit (*p);
}

bool StoredText::isTriggerNote (int note) { return note >= 0 && note <= 127; }

std::optional<int> StoredText::readTriggerNote (const juce::String& text)
{
    // Text such as "abc" would read as 0, which is a valid note. The guard turns it into -1, which
    // isTriggerNote rejects.
    const auto note = beginsWithNumber (text) ? readInteger (text) : -1;
    return isTriggerNote (note) ? std::optional<int> (note) : std::nullopt;
}

bool StoredText::isUsableParameterValue (const juce::String& text)
{
    if (! isPlainNumber (text))
        return false;

    const auto value = text.getDoubleValue();
    // The plain-number check alone still lets "1e300" through; that value is finite but beyond
    // float's largest value, so it is refused here.
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
}

juce::String StoredText::cleanKitName (const juce::String& name)
{
    juce::String clean;

    // The length is checked before each character is appended, and dropped characters do not
    // count, so at most 64 kept characters result.
    for (auto p = name.getCharPointer(); ! p.isEmpty() && clean.length() < maxKitNameLength;)
    {
        const auto c = p.getAndAdvance();
        // These are the C0 and C1 control ranges.
        const auto isControl = c < 0x20 || (c >= 0x7f && c < 0xa0);
        // These are UTF-16 surrogate halves and values beyond the last Unicode code point.
        const auto isNoCharacter = (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;

        if (! isControl && ! isNoCharacter)
            clean << c;
    }

    return clean;
}

juce::String StoredText::cutInstrumentKey (const juce::String& key) { return key.substring (0, maxInstrumentKeyLength); }

//==============================================================================
juce::String StoredText::toStoredValue (const juce::String& value)
{
    // JUCE's properties file looks no further than the first character that
    // is not white space unless it is a '<'.
    const auto first = *value.getCharPointer().findEndOfWhitespace();

    // A value that already begins with the mark gets a second one, so that the single mark
    // fromStoredValue removes gives it back unchanged.
    if (first == '<' || value[0] == storedValueMark)
        return juce::String::charToString (storedValueMark) + value;

    return value;
}

juce::String StoredText::fromStoredValue (const juce::String& stored) { return stored[0] == storedValueMark ? stored.substring (1) : stored; }
