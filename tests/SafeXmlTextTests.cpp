#include "SafeXmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

struct Row
{
    std::string text;
    bool accepted;
    const char* what;
};
} // namespace

TEST (SafeXmlText, RefusesOnlyWhatTheReaderCannotBeTrustedWith)
{
    const Row rows[] = {
        // What the app writes, and what XML allows that the reader handles.
        { "", true, "nothing" },
        { R"(<?xml version="1.0" encoding="UTF-8"?> <A b="1"/>)", true, "a declaration and an element" },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<A/>", true, "a byte order mark" },
        { "<!-- before --><A><!-- inside <?pi?> & <!DOCTYPE --></A><!-- after -->", true, "comments, whatever they hold" },
        { "<A><![CDATA[ <?pi?> & <!DOCTYPE > ]]></A>", true, "CDATA, whatever it holds" },
        { "<A>\n  text <B/> between </A>", true, "text between elements" },
        { "<A b=\"&amp;&lt;&gt;&quot;&apos;&AMP;\">&#65;&#x20AC;&#X1F600;&#0000065;</A>", true, "complete escapes" },
        { "<A b=\"a > b\" c='<?x?>'/>", true, "'>' and '<?' inside quoted values" },
        { "<A b=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>", true, "characters of two, three and four bytes" },
        { "<A/>\0\xff<?pi?>&"s, true, "anything after a zero byte, which is never read" },
        { "<A b=\"1", true, "a text cut off inside a tag: the reader stops there" },
        { nested (SafeXmlText::maxNestingDepth), true, "nesting at the limit" },

        // Not UTF-8: the reader steps over the end of a cut-off character.
        { "<A b=\"\xff\"/>", false, "a byte that never starts a character" },
        { "<A b=\"\x80\"/>", false, "a stray continuation byte" },
        { "<A b=\"\xc0\xaf\"/>", false, "an overlong form" },
        { "<A b=\"\xed\xa0\x80\"/>", false, "a surrogate" },
        { "<A b=\"\xf4\x90\x80\x80\"/>", false, "beyond Unicode" },
        { "<A b=\"\xe2\x82", false, "a character cut off at the end" },
        { "<A b=\"\xc3\0\"/>"s, false, "a character cut off by a zero byte" },

        // Processing instructions after the declaration: one followed by text loops for ever.
        { "<A><?pi?>text</A>", false, "an instruction inside an element" },
        { R"(<?xml version="1.0"?><?pi?><A/>)", false, "an instruction after the declaration" },
        { "<?pi?><A/>", false, "an instruction in place of the declaration" },
        { "<A/><?pi?>", false, "an instruction after the element" },

        // Declarations: entities expand without limit.
        { "<!DOCTYPE A [<!ENTITY x \"&x;&x;\">]><A>&x;</A>", false, "a document type with entities" },
        { "<A><!ELEMENT b ANY></A>", false, "a declaration inside an element" },

        // An '&' that is not a complete escape: the reader loops or reads past the text.
        { "<A>a & b</A>", false, "a bare '&'" },
        { "<A b=\"&\"/>", false, "a bare '&' in a value" },
        { "<A>&amp</A>", false, "a name without ';'" },
        { "<A>&foo;</A>", false, "an unknown name" },
        { "<A>&#x</A>", false, "a number without digits" },
        { "<A>&#;</A>", false, "an empty number" },
        { "<A>&#0;</A>", false, "character zero" },
        { "<A>&#xD800;</A>", false, "a surrogate by number" },
        { "<A>&#x110000;</A>", false, "beyond Unicode by number" },
        { "<A>&#123456789;</A>", false, "a number of nine digits" },
        { "<A b=\"x&#x", false, "a number cut off at the end" },

        // Limits far above any real file.
        { nested (SafeXmlText::maxNestingDepth + 1), false, "nesting beyond the limit" },
        { "<A>" + std::string (SafeXmlText::maxBytes, ' ') + "</A>", false, "a text beyond the size limit" },
        { "<A <B/>>", false, "a tag that holds another" },
    };

    for (const auto& row : rows)
    {
        const auto why = SafeXmlText::whyUnsafe (row.text.data(), row.text.size());
        EXPECT_EQ (why.isEmpty(), row.accepted) << row.what << ": " << why;

        // What passes must be safe to read: this returns, whatever it makes of it.
        if (why.isEmpty())
            juce::parseXML (juce::String::fromUTF8 (row.text.data(), (int) row.text.size()));
    }
}

TEST (SafeXmlText, MakeInertLeavesSafeTextAsItIsAndDisarmsTheRest)
{
    for (const auto* safe : { "", "Samba Lento", "Rock & Roll", "<Kit>", "a < b", "<b/>", "My <Kit> & more", "x<?pi?>y" })
        EXPECT_EQ (SafeXmlText::makeInert (safe), juce::String (safe)) << safe;

    // JUCE's properties file parses each value it saves: this one would hang it.
    const juce::String hangs (" <a><?pi?>text</a>");
    const auto inert = SafeXmlText::makeInert (hangs);
    EXPECT_FALSE (inert.containsChar ('<'));
    EXPECT_EQ (inert.length(), hangs.length());
    EXPECT_EQ (juce::parseXML (inert), nullptr);
}
