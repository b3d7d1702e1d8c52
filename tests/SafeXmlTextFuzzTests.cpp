// The guard's promise, tried on many texts: whatever it lets through, JUCE's
// XML reader reads to the end quickly, without looping and without recursing
// deeper than the nesting limit.
#include "stored/SafeXmlText.h"
#include "support/Waiting.h"
#include "support/XmlTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
/** Makes texts: well-formed documents of the kinds the app and JUCE write,
    with random shapes, then damaged the ways hand edits and broken writes
    damage them (stray quotes, instructions, '&', deep nesting, cut and
    repeated pieces, random bytes).
*/
class XmlTextMaker
{
public:
    explicit XmlTextMaker (juce::int64 seed)
        : random (seed)
    {
    }

    std::string next()
    {
        auto text = document();

        for (int i = random.nextInt (4); --i >= 0;)
            mutate (text);

        return text;
    }

private:
    std::string pick (std::initializer_list<const char*> options)
    {
        return *(options.begin() + random.nextInt ((int) options.size()));
    }

    std::string name() { return pick ({ "A", "VALUE", "PARAM", "PROPERTIES", "Orvandel", "a", "b_c", "x:y", "d-e.f", "1", "-a", ".9" }); }

    std::string value()
    {
        return pick ({ "", "1", "Surdo1", "0.8", "&amp;&lt;&gt;&quot;&apos;", "&#65;&#x20AC;", "a > b", "<?x?>t", "'", "<a>",
                       "\xc3\xa9\xe2\x82\xac", " \t" });
    }

    void element (std::string& out, int depth)
    {
        const auto tag = name();
        out += "<" + tag;

        for (int i = random.nextInt (3); --i >= 0;)
        {
            const auto quote = random.nextBool() ? "\"" : "'";
            auto v = value();

            if (v == quote)
                v.clear();

            // Now and then a name given twice, as JUCE writes back what it read.
            out += " n" + std::to_string (random.nextInt (4) == 0 ? 0 : i) + "=" + quote + v + quote;
        }

        if (depth > 6 || random.nextInt (3) == 0)
        {
            out += "/>";
            return;
        }

        out += ">";

        for (int i = random.nextInt (4); --i >= 0;)
        {
            switch (random.nextInt (5))
            {
                case 0:
                    out += pick ({ "text", " ", "\n  ", "a &amp; b", "&#x41;" });
                    break;
                case 1:
                    out += pick ({ "<!-- c -->", "<!-- <?x?> & -->", "<![CDATA[ <a> & <?x?> ]]>" });
                    break;
                default:
                    element (out, depth + 1);
                    break;
            }
        }

        out += "</" + tag + ">";
    }

    std::string document()
    {
        std::string out = random.nextBool() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n" : "";

        if (random.nextInt (10) == 0)
            out += "<!-- before -->";

        element (out, 0);
        return out;
    }

    void mutate (std::string& text)
    {
        const auto at = (size_t) random.nextInt ((int) text.size() + 1);

        switch (random.nextInt (9))
        {
            case 0:
                text.insert (at, pick ({ "\"", "'", "\"/>", "<a b\"/>", "<a b='/>" }));
                break;
            case 1:
                text.insert (at, pick ({ "<?x?>t", "<?x?>", "<?", "?>", "<?xml?>" }));
                break;
            case 2:
                text.insert (at, pick ({ "&", "&amp", "&#", "&#x", "&#x110000;", "&foo;", "&#0;" }));
                break;
            case 3:
                text.insert (at, support::nested (pick ({ "1", "2047", "2048", "2049", "5000" }) == "1" ? 1 : 1 + random.nextInt (2 * SafeXmlText::maxNestingDepth)));
                break;
            case 4:
                text.insert (at, pick ({ "<", ">", "/>", "</a>", "<a>", "<!--", "-->", "<![CDATA[", "]]>", "<!DOCTYPE a>", "=", " ", "\xc3\xa9", "<a\xc3\xa9 b='<?x?>t'/>" }));
                break;
            case 5:
                text.erase (at, (size_t) random.nextInt (16));
                break;
            case 6:
            {
                const auto from = (size_t) random.nextInt ((int) text.size() + 1);
                text.insert (at, text.substr (from, (size_t) random.nextInt (64)));
                break;
            }
            case 7:
                if (! text.empty())
                    text[(size_t) random.nextInt ((int) text.size())] = (char) random.nextInt (256);
                break;
            default:
                text.resize (at);
                break;
        }
    }

    juce::Random random;
};

/** Reads texts with JUCE's reader on a thread of its own, so that a reading
    that never ends is seen rather than waited for.
*/
class TimedReader
{
public:
    TimedReader()
        : worker ([this]
                  { run(); })
    {
    }

    ~TimedReader()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }

        wake.notify_all();

        if (stuck)
            worker.detach(); // still inside JUCE's reader: the process ends it
        else
            worker.join();
    }

    /** False when the reading took longer than the limit. */
    bool read (const std::string& text, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock (mutex);
        pending = &text;
        done = false;
        wake.notify_all();

        if (finished.wait_for (lock, limit, [this]
                               { return done; }))
            return true;

        stuck = true;
        return false;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this]
                       { return stopping || pending != nullptr; });

            if (stopping)
                return;

            const auto text = juce::String::fromUTF8 (pending->data(), (int) pending->size());
            pending = nullptr;
            lock.unlock();
            juce::parseXML (text);
            lock.lock();
            done = true;
            finished.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, finished;
    const std::string* pending = nullptr;
    bool done = false, stopping = false, stuck = false;
    std::thread worker;
};

std::string printable (const std::string& text)
{
    std::string out;

    for (const auto c : text.substr (0, 400))
        out += (c >= 0x20 && c < 0x7f) ? std::string (1, c) : "\\x" + juce::String::toHexString ((int) (juce::uint8) c).paddedLeft ('0', 2).toStdString();

    return out;
}
} // namespace

TEST (SafeXmlTextFuzz, EveryTextTheGuardPassesIsReadQuicklyByJucesReader)
{
    // A longer soak: ORVANDEL_XML_FUZZ_ROUNDS=1000000 ORVANDEL_XML_FUZZ_SEED=7
    const auto fromEnvironment = [] (const char* name, juce::int64 fallback)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? juce::String (value).getLargeIntValue() : fallback;
    };

    const auto numRounds = (int) fromEnvironment ("ORVANDEL_XML_FUZZ_ROUNDS", 20000);
    XmlTextMaker maker (fromEnvironment ("ORVANDEL_XML_FUZZ_SEED", 19));
    TimedReader reader;
    // Only a reading that never ends takes this long, on any machine.
    const std::chrono::milliseconds readingLimit (support::hangLimitMs);
    int numPassed = 0, numKeptAsValues = 0;

    for (int round = 0; round < numRounds; ++round)
    {
        const auto text = maker.next();

        if (SafeXmlText::whyUnsafe (text.data(), text.size()).isEmpty())
        {
            ++numPassed;

            // Each of these texts is read in well under a millisecond.
            ASSERT_TRUE (reader.read (text, readingLimit)) << "round " << round << ": " << printable (text);
        }
        else if (text.find ('\0') == std::string::npos && juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        {
            // A value JUCE's properties file will parse as it saves: kept as it
            // is only when the reader is safe with it too.
            const auto value = juce::String::fromUTF8 (text.data(), (int) text.size());

            if (SafeXmlText::makeInert (value) == value)
            {
                ++numKeptAsValues;
                ASSERT_TRUE (reader.read (text, readingLimit)) << "round " << round << " (a value): " << printable (text);
            }
        }
    }

    // The damage must leave enough texts passing for the property to be tried.
    EXPECT_GT (numPassed, numRounds / 5);
    std::cout << "[   NOTE   ] " << numPassed << " of " << numRounds << " texts passed the guard and were read, and "
              << numKeptAsValues << " others were kept as values\n";
}
