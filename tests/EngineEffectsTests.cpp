/*
 * Checks the per-track effects chain from its outside. The two filter stages are compared with a
 * formula for one biquad stage that is always designed at 44100 Hz and evaluated at the device
 * rate. The reverb switch and the effects switch are checked by rendering the same hit on
 * processors that differ in one setting. A measured gain is the steady amplitude of a sine played
 * through track 1 with the effects switch on, divided by the same with it off.
 */
#include "support/Render.h"
#include "support/Samples.h"

#include <complex>

using namespace support;

namespace
{
/** The magnitude response of one filter stage as the engine designs it:
    Q 1, always designed for 44100 Hz, whatever rate it runs at.
*/
double expectedFilterGain (bool highPass, double cutoff, double frequency, double deviceRate)
{
    // The bilinear pre-warp always uses 44100 rather than deviceRate, so at any other rate the
    // whole response slides along the frequency axis. For a 1000 Hz cutoff, pi * 1000 / 44100 is
    // about 0.0712, and its tangent is about 0.0714.
    const auto warped = std::tan (juce::MathConstants<double>::pi * cutoff / 44100.0);
    // The high-pass and low-pass designs share one set of coefficients, written in k, with only k
    // inverted and the signs of b1 and a1 flipped.
    const auto k = highPass ? warped : 1.0 / warped;
    // The denominator 1 + k + k² is the general 1 + k/Q + k² with Q set to 1.
    const auto c = 1.0 / (1.0 + k + k * k);
    const auto b1 = highPass ? -2.0 * c : 2.0 * c;
    const auto a1 = highPass ? 2.0 * c * (k * k - 1.0) : 2.0 * c * (1.0 - k * k);
    const auto a2 = c * (1.0 - k + k * k);

    // z is e^(-jω) with ω = 2π f / deviceRate, so H(z) is read on the unit circle at the rate the
    // filter actually runs at.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / deviceRate);
    return std::abs ((c + b1 * z + c * z * z) / (1.0 + a1 * z + a2 * z * z));
}

/** Plays a sine on track 1 through the real chain and returns its steady
    amplitude at the output, with or without the filter stage.
*/
double sineAmplitudeThroughTrack (double frequency, double deviceRate, bool highPass, double cutoff, bool filterOn)
{
    // Each call builds a fresh processor, so no filter or voice state carries over from the
    // previous measurement.
    auto synth = makeProcessor (deviceRate, defaultBlockSize);
    const auto sine = makeSineWav (frequency, 44100.0, 1.0, 0.5f);
    synth->sampleData[0] = &sine->sample;
    synth->updateReader1();

    // The chosen stage is switched on and given its cutoff in both renders, so the effects switch
    // is the only difference between the numerator and the denominator.
    synth->parameters.eff[0] = filterOn;
    (highPass ? synth->parameters.isHi[0] : synth->parameters.isNo[0]) = true;
    (highPass ? synth->parameters.high[0] : synth->parameters.notch[0]) = (float) cutoff;

    // The processor renders 0.9 s, and the amplitude is measured from 0.1 s to the end. This
    // leaves out the note's onset and the filter's settling.
    const auto length = (int) (0.9 * deviceRate);
    const auto rendered = render (*synth, length, { { 0, noteOn (36, 127) } });
    return amplitudeAt (rendered, 0, frequency, deviceRate, (int) (0.1 * deviceRate), length);
}

// Dividing by the unfiltered run cancels the sample level, velocity, pan and master level, leaving
// only the stage's gain.
double measuredFilterGain (double frequency, double deviceRate, bool highPass, double cutoff)
{
    return sineAmplitudeThroughTrack (frequency, deviceRate, highPass, cutoff, true)
           / sineAmplitudeThroughTrack (frequency, deviceRate, highPass, cutoff, false);
}

// Only the stages are switched on here; eff is left alone, so each test decides through the
// effects switch.
void enableAllStages (MultiOutSynth& synth, int index)
{
    synth.parameters.isHi[index] = true;
    synth.parameters.high[index] = 2000.0f;
    synth.parameters.isNo[index] = true;
    synth.parameters.notch[index] = 300.0f;
    synth.parameters.isRev[index] = true;
    synth.parameters.rev[index] = 0.3f;
}
} // namespace

//==============================================================================
TEST (EngineEffects, FilterStagesHaveTheirDesignedResponse)
{
    struct Case
    {
        bool highPass;
        double cutoff, frequency, deviceRate;
    };

    // The sine sits at the cutoff, an octave below it and an octave above it, for both stage
    // kinds. The device rate equals the design rate in every case.
    const Case cases[] = {
        { true, 1000.0, 1000.0, 44100.0 },
        { true, 1000.0, 500.0, 44100.0 },
        { true, 1000.0, 2000.0, 44100.0 },
        { true, 4000.0, 4000.0, 44100.0 },
        { false, 1000.0, 1000.0, 44100.0 },
        { false, 1000.0, 500.0, 44100.0 },
        { false, 1000.0, 2000.0, 44100.0 },
        { false, 4000.0, 4000.0, 44100.0 },
    };

    for (const auto& c : cases)
    {
        const auto expected = expectedFilterGain (c.highPass, c.cutoff, c.frequency, c.deviceRate);
        EXPECT_NEAR (measuredFilterGain (c.frequency, c.deviceRate, c.highPass, c.cutoff), expected, 0.005 * expected)
            << (c.highPass ? "high-pass " : "low-pass ") << c.cutoff << " Hz at " << c.frequency << " Hz";
    }

    // Q 1: a sine at the cutoff passes at unity gain, neither -3 dB nor boosted.
    EXPECT_NEAR (expectedFilterGain (true, 1000.0, 1000.0, 44100.0), 1.0, 1.0e-9);
    EXPECT_NEAR (expectedFilterGain (false, 1000.0, 1000.0, 44100.0), 1.0, 1.0e-9);
}

TEST (EngineEffects, On48kAThousandHertzHighPassActsAtAbout1088Hertz)
{
    // 1000 × 48000 / 44100 is about 1088.4 Hz, the frequency at which a stage designed for 44100
    // Hz reaches its unity point when it runs at 48 kHz.
    const auto shiftedCutoff = 1000.0 * 48000.0 / 44100.0;

    EXPECT_NEAR (measuredFilterGain (shiftedCutoff, 48000.0, true, 1000.0), 1.0, 0.005);

    // This is the formula's gain at 1000 Hz with a 48 kHz device, which lies below the shifted
    // cutoff.
    const auto atThousand = expectedFilterGain (true, 1000.0, 1000.0, 48000.0);
    ASSERT_LT (atThousand, 0.95) << "below the shifted cutoff the gain is clearly lower";
    EXPECT_NEAR (measuredFilterGain (1000.0, 48000.0, true, 1000.0), atThousand, 0.005 * atThousand);
}

TEST (EngineEffects, SwitchingTheReverbOffCutsItsTailAndOnResumesIt)
{
    // The tamborim lasts about 0.22 s; past that only the reverb tail sounds.
    const int untilTail = 16384;
    const int pauseLength = 2048;
    const int resumed = 4096;

    // Both passes are run: switching the track's whole effects off, and switching only its reverb
    // off.
    for (const bool viaEffectsSwitch : { false, true })
    {
        // The two processors get identical settings and the same hit, so afterwards they differ
        // only by the pause.
        auto pausedSynth = makeProcessor();
        auto continuous = makeProcessor();

        for (auto* synth : { pausedSynth.get(), continuous.get() })
        {
            synth->parameters.eff[2] = true;
            synth->parameters.isRev[2] = true;
            synth->parameters.rev[2] = 0.3f;
        }

        const std::vector<TimedMessage> hit { { 0, noteOn (40, 127) } };
        const auto tailA = render (*pausedSynth, untilTail, hit);
        const auto tailB = render (*continuous, untilTail, hit);
        // The last 2048 samples fall past the hit's own length, so any level there is reverb tail.
        ASSERT_GT (sumOfMagnitudes (tailA, 0, untilTail - 2048), 0.0) << "the tail rings after the hit";
        // With no voice left, whatever follows the pause can only come from the reverb's stored
        // state.
        ASSERT_EQ (activeVoiceCount (*pausedSynth), 0);

        (viaEffectsSwitch ? pausedSynth->parameters.eff[2] : pausedSynth->parameters.isRev[2]) = false;
        const auto silence = render (*pausedSynth, pauseLength);
        EXPECT_TRUE (isSilent (silence, 0)) << "cut at once";
        EXPECT_TRUE (isSilent (silence, 1)) << "cut at once";

        (viaEffectsSwitch ? pausedSynth->parameters.eff[2] : pausedSynth->parameters.isRev[2]) = true;
        const auto afterPause = render (*pausedSynth, resumed);
        const auto withoutPause = render (*continuous, resumed);

        EXPECT_GT (sumOfMagnitudes (afterPause, 0), 0.0);

        // The paused processor renders its 4096 samples after the pause, while the continuous one
        // renders them straight after the hit. An exact match means the tail was neither advanced
        // nor cleared during the pause.
        EXPECT_TRUE (sameAudio (afterPause, withoutPause)) << "resumes where it stopped";
    }
}

TEST (EngineEffects, TheEffectsSwitchOffDisablesAllThreeStages)
{
    const std::vector<TimedMessage> hit { { 0, noteOn (36, 127) } };

    auto plain = makeProcessor();
    auto stagesOnEffectsOff = makeProcessor();
    auto stagesOnEffectsOn = makeProcessor();
    // All three stages are switched on for track index 0, which note 36 plays, but eff stays off
    // in this processor.
    enableAllStages (*stagesOnEffectsOff, 0);
    enableAllStages (*stagesOnEffectsOn, 0);
    stagesOnEffectsOn->parameters.eff[0] = true;

    const auto expected = render (*plain, 22050, hit);
    const auto disabled = render (*stagesOnEffectsOff, 22050, hit);
    const auto enabled = render (*stagesOnEffectsOn, 22050, hit);

    // With the effects switch off, switched-on stages must give exactly the plain processor's
    // audio.
    EXPECT_TRUE (sameAudio (disabled, expected));

    for (int channel = 0; channel < 2; ++channel)
    {
        // With the switch on, each channel's total level must move by more than 10% of the plain
        // level, which shows the stages really act.
        EXPECT_GT (std::abs (sumOfMagnitudes (enabled, channel) - sumOfMagnitudes (expected, channel)),
                   0.1 * sumOfMagnitudes (expected, channel));
    }
}
