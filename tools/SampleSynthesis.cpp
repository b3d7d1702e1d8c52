#include "SampleSynthesis.h"
#include "SynthesisKit.h"

#include <algorithm>
#include <functional>
#include <string>

namespace samples
{
using namespace synthesis;

namespace
{
//==============================================================================
// What an instrument hands to the finishing stage: its channels at full
// resolution and how long its natural ending should be faded.
struct Voice
{
    std::vector<Signal> channels;
    double fadeOutSeconds = 0.005;
};

double peakOf (const Signal& s)
{
    double peak = 0.0;

    for (auto x : s)
        peak = std::max (peak, std::abs (x));

    return peak;
}

void normalise (Signal& s, double target)
{
    const auto peak = peakOf (s);

    if (peak > 0.0)
        for (auto& x : s)
            x *= target / peak;
}

// Two channels around a mono core: the side signal is added to one channel
// and subtracted from the other, so the mono sum is exactly twice the core.
Voice stereo (const Signal& mid, const Signal& side, double fadeOutSeconds)
{
    Voice v;
    v.channels = { mid, mid };

    for (size_t i = 0; i < mid.size(); ++i)
    {
        v.channels[0][i] += side[i];
        v.channels[1][i] -= side[i];
    }

    v.fadeOutSeconds = fadeOutSeconds;
    return v;
}

// A small room heard in two different places: independent noise impulse
// responses for the two channels. Only the upper range is reverberated, so the
// low end stays centred and tight.
std::vector<Signal> roomTail (const Signal& dry, double rate, double seconds, double gain, std::uint64_t seed)
{
    Random random (seed);
    const auto irLength = (int) (seconds * rate);
    std::vector<Signal> out;

    for (int channel = 0; channel < 2; ++channel)
    {
        Signal ir ((size_t) irLength, 0.0);

        for (int k = 0; k < 10; ++k)
        {
            const auto t = random.range (0.003, 0.035);
            ir[(size_t) (t * rate)] += random.bipolar() * 0.6 * decay (t, seconds / 6.9);
        }

        for (int i = 0; i < irLength; ++i)
        {
            const auto t = (double) i / rate;
            ir[(size_t) i] += random.bipolar() * 0.12 * rise (t, 0.012) * decay (t, seconds / 6.9);
        }

        ir = filtered (ir, Biquad::lowPass (rate, 5000.0, 0.7));

        double energy = 0.0;

        for (auto x : ir)
            energy += x * x;

        for (auto& x : ir)
            x *= gain / std::sqrt (energy);

        Signal wet (dry.size(), 0.0);

        for (size_t n = 0; n < dry.size(); ++n)
        {
            if (std::abs (dry[n]) < 1.0e-6)
                continue;

            const auto end = std::min (dry.size() - n, (size_t) irLength);

            for (size_t k = 0; k < end; ++k)
                wet[n + k] += dry[n] * ir[k];
        }

        wet = filtered (filtered (wet, Biquad::highPass (rate, 220.0, 0.7)), Biquad::highPass (rate, 220.0, 0.7));
        out.push_back (std::move (wet));
    }

    return out;
}

// A phase-continuous oscillator following a frequency curve.
template <typename FrequencyAt, typename Shape>
void addTone (Signal& out, double rate, FrequencyAt frequencyAt, Shape shape, double startPhase = 0.0)
{
    auto phase = startPhase;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = (double) i / rate;
        out[i] += shape (t, phase);
        phase += twoPi * frequencyAt (t) / rate;

        if (phase > twoPi * 1024.0)
            phase -= twoPi * 1024.0;
    }
}

//==============================================================================
// Jingles of a pandeiro: small brass discs that strike each other several
// times after the stroke. Each pair rings at a handful of inharmonic modes,
// re-excited by every collision.
Signal jingles (int length, double rate, Random& random, int pairs, double rattleSeconds, double collisionsPerPair)
{
    Signal out ((size_t) length, 0.0);
    Signal sizzleEnvelope ((size_t) length, 0.0);

    for (int p = 0; p < pairs; ++p)
    {
        Signal excitation ((size_t) length, 0.0);
        auto t = random.range (0.0004, 0.0025);
        auto strength = random.range (0.7, 1.0);
        const auto collisions = (int) std::lround (collisionsPerPair * random.range (0.8, 1.2));

        for (int c = 0; c < collisions && t < rattleSeconds; ++c)
        {
            const auto start = (size_t) (t * rate);

            for (size_t i = start; i < std::min ((size_t) length, start + (size_t) (0.0006 * rate)); ++i)
                excitation[i] += strength * random.bipolar() * decay ((double) (i - start) / rate, 0.00015);

            for (size_t i = start; i < (size_t) length; ++i)
                sizzleEnvelope[i] += strength * decay ((double) (i - start) / rate, 0.006);

            t += random.range (0.006, 0.020) * (1.0 + 0.35 * c);
            strength *= random.range (0.5, 0.8);
        }

        // Two thin discs per pair, each with a dense set of short inharmonic
        // modes: together they make the "chh" rather than a bell-like ring.
        for (int disc = 0; disc < 2; ++disc)
        {
            const auto base = random.range (2600.0, 4200.0);

            for (int m = 0; m < 9; ++m)
            {
                const auto freq = base * (1.0 + 0.62 * m + 0.35 * random.uniform());

                if (freq > 0.45 * rate)
                    continue;

                Resonator resonator (rate, freq, random.range (0.008, 0.022) / (1.0 + 0.12 * m));
                const auto weight = random.range (0.5, 1.0) / (1.0 + 0.15 * m);

                for (size_t i = 0; i < (size_t) length; ++i)
                    out[i] += weight * resonator.process (excitation[i]);
            }
        }
    }

    // The jangle between the rings: broadband metal noise following the hits.
    auto sizzle = filtered (whiteNoise (length, random), Biquad::highPass (rate, 5000.0, 0.7));
    const auto ringPeak = peakOf (out);
    const auto sizzlePeak = peakOf (sizzleEnvelope);

    for (size_t i = 0; i < (size_t) length; ++i)
        out[i] += 0.55 * ringPeak / sizzlePeak * sizzle[i] * sizzleEnvelope[i];

    return filtered (out, Biquad::highPass (rate, 1800.0, 0.7));
}

//==============================================================================
Voice surdo (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x5D0);
    Signal body ((size_t) n, 0.0);

    // The boom: a low fundamental that starts sharp and sinks as the head relaxes.
    const Glide glide { 0.24, 0.055 };
    addTone (
        body, rate, [&] (double t)
        { return 57.0 * glide.factor (t); },
        [] (double t, double phase)
        { return rise (t, 0.0018) * (0.72 * decay (t, 0.20) + 0.28 * decay (t, 0.55)) * std::sin (phase); });

    // The second head answers a little above, then the membrane's upper modes.
    addModes (body, rate, 57.0, { { 1.47, 0.30, 0.25 }, { 1.59, 0.55, 0.16 }, { 2.14, 0.40, 0.11 }, { 2.30, 0.35, 0.10 }, { 2.65, 0.25, 0.08 }, { 2.92, 0.20, 0.07 }, { 3.16, 0.15, 0.06 }, { 3.50, 0.12, 0.05 }, { 4.06, 0.09, 0.045 }, { 4.60, 0.07, 0.04 }, { 5.10, 0.05, 0.035 }, { 5.70, 0.04, 0.03 } }, glide, 0.0018, random);

    // Felt mallet: a soft low thud and a short knock, with a trace of leather click.
    mixInto (body, filtered (noiseBurst (n, rate, 0.0004, 0.009, random), Biquad::lowPass (rate, 1200.0, 0.7)), 3.0);
    addModes (body, rate, 340.0, { { 1.0, 0.45, 0.015 } }, {}, 0.0005, random);
    mixInto (body, filtered (noiseBurst (n, rate, 0.0001, 0.0015, random), Biquad::highPass (rate, 2500.0, 0.7)), 0.5);

    normalise (body, 1.0);
    saturate (body, 2.2);

    auto room = roomTail (body, rate, 0.45, 0.16, 0x5D1);
    auto side = filtered (noiseBurst (n, rate, 0.0004, 0.010, random), Biquad::bandPass (rate, 1200.0, 0.6));

    for (size_t i = 0; i < side.size(); ++i)
        side[i] = 0.6 * side[i] + 0.5 * (room[0][i] - room[1][i]);

    for (size_t i = 0; i < body.size(); ++i)
        body[i] += 0.5 * (room[0][i] + room[1][i]);

    return stereo (body, side, 0.12);
}

Voice bassDrum (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xBD);
    Signal body ((size_t) n, 0.0);

    // A fast pitch drop gives the punch, the settled 50 Hz the weight.
    addTone (
        body, rate, [] (double t)
        { return 50.0 + 115.0 * decay (t, 0.026) + 22.0 * decay (t, 0.11); },
        [] (double t, double phase)
        { return rise (t, 0.0007) * (0.8 * decay (t, 0.12) + 0.2 * decay (t, 0.28)) * std::sin (phase); });

    addModes (body, rate, 50.0, { { 1.62, 0.12, 0.045 }, { 2.3, 0.06, 0.03 }, { 2.6, 0.20, 0.06 } }, { 1.2, 0.03 }, 0.0007, random);

    // Beater click and knock on the head.
    mixInto (body, filtered (noiseBurst (n, rate, 0.00005, 0.0022, random), Biquad::bandPass (rate, 4000.0, 0.9)), 2.5);
    addModes (body, rate, 1400.0, { { 1.0, 0.35, 0.004 } }, {}, 0.0002, random);

    normalise (body, 1.0);
    saturate (body, 2.0);
    return { { body }, 0.04 };
}

Voice tamborim (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x7A3B);
    Signal body ((size_t) n, 0.0);

    // A small, very tight head: high and short.
    addModes (body, rate, 610.0, { { 1.0, 1.0, 0.055 }, { 1.59, 0.55, 0.030 }, { 2.14, 0.40, 0.022 }, { 2.30, 0.32, 0.020 }, { 2.65, 0.24, 0.016 }, { 2.92, 0.18, 0.014 }, { 3.16, 0.14, 0.012 }, { 3.50, 0.10, 0.010 } }, { 0.05, 0.008 }, 0.0002, random);

    // The stick's crack and the metal frame's brief ring.
    auto crack = noiseBurst (n, rate, 0.00005, 0.0035, random);
    crack = filtered (filtered (crack, Biquad::highPass (rate, 1800.0, 0.7)), Biquad::peak (rate, 3500.0, 1.0, 6.0));
    mixInto (body, crack, 2.2);
    mixInto (body, filtered (noiseBurst (n, rate, 0.00003, 0.0012, random), Biquad::highPass (rate, 5000.0, 0.7)), 1.0);
    addModes (body, rate, 2930.0, { { 1.0, 0.05, 0.03 }, { 2.76, 0.03, 0.02 } }, {}, 0.0002, random);

    return { { body }, 0.025 };
}

Voice pandeiro (const SampleRecipe& entry, bool slapped)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (slapped ? 0x9A2 : 0x9A1);
    Signal body ((size_t) n, 0.0);

    if (! slapped)
    {
        // Open thumb stroke near the rim: the skin rings with its low tone.
        addModes (body, rate, 186.0, { { 1.0, 1.0, 0.065 }, { 1.59, 0.45, 0.040 }, { 2.14, 0.30, 0.030 }, { 2.30, 0.25, 0.028 }, { 2.65, 0.15, 0.020 }, { 2.92, 0.10, 0.018 } }, { 0.08, 0.015 }, 0.0012, random);
        mixInto (body, filtered (noiseBurst (n, rate, 0.0006, 0.004, random), Biquad::lowPass (rate, 1500.0, 0.7)), 0.9);
        normalise (body, 1.0);
        auto rattle = jingles (n, rate, random, 5, 0.12, 4.0);
        normalise (rattle, 1.0);
        mixInto (body, rattle, 0.6);
        return { { body }, 0.03 };
    }

    // Slap: the flat hand damps the skin; a dry crack and busy jingles remain.
    addModes (body, rate, 330.0, { { 1.0, 0.55, 0.028 }, { 1.59, 0.30, 0.018 }, { 2.14, 0.22, 0.014 }, { 2.30, 0.18, 0.012 } }, { 0.05, 0.01 }, 0.0003, random);
    auto crack = filtered (noiseBurst (n, rate, 0.00008, 0.005, random), Biquad::bandPass (rate, 1600.0, 0.6));
    mixInto (body, crack, 4.0);
    mixInto (body, filtered (noiseBurst (n, rate, 0.00004, 0.002, random), Biquad::highPass (rate, 3000.0, 0.7)), 1.0);
    normalise (body, 1.0);
    auto rattle = jingles (n, rate, random, 5, 0.21, 7.0);
    normalise (rattle, 1.0);
    mixInto (body, rattle, 0.85);
    return { { body }, 0.04 };
}

Voice shaker (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x5A4E);
    Signal grains ((size_t) n, 0.0);

    // One forward shake: the seeds start sliding, pile into the end wall
    // (the accent) and settle. Every collision makes a short tick of noise.
    auto density = [] (double t)
    {
        const auto swing = t < 0.062 ? std::exp (-std::pow ((t - 0.062) / 0.032, 2.0)) : decay (t - 0.062, 0.040);
        const auto wall = t < 0.068 ? 0.0 : 1.6 * decay (t - 0.068, 0.012);
        return (swing + wall) * (1.0 - smoothStep ((t - 0.16) / 0.04));
    };

    double level = 0.0;
    const auto release = std::exp (-1.0 / (0.0012 * rate));

    for (size_t i = 0; i < grains.size(); ++i)
    {
        const auto t = (double) i / rate;
        const auto d = density (t);

        if (random.uniform() < d * 2600.0 / rate)
            level += random.range (0.2, 1.0) * std::min (1.0, 0.4 + d);

        level *= release;
        grains[i] = level * random.bipolar();
    }

    // The body of the shaker colours the ticks with its resonances.
    Signal body ((size_t) n, 0.0);
    mixInto (body, filtered (grains, Biquad::bandPass (rate, 5200.0, 1.6)), 1.0);
    mixInto (body, filtered (grains, Biquad::bandPass (rate, 8300.0, 2.0)), 0.7);
    mixInto (body, filtered (grains, Biquad::bandPass (rate, 2600.0, 3.0)), 0.25);
    body = filtered (body, Biquad::highPass (rate, 1800.0, 0.7));
    return { { body }, 0.012 };
}

// A friction drum's note: a stick rubbed inside makes a rich buzzing tone
// whose pitch follows the finger pressing the head. The harmonics are summed
// below Nyquist, so the glide never aliases.
Voice cuica (const SampleRecipe& entry, std::function<double (double)> contour, double formant, std::uint64_t seed)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    const auto length = (double) n / rate;
    Random random (seed);
    Signal body ((size_t) n, 0.0);

    // Slow wander of the friction: smoothed noise, a fraction of a percent.
    Signal wander = filtered (filtered (whiteNoise (n, random), Biquad::lowPass (rate, 25.0, 0.7)), Biquad::lowPass (rate, 25.0, 0.7));
    normalise (wander, 1.0);

    auto amplitude = [length] (double t)
    {
        return smoothStep (t / 0.018) * (1.0 - 0.3 * smoothStep (t / (0.6 * length))) * (1.0 - smoothStep ((t - 0.7 * length) / (0.3 * length)));
    };

    double phase = 0.0;

    for (size_t i = 0; i < body.size(); ++i)
    {
        const auto t = (double) i / rate;
        const auto f = contour (t) * (1.0 + 0.006 * wander[i] + 0.003 * std::sin (twoPi * 6.5 * t));
        const auto a = amplitude (t);
        const auto tilt = 1.75 - 0.4 * a; // louder rubbing is brighter
        double sample = 0.0;

        for (int k = 1; k * f < 0.45 * rate; ++k)
        {
            const auto fk = k * f;
            const auto shape = (1.0 + 1.8 * std::exp (-std::pow ((fk - formant) / (0.45 * formant), 2.0))) / (1.0 + std::pow (fk / 4500.0, 4.0));
            sample += std::pow ((double) k, -tilt) * shape * std::sin (k * phase);
        }

        body[i] = a * sample;
        phase += twoPi * f / rate;

        if (phase > twoPi * 1024.0)
            phase -= twoPi * 1024.0;
    }

    // Breath of the rubbing cloth, pulsing with the tone.
    auto breath = filtered (whiteNoise (n, random), Biquad::bandPass (rate, 3000.0, 0.9));
    phase = 0.0;

    for (size_t i = 0; i < body.size(); ++i)
    {
        const auto t = (double) i / rate;
        body[i] += 0.35 * amplitude (t) * breath[i] * (0.6 + 0.4 * std::sin (phase));
        phase += twoPi * contour (t) / rate;
    }

    return { { body }, 0.02 };
}

Voice crash (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xC5A5);
    Signal body ((size_t) n, 0.0);

    // Hundreds of inharmonic plate modes. Energy spreads from the strike into
    // the upper modes over the first tens of milliseconds (the bloom), the
    // highest fade first, and slow beating between neighbours gives shimmer.
    const int partials = 420;

    for (int p = 0; p < partials; ++p)
    {
        const auto f = std::exp (std::log (280.0) + std::pow (random.uniform(), 0.75) * (std::log (17500.0) - std::log (280.0)));
        const auto tilt = f < 3500.0 ? std::pow (f / 3500.0, 0.55) : std::pow (f / 3500.0, -0.55);
        const auto amp = tilt * random.range (0.4, 1.0);
        const auto tau = std::clamp (1.05 * std::pow (f / 1000.0, -0.32), 0.35, 1.8) * random.range (0.75, 1.25);
        const auto bloom = 0.0015 + 0.03 * (f / 17500.0) * random.uniform();
        const auto shimmerDepth = 0.3 * random.uniform();
        const auto shimmerRate = random.range (0.4, 6.0);
        const auto shimmerPhase = random.uniform() * twoPi;
        const auto step = twoPi * f / rate;
        auto phase = random.uniform() * twoPi;

        for (size_t i = 0; i < body.size(); ++i)
        {
            const auto t = (double) i / rate;
            const auto shimmer = 1.0 - shimmerDepth * (0.5 + 0.5 * std::sin (twoPi * shimmerRate * t + shimmerPhase));
            body[i] += amp * rise (t, bloom) * decay (t, tau) * shimmer * std::sin (phase);
            phase += step;
        }
    }

    normalise (body, 1.0);

    // The stick's impact, the bright splash of the first moments and a long sizzle.
    mixInto (body, filtered (noiseBurst (n, rate, 0.0001, 0.012, random), Biquad::highPass (rate, 1000.0, 0.7)), 0.9);
    mixInto (body, filtered (noiseBurst (n, rate, 0.0005, 0.07, random), Biquad::highPass (rate, 3000.0, 0.7)), 0.55);
    mixInto (body, filtered (noiseBurst (n, rate, 0.004, 0.6, random), Biquad::highPass (rate, 7000.0, 0.7)), 0.12);

    return { { body }, 0.5 };
}

// A closed hi-hat in the classic way: six square-ish oscillators at
// inharmonic ratios, summed, then only their top octave kept.
Signal hatCore (int length, double rate, Random& random, double detune)
{
    Signal metal ((size_t) length, 0.0);
    const double frequencies[] = { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };

    for (auto base : frequencies)
    {
        const auto f = base * 1.52 * detune;
        const auto phase0 = random.uniform() * twoPi;

        for (int h = 1; h * f < 0.45 * rate; h += 2)
        {
            const auto step = twoPi * h * f / rate;
            auto phase = phase0 * h;

            for (size_t i = 0; i < metal.size(); ++i)
            {
                metal[i] += std::sin (phase) / h;
                phase += step;
            }
        }
    }

    normalise (metal, 1.0);
    mixInto (metal, whiteNoise (length, random), 0.25);
    metal = filtered (metal, Biquad::bandPass (rate, 8500.0, 0.7));
    metal = filtered (filtered (metal, Biquad::highPass (rate, 6000.0, 0.7)), Biquad::highPass (rate, 6000.0, 0.7));

    for (size_t i = 0; i < metal.size(); ++i)
    {
        const auto t = (double) i / rate;
        metal[i] *= rise (t, 0.0003) * (0.8 * decay (t, 0.014) + 0.2 * decay (t, 0.040));
    }

    return metal;
}

Voice hiHat (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x44);

    auto mid = hatCore (n, rate, random, 1.0);
    // The stick's tick on the top cymbal.
    mixInto (mid, filtered (noiseBurst (n, rate, 0.00003, 0.0008, random), Biquad::highPass (rate, 3000.0, 0.7)), 0.5);

    auto side = hatCore (n, rate, random, 1.004);

    for (auto& x : side)
        x *= 0.3;

    return stereo (mid, side, 0.006);
}

// A conical bell struck with a wooden stick. Its fundamental is split in two
// close modes by the bell's asymmetry: the slow beat between them is what
// makes it sound like metal in a hand rather than a synthesiser.
Voice agogo (const SampleRecipe& entry, double fundamental, std::uint64_t seed)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (seed);

    const std::vector<Mode> shared { { 1.57, 0.10, 0.05 }, { 2.48, 0.42, 0.055 }, { 3.27, 0.16, 0.035 }, { 4.11, 0.22, 0.030 }, { 5.39, 0.10, 0.022 }, { 6.80, 0.05, 0.015 } };
    Signal mid ((size_t) n, 0.0), side ((size_t) n, 0.0);
    addModes (mid, rate, fundamental, shared, {}, 0.0003, random);
    addModes (mid, rate, fundamental, { { 1.0, 0.8, 0.066 }, { 1.0045, 0.45, 0.062 } }, {}, 0.0003, random);

    // The two halves of the split fundamental lean to opposite sides.
    Random sideRandom (seed + 1);
    addModes (side, rate, fundamental, { { 1.0, 0.12, 0.066 }, { 1.0045, -0.12, 0.062 }, { 2.48, 0.06, 0.05 } }, {}, 0.0003, sideRandom);

    auto stick = filtered (noiseBurst (n, rate, 0.00004, 0.0012, random), Biquad::bandPass (rate, 2500.0, 1.2));
    mixInto (mid, stick, 1.4);
    addModes (mid, rate, 900.0, { { 1.0, 0.12, 0.003 } }, {}, 0.0002, random);
    mixInto (side, filtered (noiseBurst (n, rate, 0.00004, 0.0012, sideRandom), Biquad::bandPass (rate, 2500.0, 1.2)), 0.4);

    return stereo (mid, side, 0.04);
}

Voice cajon (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xCA7);
    Signal body ((size_t) n, 0.0);

    // The box's low thump, then the plywood front's short woody modes.
    addTone (
        body, rate, [] (double t)
        { return 82.0 * (1.0 + 0.25 * decay (t, 0.02)); },
        [] (double t, double phase)
        { return rise (t, 0.001) * decay (t, 0.10) * std::sin (phase); });
    addModes (body, rate, 1.0, { { 185.0, 0.35, 0.050 }, { 290.0, 0.30, 0.035 }, { 455.0, 0.25, 0.028 }, { 690.0, 0.18, 0.020 }, { 1010.0, 0.12, 0.015 }, { 1480.0, 0.08, 0.012 } }, { 0.02, 0.01 }, 0.0006, random);

    // The slap of the hand.
    mixInto (body, filtered (noiseBurst (n, rate, 0.0001, 0.004, random), Biquad::bandPass (rate, 1200.0, 0.7)), 2.0);
    mixInto (body, filtered (noiseBurst (n, rate, 0.00005, 0.0015, random), Biquad::highPass (rate, 3000.0, 0.7)), 0.6);

    // Snare wires behind the front plate buzz while it moves.
    auto wires = [&] (Random& r)
    {
        auto noise = filtered (filtered (whiteNoise (n, r), Biquad::highPass (rate, 1800.0, 0.7)), Biquad::bandPass (rate, 4200.0, 0.8));
        auto motion = filtered (body, Biquad::lowPass (rate, 400.0, 0.7));

        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] *= std::abs (motion[i]) * decay ((double) i / rate, 0.09);

        return noise;
    };

    const auto peak = peakOf (body);
    auto wiresMid = wires (random);
    mixInto (body, wiresMid, 1.1 * peak / std::max (1.0e-9, peakOf (wiresMid)) * 0.35);

    Random sideRandom (0xCA8);
    auto side = wires (sideRandom);
    normalise (side, 0.12 * peak);

    normalise (body, 1.0);
    saturate (body, 1.2);

    auto room = roomTail (body, rate, 0.35, 0.12, 0xCA9);

    for (size_t i = 0; i < body.size(); ++i)
    {
        side[i] += 0.5 * (room[0][i] - room[1][i]);
        body[i] += 0.5 * (room[0][i] + room[1][i]);
    }

    return stereo (body, side, 0.10);
}

//==============================================================================
// Common finishing: remove DC, start from silence, end in silence, peak at
// -1 dBFS, round to 16 bits.
std::vector<std::int16_t> finish (Voice voice, const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto frames = (size_t) entry.frames;
    const auto fadeIn = (size_t) 12;
    const auto fadeOut = std::max ((size_t) std::ceil (0.005 * rate), (size_t) (voice.fadeOutSeconds * rate));

    double peak = 0.0;

    for (auto& channel : voice.channels)
    {
        channel.resize (frames, 0.0);
        channel = filtered (channel, Biquad::highPass (rate, 16.0, 0.7071));

        for (size_t i = 0; i < fadeIn; ++i)
            channel[i] *= 0.5 - 0.5 * std::cos (pi * (double) i / (double) fadeIn);

        for (size_t i = 0; i < fadeOut; ++i)
            channel[frames - fadeOut + i] *= 0.5 + 0.5 * std::cos (pi * (double) i / (double) (fadeOut - 1));

        peak = std::max (peak, peakOf (channel));
    }

    const auto scale = std::pow (10.0, -1.0 / 20.0) * 32767.0 / peak;
    std::vector<std::int16_t> interleaved (frames * voice.channels.size());

    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < voice.channels.size(); ++c)
            interleaved[i * voice.channels.size() + c] = (std::int16_t) std::floor (voice.channels[c][i] * scale + 0.5);

    return interleaved;
}

Voice synthesise (const SampleRecipe& entry)
{
    const std::string name (entry.fileName);

    if (name == "surdo1.wav")
        return surdo (entry);
    if (name == "bdrum.wav")
        return bassDrum (entry);
    if (name == "tamborim.wav")
        return tamborim (entry);
    if (name == "pandeiro1.wav")
        return pandeiro (entry, false);
    if (name == "pandeiro2.wav")
        return pandeiro (entry, true);
    if (name == "shaker.wav")
        return shaker (entry);

    if (name == "cuica1.wav")
        return cuica (
            entry, [] (double t)
            { return t < 0.07 ? 300.0 + 170.0 * smoothStep (t / 0.07) : 470.0 - 140.0 * smoothStep ((t - 0.07) / 0.25); },
            1700.0, 0xC1);

    if (name == "cuica2.wav")
        return cuica (
            entry, [] (double t)
            {
                if (t < 0.09)
                    return 560.0 + 320.0 * smoothStep (t / 0.09);
                if (t < 0.24)
                    return 880.0 - 50.0 * smoothStep ((t - 0.09) / 0.15);
                return 830.0 - 150.0 * smoothStep ((t - 0.24) / 0.24); },
            2400.0, 0xC2);

    if (name == "crash.wav")
        return crash (entry);
    if (name == "hh.wav")
        return hiHat (entry);
    if (name == "agogo1.wav")
        return agogo (entry, 932.3, 0xA61);
    if (name == "agogo2.wav")
        return agogo (entry, 830.6, 0xA62);

    return cajon (entry);
}
} // namespace

const std::vector<SampleRecipe>& allSamples()
{
    // Frame counts give the exact file sizes: 44 header bytes, 80 with JUNK.
    static const std::vector<SampleRecipe> sampleTable {
        { "surdo1.wav", 2, 44100, 44100, true },
        { "bdrum.wav", 1, 44100, 20445, false },
        { "tamborim.wav", 1, 44100, 9759, false },
        { "pandeiro1.wav", 1, 44100, 7990, false },
        { "pandeiro2.wav", 1, 44100, 11944, false },
        { "shaker.wav", 1, 44100, 10247, false },
        { "cuica1.wav", 1, 44100, 14368, false },
        { "cuica2.wav", 1, 44100, 21577, false },
        { "crash.wav", 1, 48000, 153024, false },
        { "hh.wav", 2, 44100, 4524, false },
        { "agogo1.wav", 2, 44100, 9009, false },
        { "agogo2.wav", 2, 44100, 9786, false },
        { "cajon1b.wav", 2, 44100, 44100, true },
    };

    return sampleTable;
}

std::vector<std::int16_t> render (const SampleRecipe& entry)
{
    return finish (synthesise (entry), entry);
}
} // namespace samples
