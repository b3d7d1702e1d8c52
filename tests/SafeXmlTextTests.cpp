#include "stored/SafeXmlText.h"
#include "support/XmlTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace std::string_literals;

namespace
{
using support::nested;

struct Row
{
    std::string text;
    bool accepted;
    const char* what;
};

using support::repeated;

/** A root holding this many elements in all. */
std::string elements (int count) { return "<A>" + repeated ("<b/>", count - 1) + "</A>"; }

/** An element with this many attributes. */
std::string attributes (int count) { return "<A" + repeated (" b=\"\"", count) + "/>"; }

/** A value of escapes alone: each is copied with all before it. */
std::string escapes (int count) { return "<A b=\"" + repeated ("&amp;", count) + "\"/>"; }

/** The most escapes of one byte a value may hold: n of them cost n * n. */
const int escapesAtTheCopyLimit = (int) std::sqrt ((double) SafeXmlText::maxCopyBytes);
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
        { "<A b=\"a > b\" c='<?x?>' d='\"' e=\"'\"/>", true, "'>', '<?' and the other quote inside quoted values" },
        { "<A b=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>", true, "characters of two, three and four bytes" },
        { "<A/>\0\xff<?pi?>&"s, true, "anything after a zero byte, which is never read" },
        { nested (SafeXmlText::maxNestingDepth), true, "nesting at the limit" },
        { "<A b = \"1\"\n   c='2' />\r\n<!-- end -->\n", true, "white space around '=' and after the root" },

        // Names and attributes as JUCE's reader takes them and its writer
        // writes them back, as it does for a value that reads as XML.
        { "<A><1A/><-.:_9 x.y-z:1_='1'/></A>", true, "names of any of JUCE's name characters, digits first" },
        { "<A b=\"1\" b=\"2\"/>", true, "an attribute given twice" },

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

        // Limits far above any real file, which keep its reading short.
        { nested (SafeXmlText::maxNestingDepth + 1), false, "nesting beyond the limit" },
        { "<A>" + std::string (SafeXmlText::maxBytes, ' ') + "</A>", false, "a text beyond the size limit" },
        { elements (SafeXmlText::maxElements), true, "elements at the limit" },
        { elements (SafeXmlText::maxElements + 1), false, "elements beyond the limit" },
        { attributes (SafeXmlText::maxAttributes), true, "attributes at the limit" },
        { attributes (SafeXmlText::maxAttributes + 1), false, "attributes beyond the limit" },
        { escapes (escapesAtTheCopyLimit), true, "a value at the limit of copying" },
        { escapes (escapesAtTheCopyLimit + 1), false, "a value beyond the limit of copying" },
        { "<A a=\"" + repeated ("&#x1F600;", escapesAtTheCopyLimit / 4) + "\" b=\"" + repeated ("&#x1F600;", escapesAtTheCopyLimit / 4) + "\"/>", true, "two values of four-byte characters within the limit" },
        { "<A a=\"" + repeated ("&#x1F600;", escapesAtTheCopyLimit / 2 + 1) + "\"/>", false, "one value of four-byte characters beyond the limit" },
        { "<A a=\"" + repeated ("x&amp;", escapesAtTheCopyLimit / 2) + "\"/>", true, "escapes and text at the limit" },
        { "<A a=\"" + repeated ("x&amp;", escapesAtTheCopyLimit / 2 + 1) + "x\"/>", false, "escapes and text beyond the limit" },
        { "<A a=\"" + std::string (SafeXmlText::maxBytes - 100, 'x') + "\"/>", true, "one long run of text, copied once" },
        { "<A <B/>>", false, "a tag that holds another" },

        // A stray quote: the reader starts afresh at the next '<', so whatever
        // follows must be judged as it reads it; a strict reading never gets that far.
        { "<A><a b\"/><B c=\"1\"/><?x?>t</A>", false, "a stray quote, then an instruction and text" },
        { "<A><a b\"/>" + nested (200000) + "</A>", false, "a stray quote, then deep nesting" },
        { "<A><a b=\"1/><?x?>t</A>", false, "an unclosed quote, then an instruction and text" },

        // Not well-formed: the reader would make something of these, but what
        // it makes depends on how it resynchronises.
        { "<A b=\"1", false, "a text cut off inside a tag" },
        { "<A><B></A>", false, "an end tag that does not match" },
        { "<A></B>", false, "an end tag of another name" },
        { "<A>", false, "an element never closed" },
        { "<A b=1/>", false, "an unquoted value" },
        { "<A b/>", false, "an attribute without a value" },
        { "<A b=\"1\"c=\"2\"/>", false, "attributes not separated" },
        { "< A/>", false, "a space before the name" },
        { "<A\xc3\xa9/>", false, "a name that is not ASCII" },
        { "<A><a\xc3\xa9 b='<?x?>t'/></A>", false, "a name the reader stops in, before a value it would read as markup" },
        { "text<A/>", false, "text before the root" },
        { "<A/>text", false, "text after the root" },
        { "<A/><B/>", false, "two roots" },
        { "<A><!-- never ends</A>", false, "a comment that never ends" },
        { "<A><![CDATA[ never ends</A>", false, "a CDATA section that never ends" },
        { "<?xml version=\"1.0\"", false, "a declaration that never ends" },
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

    // Whatever a stray quote does to how tags are read, these are disarmed too.
    for (const auto& dangerous : { std::string ("<a b\"/><?x?>t"), "<a b\"/>" + nested (SafeXmlText::maxNestingDepth + 1) })
        EXPECT_FALSE (SafeXmlText::makeInert (juce::String (dangerous)).containsChar ('<')) << dangerous.substr (0, 20);

    for (const auto* harmless : { "<a b\"/>", "<Kit><Kit>" })
        EXPECT_EQ (SafeXmlText::makeInert (harmless), juce::String (harmless)) << harmless;
}

TEST (SafeXmlText, PassesWhatJuceWritesAndJuceReadsItBackTheSame)
{
    // Values with every kind of character JUCE escapes, or does not.
    juce::String awkward;

    for (juce::juce_wchar c = 1; c < 0x300; ++c)
        awkward << juce::String::charToString (c);

    awkward << juce::String::fromUTF8 ("\xe2\x82\xac\xf0\x9f\x98\x80 <?x?>t & <!DOCTYPE a> \"' </A>");

    juce::PropertySet properties;
    properties.setValue ("kitname0", awkward);
    properties.setValue ("0tr0", "Surdo1");
    properties.setValue ("0note0", 36);
    const auto propertiesXml = properties.createXml ("PROPERTIES");

    juce::XmlElement state ("Orvandel");
    state.setAttribute ("disKit", awkward);
    auto* child = state.createNewChildElement ("PARAM");
    child->setAttribute ("id", "vol1");
    child->setAttribute ("value", 0.8);
    // In text JUCE writes a carriage return as it is and reads it as a line end.
    state.createNewChildElement ("EMPTY")->addTextElement (awkward.removeCharacters ("\r"));

    for (const auto* xml : { propertiesXml.get(), &state })
    {
        for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine().withoutHeader() })
        {
            const auto text = xml->toString (format);
            ASSERT_EQ (SafeXmlText::whyUnsafe (text), juce::String()) << xml->getTagName();

            const auto read = juce::parseXML (text);
            ASSERT_NE (read, nullptr);
            EXPECT_TRUE (read->isEquivalentTo (xml, false)) << xml->getTagName();
        }
    }
}

TEST (SafeXmlText, CutsOutOnlyTheElementsWhoseValuesCannotBeRead)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    const std::string good1 = "  <VALUE name=\"kitname0\" val=\"Mine\"/>\n";
    const std::string good2 = "  <VALUE name=\"0tr0\" val=\"Surdo1\"/>\n";
    const std::string badByte = "  <VALUE name=\"kitname1\" val=\"Mi\xffne\"/>";
    const std::string tooLong = "  <VALUE name=\"1tr3\" val=\"" + std::string (SafeXmlText::maxBytes, 'x') + "\"/>";
    const std::string tail = "</PROPERTIES>\n";

    struct Row
    {
        std::string text;
        std::optional<std::string> mended;
        juce::StringArray keysCut;
        const char* what;
    };

    const Row rows[] = {
        { head + good1 + badByte + "\n" + good2 + tail, head + good1 + "  \n" + good2 + tail, { "kitname1" }, "one invalid byte" },
        { head + tooLong + "\n" + good1 + badByte + tail, head + "  \n" + good1 + "  " + tail, { "1tr3", "kitname1" }, "a value too large, and a bad byte" },
        { head + "  <VALUE name=\"a\"><X v=\"\xff\"/></VALUE>\n" + good1 + tail, head + "  <VALUE name=\"a\"></VALUE>\n" + good1 + tail, { "" }, "the innermost element goes" },
        { head + good1 + tail, std::nullopt, {}, "nothing to mend" },
        { head + good1 + "\xff" + tail, std::nullopt, {}, "an invalid byte between elements" },
        { head + "  <VALUE name=\"\xff\" val=\"1\"/>" + tail, std::nullopt, {}, "a name that cannot be read" },
        { head + badByte + "<?x?>t" + tail, std::nullopt, {}, "other damage beside it" },
        { "<PROPERTIES a=\"\xff\"/>", std::nullopt, {}, "damage in the root" },
        { head + badByte, std::nullopt, {}, "a text cut off" },
    };

    for (const auto& row : rows)
    {
        const auto mended = SafeXmlText::withoutDamagedElements (row.text.data(), row.text.size(), "name");
        ASSERT_EQ (mended.has_value(), row.mended.has_value()) << row.what;

        if (mended)
        {
            EXPECT_EQ (mended->text, *row.mended) << row.what;
            EXPECT_EQ (mended->keysCut, row.keysCut) << row.what;
            EXPECT_EQ (SafeXmlText::whyUnsafe (mended->text.data(), mended->text.size()), juce::String()) << row.what;
        }
    }
}
