#include "support/Render.h"
#include "support/Samples.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace support;

namespace
{
// The instrument keys that saved kits and states hold: every kit saved so far
// is read back by these names.
const char* const storedKeys[] = { "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1",
                                   "Cuica2", "Crash", "HiHat", "Agogo1", "Agogo2", "Cajon1" };

/** The keys of storedKeys this flavour has a sample for: all but the cajón's in Tessivox. */
std::vector<juce::String> keysWithASample()
{
    std::vector<juce::String> keys;

    for (const auto* key : storedKeys)
        if (! (ORVANDEL_TESSIVOX && juce::String (key) == "Cajon1"))
            keys.push_back (key);

    return keys;
}

/** A hit of one track at full velocity, its pan centred, on a fresh processor. */
juce::AudioBuffer<float> renderFullHit (MultiOutSynth& synth, int track, int numSamples)
{
    synth.parameters.vol[track - 1] = 1.0f;
    return render (synth, numSamples, { { 0, noteOn (synth.activeNotes[track - 1], 127) } });
}
} // namespace

//==============================================================================
TEST (EngineSound, EveryStoredKeyFindsASampleOfItsOwnAndNothingElseFindsOne)
{
    std::map<const char*, int> sizeOfSampleAt; // by the sample's bytes

    for (const auto& wav : embeddedWavs())
        sizeOfSampleAt[wav.sample.data] = wav.sample.size;

    std::set<const char*> found;

    for (const auto& key : keysWithASample())
    {
        SCOPED_TRACE (key);
        const auto* sample = MultiOutSynth::findSampleForKey (key);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (MultiOutSynth::findSampleForKey (key.toStdString().c_str()), sample) << "the same entry every time";
        EXPECT_TRUE (found.insert (sample->data).second) << "a sample another key finds too";
        ASSERT_EQ (sizeOfSampleAt.count (sample->data), 1u) << "no embedded sample";
        EXPECT_EQ (sample->size, sizeOfSampleAt[sample->data]) << "the bytes and their count travel together";

        // Keys compare exactly.
        for (const auto& variant : { key.toLowerCase(), key.toUpperCase(), key + " ", " " + key, key.dropLastCharacters (1) })
            if (variant != key)
                EXPECT_EQ (MultiOutSynth::findSampleForKey (variant), nullptr) << "\"" << variant << "\"";
    }

    EXPECT_EQ (found.size(), sizeOfSampleAt.size()) << "every embedded sample is found by a key";

    // The menu text of the bass drum is no key; nor is an instrument the app has no sample for.
    for (const auto* outsider : { "", "BDrum", "Snare", ORVANDEL_TESSIVOX ? "Cajon1" : "Cajon" })
        EXPECT_EQ (MultiOutSynth::findSampleForKey (outsider), nullptr) << "\"" << outsider << "\"";
}

TEST (EngineSound, TessivoxEmbedsTwelveSamplesAndOrvandelThirteen)
{
    EXPECT_EQ ((int) embeddedWavs().size(), ORVANDEL_TESSIVOX ? 12 : 13);
    EXPECT_EQ ((int) keysWithASample().size(), ORVANDEL_TESSIVOX ? 12 : 13);

    auto synth = makeProcessor();
    EXPECT_EQ (synth->instrumentKeys[16], ORVANDEL_TESSIVOX ? "Pand2" : "Cajon1");
    EXPECT_EQ (synth->sampleData[16].load(), MultiOutSynth::findSampleForKey (ORVANDEL_TESSIVOX ? "Pand2" : "Cajon1"));
}

TEST (EngineSound, EveryKeyPlaysItsOwnSampleAndNoOther)
{
    // Two samples may share a size (the surdo and the cajón do): the bytes
    // played are the key's own all the same.
    std::vector<std::pair<juce::String, DecodedSample>> samples;

    for (const auto& key : keysWithASample())
        samples.emplace_back (key, decode (*MultiOutSynth::findSampleForKey (key)));

    for (const auto& [key, own] : samples)
    {
        auto synth = makeProcessor();
        synth->instrumentKeys[0] = key;
        synth->trackPlay();
        const auto rendered = renderFullHit (*synth, 1, 8192);

        EXPECT_LT (relativeErrorAgainstSample (rendered, own, own.sampleRate / defaultRate, centredDefaultGain), 1.0e-4) << key;

        for (const auto& [otherKey, other] : samples)
            if (otherKey != key)
                EXPECT_GT (relativeErrorAgainstSample (rendered, other, other.sampleRate / defaultRate, centredDefaultGain), 0.05)
                    << key << " sounds like " << otherKey;
    }
}

TEST (EngineSound, EveryTrackPlaysItsSampleAtItsRecordedPitchOnA44kOr48kDevice)
{
    // Each default-kit track, hit at full velocity, renders its decoded sample
    // (past the attack) at the centred pan and default master gain, read at
    // the ratio of the sample's rate to the device's: on 48 kHz the crash,
    // recorded at that rate, is read one to one, and every other sample faster.
    for (const auto deviceRate : { 44100.0, 48000.0 })
    {
        for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        {
            SCOPED_TRACE ("track " + std::to_string (track) + " on " + std::to_string ((int) deviceRate) + " Hz");
            auto synth = makeProcessor (deviceRate);
            const auto decoded = decode (*synth->sampleData[track - 1].load());
            ASSERT_GT (decoded.audio.getNumSamples(), 0);

            const auto rendered = renderFullHit (*synth, track, 16384);
            const auto ratio = decoded.sampleRate / deviceRate;
            EXPECT_LT (relativeErrorAgainstSample (rendered, decoded, ratio, centredDefaultGain), 1.0e-4);

            if (decoded.sampleRate != deviceRate)
                EXPECT_GT (relativeErrorAgainstSample (rendered, decoded, 1.0, centredDefaultGain), 0.1) << "played at the device's rate";
        }

        // A pitched track keeps both ratios: two semitones up, then the rates.
        auto synth = makeProcessor (deviceRate);
        setParameter (*synth, "pitch7", 2.0f);
        const auto cuica = decode (*synth->sampleData[6].load());
        const auto rendered = renderFullHit (*synth, 7, 8192);
        EXPECT_LT (relativeErrorAgainstSample (rendered, cuica, std::pow (2.0, 2.0 / 12.0) * cuica.sampleRate / deviceRate, centredDefaultGain), 1.0e-4)
            << deviceRate << " Hz";
    }
}

TEST (EngineSound, AKitAppliesSamplesLabelsAndButtons)
{
    auto synth = makeProcessor();
    synth->instrumentKeys[2] = "Crash";
    synth->instrumentKeys[4] = "Snare"; // outside the map: track 5 keeps its sample
    synth->instrumentKeys[5] = "";
    synth->instrumentKeys[16] = "Cajon1"; // not a key in Tessivox, where track 17 stays on "Pand2"
    synth->trackPlay();

    EXPECT_EQ (synth->sampleData[16].load(), MultiOutSynth::findSampleForKey (ORVANDEL_TESSIVOX ? "Pand2" : "Cajon1"));
    EXPECT_EQ (synth->instrumentButtons[16].getButtonText(), "Cajon1");

    EXPECT_EQ (synth->sampleData[2].load(), MultiOutSynth::findSampleForKey ("Crash"));
    EXPECT_EQ (synth->instrumentLabelForTrack (3).getText(), "Crash");
    EXPECT_EQ (synth->instrumentButtons[2].getButtonText(), "Crash");

    EXPECT_EQ (synth->sampleData[4].load(), MultiOutSynth::findSampleForKey ("Pand2"));
    EXPECT_EQ (synth->instrumentLabelForTrack (5).getText(), "Snare");
    EXPECT_EQ (synth->instrumentButtons[4].getButtonText(), "Snare");
    EXPECT_EQ (synth->sampleData[5].load(), MultiOutSynth::findSampleForKey ("Shaker"));
    EXPECT_TRUE (synth->instrumentButtons[5].getButtonText().isEmpty());

    const auto crash = decode (*MultiOutSynth::findSampleForKey ("Crash"));
    const auto rendered = renderFullHit (*synth, 3, 8192);
    EXPECT_LT (relativeErrorAgainstSample (rendered, crash, crash.sampleRate / defaultRate, centredDefaultGain), 1.0e-4);
}

TEST (EngineSound, ApplyingAKitRebuildsEveryTrack)
{
    auto synth = makeProcessor();
    const juce::SynthesiserSound* before[MultiOutSynth::numTracks];

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        before[track - 1] = soundOf (*synth, track);

    // The old sounds are still held here while the new ones are built, so a
    // rebuilt track always ends up with a sound at a different address.
    juce::ReferenceCountedArray<juce::SynthesiserSound> keepAlive;

    for (auto& track : synth->synths)
        keepAlive.add (track.getSound (0));

    synth->trackPlay();

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        EXPECT_NE (soundOf (*synth, track), nullptr);
        EXPECT_NE (soundOf (*synth, track), before[track - 1]) << "track " << track;
    }
}

TEST (EngineSound, ARebuildTakesTheSavedNoteAndPitch)
{
    // Track 7 (cuica, note 47) moved to note 51 with pitch +2: it answers 51
    // only and plays two semitones up; note 47 plays nothing any more.
    auto synth = makeProcessor();
    synth->userNotes[6] = 51;
    synth->parameters.pit[6] = 2;
    synth->updateReader7();
    synth->appliedPitch[6] = 2;

    EXPECT_EQ (synth->activeNotes[6], 51);

    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (soundOf (*synth, 7)->appliesToNote (note), note == 51) << note;

    const auto cuica = decode (*MultiOutSynth::findSampleForKey ("Cuica1"));
    const auto rendered = renderFullHit (*synth, 7, 8192);
    const auto twoSemitonesUp = std::pow (2.0, 2.0 / 12.0);
    EXPECT_LT (relativeErrorAgainstSample (rendered, cuica, twoSemitonesUp, centredDefaultGain), 1.0e-4);
    EXPECT_GT (relativeErrorAgainstSample (rendered, cuica, std::pow (2.0, 1.0 / 12.0), centredDefaultGain), 0.05);

    render (*synth, 44100); // let it end
    render (*synth, 4096, { { 0, noteOn (47, 127) } });
    EXPECT_EQ (activeVoices (*synth, 7), 0);
}

TEST (EngineSound, ARebuildSetsTheNoteEvenWhenTheSampleCannotBeDecoded)
{
    static const char notAudio[] = "this is not a sound file at all";
    static const EmbeddedSample unreadable { notAudio, (int) sizeof (notAudio) };

    auto synth = makeProcessor();
    const auto* previousSound = soundOf (*synth, 5);
    synth->sampleData[4] = &unreadable;
    synth->userNotes[4] = 70;
    synth->updateReader5();

    EXPECT_EQ (synth->activeNotes[4], 70);
    EXPECT_EQ (soundOf (*synth, 5), previousSound) << "the track keeps the sound it had";
}

TEST (EngineSound, ATriggerNoteOutsideMidiAnswersNothing)
{
    // A hand-edited kit or state can carry any number as a note.
    auto synth = makeProcessor();

    for (const int note : { -1, 128, 2000000000 })
    {
        synth->userNotes[2] = note;
        synth->updateReader3();

        EXPECT_EQ (synth->activeNotes[2], note);
        ASSERT_NE (soundOf (*synth, 3), nullptr);

        for (int midiNote = 0; midiNote < 128; ++midiNote)
            EXPECT_FALSE (soundOf (*synth, 3)->appliesToNote (midiNote)) << note << " " << midiNote;
    }

    render (*synth, 512, { { 0, noteOn (40, 127) } });
    EXPECT_EQ (activeVoices (*synth, 3), 0);
}

TEST (EngineSound, AChangedPitchRebuildsOnceOnTheNextNoteOn)
{
    auto synth = makeProcessor();
    auto* original = soundOf (*synth, 5);

    // Pitch still 0: a note-on rebuilds nothing.
    render (*synth, 22050, { { 0, noteOn (43, 100) } });
    EXPECT_EQ (soundOf (*synth, 5), original);
    EXPECT_EQ (activeVoices (*synth, 5), 0);

    synth->parameters.pit[4] = -3;
    EXPECT_EQ (soundOf (*synth, 5), original) << "changing the pitch alone rebuilds nothing";

    const auto pandeiro = decode (*MultiOutSynth::findSampleForKey ("Pand2"));
    const auto firstHit = renderFullHit (*synth, 5, 8192);
    auto* rebuilt = soundOf (*synth, 5);

    EXPECT_NE (rebuilt, original);
    EXPECT_EQ (synth->appliedPitch[4], -3);
    EXPECT_LT (relativeErrorAgainstSample (firstHit, pandeiro, std::pow (2.0, -3.0 / 12.0), centredDefaultGain), 1.0e-4)
        << "the first note already sounds at the new pitch";

    render (*synth, 2048, { { 0, noteOn (43, 100) } });
    EXPECT_EQ (soundOf (*synth, 5), rebuilt) << "no second rebuild";
}

TEST (EngineSound, APitchChangedThroughItsParameterOrARestoreIsBuiltBeforeAnyBlock)
{
    // Through the parameter (the editor's knob, the wrapper) or a restored
    // state, the new sound is built where the change happens; the next note
    // plays it, and no block builds it again.
    struct Case
    {
        const char* how;
        std::function<void (MultiOutSynth&)> changePitchOfTrack5ToMinus3;
    };

    const auto pitchedState = stateMadeBy ([] (MultiOutSynth& source)
                                           { setParameter (source, "pitch5", -3.0f); });

    const Case cases[] = {
        { "parameter", [] (MultiOutSynth& synth)
          { setParameter (synth, "pitch5", -3.0f); } },
        { "restore", [&] (MultiOutSynth& synth)
          { restore (synth, pitchedState); } },
    };

    const auto pandeiro = decode (*MultiOutSynth::findSampleForKey ("Pand2"));

    for (const auto& c : cases)
    {
        auto synth = makeProcessor();
        auto* original = soundOf (*synth, 5);

        c.changePitchOfTrack5ToMinus3 (*synth);
        auto* built = soundOf (*synth, 5);

        EXPECT_NE (built, original) << c.how;
        EXPECT_EQ (synth->parameters.pit[4], -3) << c.how;
        EXPECT_EQ (synth->appliedPitch[4], -3) << c.how;

        const auto hit = renderFullHit (*synth, 5, 8192);
        EXPECT_EQ (soundOf (*synth, 5), built) << c.how << ": the note built nothing";
        EXPECT_LT (relativeErrorAgainstSample (hit, pandeiro, std::pow (2.0, -3.0 / 12.0), centredDefaultGain), 1.0e-4) << c.how;
    }
}

TEST (EngineSound, AFourthHitTakesOverOneOfThreeVoices)
{
    auto synth = makeProcessor();
    auto& surdo = synth->synths[0];

    // Three hits 1000 samples apart: the first two are still in their 0.1 s
    // release when the fourth comes.
    render (*synth, 3000, { { 0, noteOn (36, 100) }, { 1000, noteOn (36, 100) }, { 2000, noteOn (36, 100) } });
    ASSERT_EQ (activeVoices (*synth, 1), 3);

    juce::SynthesiserVoice* voices[3] = { surdo.getVoice (0), surdo.getVoice (1), surdo.getVoice (2) };
    std::sort (std::begin (voices), std::end (voices), [] (auto* a, auto* b)
               { return a->wasStartedBefore (*b); });
    auto* oldest = voices[0];

    render (*synth, 512, { { 0, noteOn (36, 100) } });

    // The oldest voice now carries the newest hit; the other two go on.
    EXPECT_EQ (activeVoices (*synth, 1), 3);
    EXPECT_EQ (oldest->getCurrentlyPlayingNote(), 36);
    EXPECT_TRUE (voices[1]->wasStartedBefore (*oldest));
    EXPECT_TRUE (voices[2]->wasStartedBefore (*oldest));
    EXPECT_TRUE (voices[1]->isVoiceActive());
    EXPECT_TRUE (voices[2]->isVoiceActive());
}

namespace
{
/** A track's sampler on its own, with its three voices and a sound that
    answers every note, so that different notes can compete for the voices.
*/
class TrackWithEveryNote
{
public:
    TrackWithEveryNote()
    {
        track.setCurrentPlaybackSampleRate (defaultRate);

        for (int voice = 0; voice < 3; ++voice)
            track.addVoice (new juce::SamplerVoice());

        juce::BigInteger everyNote;
        everyNote.setRange (0, 128, true);
        const auto reader = wavReader (sine->sample);
        track.handOver (new juce::SamplerSound ("Every note", *reader, everyNote, 60, 0.01, 0.1, 10.0));
        track.installHandedOverSound (retired);
    }

    /** Renders a short block that starts with these events, in this order. */
    void play (const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;

        for (const auto& message : messages)
            midi.addEvent (message, 0);

        block.clear();
        track.renderNextBlock (block, midi, 0, block.getNumSamples());
    }

    juce::SynthesiserVoice* voicePlaying (int note)
    {
        for (int voice = 0; voice < track.getNumVoices(); ++voice)
            if (track.getVoice (voice)->getCurrentlyPlayingNote() == note)
                return track.getVoice (voice);

        return nullptr;
    }

private:
    std::unique_ptr<GeneratedWav> sine = makeSineWav (220.0, defaultRate, 2.0, 0.5f);
    RetiredSounds retired;
    TrackSynthesiser track;
    juce::AudioBuffer<float> block { 2, 64 };
};
} // namespace

TEST (EngineSound, AFourthNoteTakesAReleasedVoiceFirstAndSparesTheLowestAndHighestHeldNotes)
{
    // Three voices sound three notes when a fourth comes: the voice taken
    // over is the one a listener misses least. Notes are held unless released.
    const struct
    {
        const char* name;
        std::vector<int> played;   // in this order
        std::vector<int> released; // then these, in this order
        int fourth;
        int taken; // the note whose voice plays the fourth
    } rows[] = {
        { "the middle held note, though another is older", { 40, 80, 60 }, {}, 70, 60 },
        { "a released note, though the held ones are older", { 60, 80, 40 }, { 40 }, 70, 40 },
        { "the older of two released notes, sparing the one held", { 40, 60, 80 }, { 80, 60 }, 70, 60 },
        { "the voice of the same note, played again", { 40, 60, 80 }, {}, 60, 60 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TrackWithEveryNote track;

        for (const auto note : row.played)
            track.play ({ noteOn (note, 100) });

        for (const auto note : row.released)
            track.play ({ noteOff (note) });

        auto* taken = track.voicePlaying (row.taken);
        ASSERT_NE (taken, nullptr);

        track.play ({ noteOn (row.fourth, 100) });

        EXPECT_EQ (taken->getCurrentlyPlayingNote(), row.fourth);

        for (const auto note : row.played)
            if (note != row.taken)
                EXPECT_NE (track.voicePlaying (note), nullptr) << "note " << note << " was cut";
    }
}
