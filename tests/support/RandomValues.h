#pragma once

#include <JuceHeader.h>

#include <iterator>

namespace support
{
/** Values as a user may type or paste them, or as a damaged or hand-edited
    state may bring them: markup of every kind, escapes, quotes, control
    characters, characters of two to four bytes, long runs.
*/
class ValueMaker
{
public:
    explicit ValueMaker (juce::int64 seed)
        : random (seed)
    {
    }

    juce::String next (int maxPieces = 8)
    {
        juce::String value;

        for (int i = 1 + random.nextInt (maxPieces); --i >= 0;)
            value << piece();

        return value;
    }

private:
    juce::String piece()
    {
        static const char* const markup[] = {
            "<1/>", "<a b='1' b='2'/>", "<a>", "</a>", "<b/>", "<a b=\"1\">x</a>", "<?x?>", "<?xml version=\"1.0\"?>",
            "<!--", "-->", "<![CDATA[", "]]>", "<!DOCTYPE a>", "<", ">", "/>", "<\xc3\xa9/>", "< a/>", "<a\tb='&amp;'/>",
            "&", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#65;", "&#x1F600;", "&#0;", "&#xD800;", "&foo;", "&#",
            "\"", "'", "=", " ", "  ", "\t", "\n", "\r\n", "\r", "Samba", "Kit 1", "x", "0", "-1", "popnum"
        };

        static const juce::juce_wchar characters[] = {
            1, 8, 0x0b, 0x1f, 0x7f, 0x85, 0x9f, 0xa0, 0xe9, 0x20ac, 0x2060, 0x2039, 0xfeff, 0xe000, 0xfffd, 0xfffe, 0x1f600, 0x10fffd
        };

        switch (random.nextInt (6))
        {
            case 0:
            case 1:
            case 2:
                return juce::String::fromUTF8 (markup[random.nextInt ((int) std::size (markup))]);
            case 3:
                return juce::String::charToString (characters[random.nextInt ((int) std::size (characters))]);
            case 4:
                return juce::String::charToString ((juce::juce_wchar) (0x20 + random.nextInt (0x5f)));
            default:
                return juce::String::repeatedString (random.nextBool() ? "&amp;" : juce::String::charToString (0x1f600), 1 + random.nextInt (80));
        }
    }

    juce::Random random;
};
} // namespace support
