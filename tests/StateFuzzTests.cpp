/*
 * Fuzzes the processor's state restore. StateMutator derives damaged blobs from real states by
 * flipping bits, truncating, rewriting the length field, splicing the XML text, making random
 * bytes or editing attributes. The test restores each blob into one prepared processor and checks
 * that every user note is a MIDI note and every parameter is a finite value in 0 to 1. Every
 * fiftieth round it also renders audio to check that the output stays finite. A long cheap phase,
 * whose seeds rebuild no track, comes before a shorter phase with full seeds, and each phase must
 * apply between a quarter and three quarters of its blobs. At the end a real state must restore
 * and play again.
 */
#include "engine/Main.h"
#include "support/Render.h"
#include "support/State.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace support;

namespace
{
/** Makes damaged variants of real state blobs: the kinds of damage a saved
    file or a settings entry can suffer, and hand edits of the XML.
*/
class StateMutator
{
public:
    // Seeds must not be empty, because next() picks one with nextInt of their count. The same seed
    // value gives the same sequence of mutations, so a reported seed replays a run.
    StateMutator (std::vector<juce::MemoryBlock> seedsIn, juce::int64 seed)
        : seeds (std::move (seedsIn))
        , random (seed)
    {
    }

    juce::MemoryBlock next()
    {
        const auto& seed = seeds[(size_t) random.nextInt ((int) seeds.size())];

        // There are eight outcomes over six kinds of damage. Cases 5 to 7 all edit attributes, so
        // three eighths of the blobs keep readable XML with changed values, and each other kind
        // gets one eighth.
        switch (random.nextInt (8))
        {
            case 0:
                return flipBits (seed);
            case 1:
                return truncate (seed);
            case 2:
                return corruptLength (seed);
            case 3:
                return spliceText (seed);
            case 4:
                return garbage();
            default:
                return editAttributes (seed);
        }
    }

private:
    juce::MemoryBlock flipBits (const juce::MemoryBlock& seed)
    {
        juce::MemoryBlock blob (seed);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());

        // Makes between one and eight flips, each XORing a single random bit of one byte.
        for (int i = 1 + random.nextInt (8); --i >= 0;)
        {
            // Half of the flips hit the header, where they do the most damage.
            const auto limit = random.nextBool() ? 12 : (int) blob.getSize();
            // A limit of 12 covers the 8 bytes of magic number and length field plus the first
            // bytes of the text.
            bytes[random.nextInt (limit)] ^= (juce::uint8) (1 << random.nextInt (8));
        }

        return blob;
    }

    juce::MemoryBlock truncate (const juce::MemoryBlock& seed)
    {
        // Keeps a prefix of 0 to size - 1 bytes, so at least the final byte is always cut.
        return { seed.getData(), (size_t) random.nextInt ((int) seed.getSize()) };
    }

    juce::MemoryBlock corruptLength (const juce::MemoryBlock& seed)
    {
        // These are candidates for the length field. As StateTests shows, the true length is the
        // blob size minus 9, so seed.getSize() is nine too long and seed.getSize() - 10 is one too
        // short; the rest are edge values, a random value and a random size.
        const juce::uint32 lengths[] = { 0, 1, 8, 0x7fffffffu, 0x80000000u, 0xffffffffu, (juce::uint32) seed.getSize(),
                                         (juce::uint32) seed.getSize() - 10, (juce::uint32) random.nextInt(), (juce::uint32) random.nextInt ((int) seed.getSize()) };
        juce::MemoryBlock blob (seed);
        // Word 1 is the length field at bytes 4 to 7, stored little-endian just as BlobIsBinaryXml
        // reads it.
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (lengths[random.nextInt ((int) std::size (lengths))]);

        // Half the time the blob is also cut to between 1 byte and its full size, so the length
        // field can disagree with both the text and the blob.
        if (random.nextBool())
            blob.setSize ((size_t) random.nextInt ((int) blob.getSize()) + 1);

        return blob;
    }

    juce::String randomText()
    {
        // Two thirds of picks come from this list of values aimed at the note, key and parameter
        // readers: MIDI limits and their neighbours, the note menu's bounds, integer overflow
        // edges, non-finite and out-of-range floats, leading-digit text and instrument names.
        static const char* const pool[] = { "", "0", "36", "83", "84", "127", "128", "-1", "40abc", "abc", " 52", "+7",
                                            "2147483647", "2147483648", "-2147483648", "99999999999999999999", "nan", "inf",
                                            "-inf", "1e39", "1e-45", "0.5", "Surdo", "Cajon1", "bdrum", "&amp;", "\xc3\xa9" };

        if (random.nextInt (3) > 0)
            return juce::String::fromUTF8 (pool[random.nextInt ((int) std::size (pool))]);

        juce::String text;

        // Otherwise it builds up to 39 random characters, half from the ASCII range and half up to
        // 0x2fff. Starting at 1 keeps a zero character out of the text.
        for (int i = random.nextInt (40); --i >= 0;)
            text << (juce::juce_wchar) (1 + random.nextInt (random.nextBool() ? 127 : 0x2fff));

        return text;
    }

    juce::MemoryBlock editAttributes (const juce::MemoryBlock& seed)
    {
        // Seeds are real states, so xmlOf parses them. Each edit targets the root or, half the
        // time, one of its child elements.
        auto xml = xmlOf (seed);

        for (int i = 1 + random.nextInt (6); --i >= 0;)
        {
            auto* element = xml.get();

            if (random.nextBool() && xml->getNumChildElements() > 0)
                element = xml->getChildElement (random.nextInt (xml->getNumChildElements()));

            // An element without attributes is skipped instead of being indexed.
            if (element->getNumAttributes() == 0)
                continue;

            const auto name = element->getAttributeName (random.nextInt (element->getNumAttributes()));

            // One edit in five removes the attribute; the others replace its text with randomText.
            if (random.nextInt (5) == 0)
                element->removeAttribute (name);
            else
                element->setAttribute (name, randomText());
        }

        // One blob in eight also renames the root. A lower-case name is matched regardless of
        // case, and "Other" is refused, which gives both outcomes.
        if (random.nextInt (8) == 0)
            xml->setTagName (random.nextBool() ? xml->getTagName().toLowerCase() : juce::String ("Other"));

        return wrap (*xml);
    }

    juce::MemoryBlock spliceText (const juce::MemoryBlock& seed)
    {
        // Damage inside the text with a length field that matches it, so the
        // damage reaches the XML reader.
        juce::MemoryBlock xmlBytes (static_cast<const char*> (seed.getData()) + 8, seed.getSize() - 9);
        // The text alone runs from byte 8 up to the byte before the terminating zero, which is why
        // the copy skips 8 bytes and drops 9.
        auto* bytes = static_cast<juce::uint8*> (xmlBytes.getData());
        const auto size = (int) xmlBytes.getSize();

        switch (random.nextInt (3))
        {
            case 0:
                // Removes 0 to 63 bytes starting at a random offset.
                xmlBytes.removeSection ((size_t) random.nextInt (size), (size_t) random.nextInt (64));
                break;
            case 1:
            {
                // These fragments break or change the XML structure: stray markup characters,
                // unbalanced tags, entities, a processing instruction, comments, CDATA and a
                // document type.
                const char* snippets[] = { "<", ">", "/>", "\"", "<a>", "</a>", "&", "&#0;", "&#xffffff;", "<?x?>", "=", " ",
                                           "<!-- x -->", "<!--", "<![CDATA[ x ]]>", "]]>", "text", "<!DOCTYPE a>" };
                const juce::String snippet (snippets[random.nextInt ((int) std::size (snippets))]);
                xmlBytes.insert (snippet.toRawUTF8(), snippet.getNumBytesAsUTF8(), (size_t) random.nextInt (size));
                break;
            }
            default:
                // Overwrites one to four bytes with any value, which can also break the text's
                // UTF-8.
                for (int i = 1 + random.nextInt (4); --i >= 0;)
                    bytes[random.nextInt (size)] = (juce::uint8) random.nextInt (256);
                break;
        }

        return stateAroundText (xmlBytes);
    }

    juce::MemoryBlock garbage()
    {
        // Makes 0 to 255 random bytes. Half of the blobs with room for it get the magic number in
        // front, so more of them pass the magic-number comparison.
        juce::MemoryBlock blob ((size_t) random.nextInt (256), false);
        random.fillBitsRandomly (blob.getData(), blob.getSize());

        if (blob.getSize() >= 4 && random.nextBool())
            static_cast<juce::uint32*> (blob.getData())[0] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);

        return blob;
    }

    std::vector<juce::MemoryBlock> seeds;
    juce::Random random;
};

// Checks what a restore must keep, whatever it reads: each user note in 0 to 127 and each
// parameter finite in 0 to 1. noteNameFor runs on each active note so that whatever value is left
// there gets exercised; its result is not used.
void expectSoundTables (MultiOutSynth& synth)
{
    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
    {
        const int note = synth.userNotes[i];
        ASSERT_TRUE (note >= 0 && note <= 127) << note; // only MIDI notes
        synth.noteNameFor (synth.activeNotes[i]);
    }

    for (auto* parameter : synth.getParameters())
    {
        const auto value = parameter->getValue();
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (40);
    }
}

/** The state of a processor with its first instrument key emptied: restoring
    it rebuilds no track, so the mutations of it test the reading itself at the
    rate of thousands a second.
*/
juce::MemoryBlock withoutFirstKey (const juce::MemoryBlock& blob)
{
    auto xml = xmlOf (blob);
    xml->setAttribute ("inst0", juce::String());
    return wrap (*xml);
}
} // namespace

TEST (StateFuzz, MutatedStatesNeverCrashAndTheProcessorKeepsRendering)
{
    TemporaryHome home;
    MultiOutSynth synth;

    // other exists only to supply a seed that differs from the defaults in every key, note, kit
    // name and parameter.
    MultiOutSynth other;
    customise (other);
    const auto plainSeed = stateOf (synth);
    const auto customSeed = stateOf (other);
    // The processor is prepared once, after the seeds are taken, so every later restore lands in a
    // processor that can render.
    synth.prepareToPlay (44100.0, 512);

    // A longer soak: ORVANDEL_STATE_FUZZ_ROUNDS=200000 ORVANDEL_STATE_FUZZ_SEED=7
    const auto fromEnvironment = [] (const char* name, juce::int64 fallback)
    {
        const auto* value = std::getenv (name);
        // A variable that is set but holds no number reads as 0 through getLargeIntValue; it does
        // not fall back.
        return value != nullptr ? juce::String (value).getLargeIntValue() : fallback;
    };

    const auto seed = fromEnvironment ("ORVANDEL_STATE_FUZZ_SEED", 20240611);
    const auto numCheapRounds = (int) fromEnvironment ("ORVANDEL_STATE_FUZZ_ROUNDS", 3000);

    // Most rounds read damaged states that rebuild no track (unless a mutation
    // gives track 1 a key); the last ones rebuild every track from whatever notes
    // and parameters a damaged state carries.
    const struct
    {
        std::vector<juce::MemoryBlock> seeds;
        int numRounds;
    } phases[] = {
        { { withoutFirstKey (plainSeed), withoutFirstKey (customSeed) }, numCheapRounds },
        { { plainSeed, customSeed }, juce::jmax (100, numCheapRounds / 30) },
    };

    // With the default 3000 cheap rounds, the full phase gets jmax (100, 3000 / 30) = 100 rounds;
    // with 200000 it gets 6666.
    for (const auto& phase : phases)
    {
        // Each phase seeds its mutator with the base seed plus its round count, which is the same
        // sum the failure message prints.
        StateMutator mutator (phase.seeds, seed + phase.numRounds);
        int numApplied = 0;

        for (int round = 0; round < phase.numRounds; ++round)
        {
            // Every state that is applied sets the kit name, never to this one.
            const juce::String unapplied ("\x01unapplied");
            synth.kitNameLabel.setText (unapplied, juce::dontSendNotification);

            restore (synth, mutator.next());
            expectSoundTables (synth);
            numApplied += synth.kitNameLabel.getText() != unapplied ? 1 : 0;

            if (round % 50 == 0)
            {
                // Plays one block of one note. round / 50 % 20 steps through the twenty tracks, so
                // round 1050 plays activeNotes[1]. renderPeak returns infinity for any non-finite
                // sample.
                ASSERT_TRUE (std::isfinite (renderPeak (synth, synth.activeNotes[round / 50 % 20], 1))) << round;
            }

            // An ASSERT inside expectSoundTables returns only from that helper, so the loop checks
            // for a fatal failure itself and stops with the seed and round that reproduce it.
            if (::testing::Test::HasFatalFailure())
                FAIL() << "seed " << seed + phase.numRounds << ", round " << round;
        }

        // The damage must reach both outcomes often, or the rounds test little.
        EXPECT_GT (numApplied, phase.numRounds / 4);
        // With 3000 rounds, the applied count must fall strictly between 750 and 2250.
        EXPECT_LT (numApplied, phase.numRounds * 3 / 4);
        std::cout << "applied " << numApplied << " of " << phase.numRounds << " damaged states\n";
    }

    // Goes back to the undamaged plain state: its default first key must be read and the processor
    // must still sound.
    restore (synth, plainSeed);
    ASSERT_EQ (synth.instrumentKeys[0], "Surdo");
    // 200 blocks of 512 samples is about 2.3 seconds at 44100 Hz.
    renderPeak (synth, 127, 200); // let every voice die away
    // Note 36 over the default 8 blocks must give a finite peak above 0.01.
    const auto peak = renderPeak (synth, 36);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.01f);
}
