#include "data/KitTables.h"
#include "support/Render.h"
#include "support/Samples.h"

#include <functional>

using namespace support;

// Idle tracks skip their filters and reverbs, coefficients are made only when
// a cut-off moves, and each track hears only the events it answers. None of
// that may change a single sample: every pattern here is rendered twice, once
// as the app renders it and once with every stage of every track run in every
// block, and the two must agree exactly.

namespace
{
constexpr int blockSize = 512;
constexpr int sixteenth = 5512; // samples, at 120 bpm

void setStages (MultiOutSynth& synth, int track, bool effects, bool highPass, bool lowPass, bool reverb)
{
    const auto number = juce::String (track);
    setParameter (synth, "ef" + number, effects ? 1.0f : 0.0f);
    setParameter (synth, "hpf" + number, highPass ? 1.0f : 0.0f);
    setParameter (synth, "lpf" + number, lowPass ? 1.0f : 0.0f);
    setParameter (synth, "revon" + number, reverb ? 1.0f : 0.0f);
}

struct Pattern
{
    const char* name;
    int numBlocks;
    std::vector<TimedMessage> events;
    std::function<void (MultiOutSynth&)> setUp;
    std::function<void (MultiOutSynth&, int block)> beforeBlock; // as the message thread would, between blocks
};

/** Most tracks on most sixteenths, each hit a little off the grid so that the
    hits of different tracks fall within a few samples of each other and of
    block edges; now and then a note-off, a sustain pedal, a note nobody plays.
*/
Pattern densePattern()
{
    Pattern pattern { "dense", 400, {}, {}, {} };
    juce::Random random (7);
    const auto totalSamples = pattern.numBlocks * blockSize;

    for (int start = 0; start < totalSamples; start += sixteenth)
    {
        for (const auto note : KitTables::defaultNotes)
        {
            if (random.nextFloat() < 0.7f)
            {
                const auto position = start + random.nextInt (48);

                if (position < totalSamples)
                    pattern.events.push_back ({ position, noteOn (note, 1 + random.nextInt (127)) });
            }
        }

        if (random.nextFloat() < 0.3f)
            pattern.events.push_back ({ start + 1000 + random.nextInt (2000), noteOff (KitTables::defaultNotes[random.nextInt (Tracks::count)]) });

        if (random.nextFloat() < 0.2f)
            pattern.events.push_back ({ start + random.nextInt (sixteenth), noteOn (90, 100) });
    }

    // Track 1 rings on note 36 while its note moves to 37; the note-off of 36
    // still has to reach the voice that plays it.
    pattern.events.push_back ({ 99 * blockSize + 7, noteOn (36, 120) });
    pattern.events.push_back ({ 101 * blockSize + 100, noteOff (36) });
    pattern.events.push_back ({ 30000, juce::MidiMessage::controllerEvent (1, 64, 127) });
    pattern.events.push_back ({ 60000, juce::MidiMessage::controllerEvent (1, 64, 0) });
    std::stable_sort (pattern.events.begin(), pattern.events.end(), [] (const auto& a, const auto& b)
                      { return a.position < b.position; });

    pattern.setUp = [] (MultiOutSynth& synth)
    {
        // Track 9 shares track 2's note.
        synth.userNotes[8] = 38;
        synth.updateReader9();

        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        {
            setStages (synth, track, true, track % 3 != 0, track % 2 == 0, track % 2 == 1);
            setParameter (synth, "high" + juce::String (track), 300.0f);
            setParameter (synth, "notch" + juce::String (track), 5000.0f);
            setParameter (synth, "rev" + juce::String (track), 0.25f);
            setParameter (synth, "pan" + juce::String (track), 0.05f * (float) track);
        }
    };

    // Switches and amounts moved while tails ring, and pitch changes both
    // through the parameter and straight into the value field.
    pattern.beforeBlock = [] (MultiOutSynth& synth, int block)
    {
        switch (block)
        {
            case 60:
                setStages (synth, 2, false, true, true, false);
                setParameter (synth, "revon5", 0.0f);
                break;
            case 75:
                setStages (synth, 2, true, true, true, true);
                setParameter (synth, "revon5", 1.0f);
                setParameter (synth, "hpf7", 0.0f);
                break;
            case 100:
                synth.userNotes[0] = 37;
                synth.updateReader1();
                break;
            case 120:
                for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
                {
                    setParameter (synth, "high" + juce::String (track), 900.0f + 10.0f * (float) track);
                    setParameter (synth, "rev" + juce::String (track), 0.1f);
                }
                break;
            case 150:
                setParameter (synth, "pitch3", 4.0f);
                synth.parameters.pit[3] = -2;
                setParameter (synth, "ismu6", 1.0f);
                break;
            case 200:
                setParameter (synth, "level", 1.2f);
                setParameter (synth, "pan8", 1.0f);
                setParameter (synth, "ismu6", 0.0f);
                setStages (synth, 11, true, true, true, true);
                break;
            case 260:
                for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
                    setParameter (synth, "ef" + juce::String (track), 0.0f);
                break;
            case 300:
                for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
                    setParameter (synth, "ef" + juce::String (track), 1.0f);
                break;
            default:
                break;
        }
    };

    return pattern;
}

/** Every stage of every track on, one track playing; the others come in now
    and then after long rests, some just after their reverb amount or cut-off
    moved, some after their stages were switched while they rested.
*/
Pattern sparsePattern()
{
    Pattern pattern { "sparse", 600, {}, {}, {} };

    for (int position = 0; position < pattern.numBlocks * blockSize; position += sixteenth)
        pattern.events.push_back ({ position, noteOn (36, 100) });

    const TimedMessage visits[] = {
        { 40 * blockSize + 100, noteOn (43, 127) },  // track 5, first sound from a long rest
        { 100 * blockSize + 300, noteOn (43, 90) },  // track 5 again, its filters at rest by now
        { 150 * blockSize + 10, noteOn (47, 127) },  // track 7, right after its reverb amount moved
        { 151 * blockSize + 500, noteOn (48, 127) }, // track 8, after its reverb was switched off and on
        { 220 * blockSize + 20, noteOn (52, 110) },  // track 10, after its cut-offs moved while resting
        { 300 * blockSize, noteOn (55, 127) },       // track 12, switched on just before
        { 301 * blockSize + 5, noteOn (55, 127) },   // and again, within a block
        { 450 * blockSize + 200, noteOn (43, 127) }, // track 5, after a long tail
        { 450 * blockSize + 210, noteOff (43) },
    };

    for (const auto& visit : visits)
        pattern.events.push_back (visit);

    std::stable_sort (pattern.events.begin(), pattern.events.end(), [] (const auto& a, const auto& b)
                      { return a.position < b.position; });

    pattern.setUp = [] (MultiOutSynth& synth)
    {
        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        {
            setStages (synth, track, true, true, true, true);
            setParameter (synth, "high" + juce::String (track), 200.0f);
            setParameter (synth, "notch" + juce::String (track), 6000.0f);
            setParameter (synth, "rev" + juce::String (track), 0.2f);
        }

        setParameter (synth, "ef12", 0.0f);
    };

    pattern.beforeBlock = [] (MultiOutSynth& synth, int block)
    {
        switch (block)
        {
            case 150:
                setParameter (synth, "rev7", 0.3f); // the gains glide as the note comes in
                break;
            case 140:
                setParameter (synth, "revon8", 0.0f);
                break;
            case 145:
                setParameter (synth, "revon8", 1.0f);
                break;
            case 200:
                setParameter (synth, "high10", 4000.0f);
                setParameter (synth, "notch10", 800.0f);
                break;
            case 299:
                setParameter (synth, "ef12", 1.0f);
                break;
            case 350:
                setParameter (synth, "rev20", 0.05f); // moved while resting, long before any note
                break;
            case 500:
                setParameter (synth, "pitch5", -5.0f);
                break;
            default:
                break;
        }
    };

    return pattern;
}

juce::AudioBuffer<float> renderPattern (const Pattern& pattern, bool everyStage)
{
    auto synth = makeProcessor (defaultRate, blockSize);
    synth->renderEveryStage = everyStage;
    pattern.setUp (*synth);

    const auto totalSamples = pattern.numBlocks * blockSize;
    juce::AudioBuffer<float> result (2, totalSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    auto next = pattern.events.begin();

    for (int index = 0; index < pattern.numBlocks; ++index)
    {
        const auto start = index * blockSize;
        pattern.beforeBlock (*synth, index);
        midi.clear();

        for (; next != pattern.events.end() && next->position < start + blockSize; ++next)
            midi.addEvent (next->message, next->position - start);

        synth->processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            result.copyFrom (channel, start, block, channel, 0, blockSize);
    }

    return result;
}
} // namespace

//==============================================================================
TEST (EngineIdleTracks, RenderExactlyAsWhenEveryStageRunsEveryBlock)
{
    for (const auto& pattern : { densePattern(), sparsePattern() })
    {
        const auto optimised = renderPattern (pattern, false);
        const auto everyStage = renderPattern (pattern, true);
        ASSERT_GT (optimised.getMagnitude (0, optimised.getNumSamples()), 0.0f) << pattern.name;

        EXPECT_TRUE (sameAudio (optimised, everyStage, 0.0f, blockSize)) << pattern.name;
    }
}
