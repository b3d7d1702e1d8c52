#include "SampleSynthesis.h"
#include "SynthesisKit.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace samples
{
using namespace synthesis;

//==============================================================================
// What an instrument hands to the finishing stage: its channels at full
// resolution. Every instrument dies away by itself to 40 dB under its peak
// before the last 10 ms, which the finishing stage fades to exactly zero only
// to guard against a click.
struct Voice
{
    std::vector<Signal> channels;
};

namespace
{

constexpr double endFadeSeconds = 0.010;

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
Voice stereo (const Signal& mid, const Signal& side)
{
    Voice v;
    v.channels = { mid, mid };

    for (size_t i = 0; i < mid.size(); ++i)
    {
        v.channels[0][i] += side[i];
        v.channels[1][i] -= side[i];
    }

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
// times after the stroke, each time a little less hard (by a factor between
// keepLeast and keepMost). Each pair rings at a handful of inharmonic modes,
// re-excited by every collision.
Signal jingles (int length, double rate, Random& random, int pairs, double rattleSeconds, double collisionsPerPair, double keepLeast = 0.5, double keepMost = 0.8)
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
            strength *= random.range (keepLeast, keepMost);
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

// A deep surdo struck with a felt mallet and muted by the player's hand as
// the note dies. The boom sinks from a sharper start as the head relaxes; the
// membrane's upper modes and the answering second head ring a little above
// it; the felt gives a soft, short thud. The muting hand makes the decay
// quicken towards the end, so the note is gone before the file ends.
Voice surdo (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x5D0);
    Signal body ((size_t) n, 0.0);

    const Glide glide { 0.15, 0.045 };
    addTone (
        body, rate, [&] (double t)
        { return 57.0 * glide.factor (t); },
        [] (double t, double phase)
        { return rise (t, 0.002) * decay (t, 0.48) * std::sin (phase); });

    // Heard close to where the mallet lands, the modes all swing off together.
    const std::vector<Mode> membrane { { 1.47, 0.20, 0.20 }, { 1.78, 0.88, 0.105 }, { 2.16, 0.92, 0.10 }, { 2.55, 1.0, 0.095 }, { 2.95, 1.08, 0.09 }, { 3.40, 1.06, 0.085 } };
    addModes (body, rate, 57.0, membrane, { 0.03, 0.045 }, 0.002, random, true);

    // The head's many higher modes, each faint, take a few milliseconds to
    // gather as the motion spreads out from under the felt: the attack stays
    // soft while they give the drum its body in the low mids.
    std::vector<Mode> upper;

    for (int m = 0; m < 40; ++m)
    {
        const auto ratio = 6.0 + (34.0 - 6.0) * std::pow (random.uniform(), 1.3);
        upper.push_back ({ ratio, 0.5 * random.range (0.5, 1.0) / std::sqrt (ratio / 4.0), 0.10 * random.range (0.6, 1.0) * std::pow (6.0 / ratio, 0.3) });
    }

    addModes (body, rate, 57.0, upper, { 0.03, 0.045 }, 0.008, random, true);

    // The felt mallet: a soft thud whose energy lies from the low mids to about 1.5 kHz.
    auto thud = filtered (filtered (filtered (noiseBurst (n, rate, 0.0015, 0.012, random), Biquad::lowPass (rate, 700.0, 0.7)), Biquad::lowPass (rate, 700.0, 0.7)), Biquad::highPass (rate, 120.0, 0.7));
    normalise (thud, 1.0);
    mixInto (body, thud, 0.25);

    // The player's hand comes down on the head as the note fades.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] *= 1.0 - smoothStep (((double) i / rate - 0.41) / 0.30);

    normalise (body, 1.0);

    // While the felt is on the skin it drives the head in further than the
    // head will swing by itself afterwards: the deepest excursion of the hit,
    // over in the 6 ms the mallet stays on.
    constexpr double contactSeconds = 0.0058;

    for (size_t i = 0; i < body.size() && (double) i / rate < contactSeconds; ++i)
        body[i] += 0.6 * std::sin (pi * (double) i / rate / contactSeconds);

    auto room = roomTail (body, rate, 0.45, 0.10, 0x5D1);
    auto side = filtered (noiseBurst (n, rate, 0.0015, 0.012, random), Biquad::bandPass (rate, 900.0, 0.6));
    normalise (side, 0.08);

    for (size_t i = 0; i < side.size(); ++i)
        side[i] += 0.5 * (room[0][i] - room[1][i]);

    for (size_t i = 0; i < body.size(); ++i)
        body[i] += 0.5 * (room[0][i] + room[1][i]);

    return stereo (body, side);
}

// A kick drum: a felt beater on a loosely tuned head. The head's pitch sinks
// only a little after the stroke, and its first, widest swings lose their
// excess within a few tens of milliseconds before the note settles into its
// own decay; the shell and the resonant head add a few short modes above it,
// and the beater a dull click.
Voice bassDrum (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xBD);
    Signal body ((size_t) n, 0.0);

    const Glide glide { 0.25, 0.018 };
    addTone (
        body, rate, [&] (double t)
        { return 55.0 * glide.factor (t); },
        [] (double t, double phase)
        { return rise (t, 0.0006) * (0.75 * decay (t, 0.095) + 0.25 * decay (t, 0.025)) * std::sin (phase); });

    addModes (body, rate, 55.0, { { 1.59, 0.40, 0.040 }, { 2.14, 0.32, 0.030 }, { 2.65, 0.24, 0.022 }, { 3.16, 0.16, 0.016 } }, glide, 0.0006, random);

    // The beater: a dull click on the head and a knock.
    mixInto (body, filtered (noiseBurst (n, rate, 0.00005, 0.0025, random), Biquad::bandPass (rate, 2500.0, 0.8)), 0.8);
    addModes (body, rate, 1.0, { { 900.0, 0.3, 0.006 } }, {}, 0.0003, random);

    return { { body } };
}

// A small, very tight head struck near the rim with a bundle of nylon rods
// and held against the player's fingers. The rods land one after another over
// about 9 ms, so the crack lasts long enough to be heard through the sampler's
// attack; the strike near the rim sets many head modes ringing together for a
// tenth of a second before the fingers behind the head choke them.
Voice tamborim (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x7A3B);

    Signal rods ((size_t) n, 0.0);
    const auto rodsSpreadSeconds = 0.009;
    const auto crackGain = 3.0;
    const auto chokeSeconds = 0.11;
    const auto drive = 2.3;

    for (int r = 0; r < 30; ++r)
    {
        const auto start = (size_t) (random.range (0.0005, rodsSpreadSeconds) * rate);
        const auto strength = random.range (0.6, 1.0);

        for (size_t i = start; i < std::min ((size_t) n, start + (size_t) (0.008 * rate)); ++i)
            rods[i] += strength * random.bipolar() * decay ((double) (i - start) / rate, 0.0015);
    }

    Signal body ((size_t) n, 0.0);
    const std::vector<Mode> head { { 1.0, 1.0, 0.075 }, { 1.594, 0.85, 0.060 }, { 2.136, 0.75, 0.050 }, { 2.296, 0.70, 0.045 }, { 2.653, 0.55, 0.040 }, { 2.918, 0.30, 0.035 }, { 3.156, 0.25, 0.030 }, { 3.501, 0.20, 0.025 } };
    addModes (body, rate, 560.0, head, { 0.03, 0.006 }, 0.0002, random);

    // The rods' chatter is dense: its peaks stand little above its body.
    // Clipping and band-limiting again, a few times over, keeps the band and
    // flattens the peaks.
    auto band = [rate] (const Signal& s)
    { return filtered (filtered (s, Biquad::highPass (rate, 2000.0, 0.7)), Biquad::lowPass (rate, 6500.0, 0.7)); };
    auto crack = band (rods);

    for (int pass = 0; pass < 3; ++pass)
    {
        normalise (crack, 1.0);
        saturate (crack, 3.0);
        crack = band (crack);
    }

    normalise (crack, 1.0);
    mixInto (body, crack, crackGain);

    // The head is stretched so tight that its widest swings are held back:
    // the loudest moments flatten, and the ring stands close under them.
    normalise (body, 1.0);
    saturate (body, drive);

    for (size_t i = 0; i < body.size(); ++i)
        body[i] *= 1.0 - smoothStep (((double) i / rate - chokeSeconds) / 0.08);

    return { { body } };
}

Voice pandeiro (const SampleRecipe& entry, bool slapped)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (slapped ? 0x9A2 : 0x9A1);
    Signal body ((size_t) n, 0.0);

    if (! slapped)
    {
        // Open thumb stroke near the rim: the skin sounds its low tone and is
        // soon still, while the loosened jingles go on rattling against each
        // other for most of the note.
        addModes (body, rate, 186.0, { { 1.0, 1.0, 0.030 }, { 1.59, 0.45, 0.021 }, { 2.14, 0.30, 0.0165 }, { 2.30, 0.25, 0.015 }, { 2.65, 0.15, 0.012 }, { 2.92, 0.10, 0.0105 } }, { 0.08, 0.015 }, 0.0012, random);
        mixInto (body, filtered (noiseBurst (n, rate, 0.0006, 0.004, random), Biquad::lowPass (rate, 1500.0, 0.7)), 0.9);
        normalise (body, 1.0);
        auto rattle = jingles (n, rate, random, 5, 0.13, 9.0, 0.85, 0.98);

        // Once they stop colliding, the discs settle against each other and are quiet.
        for (size_t i = 0; i < rattle.size(); ++i)
            rattle[i] *= 1.0 - smoothStep (((double) i / rate - 0.145) / 0.025);

        normalise (rattle, 1.0);
        mixInto (body, rattle, 0.8);
        return { { body } };
    }

    // Slap: the flat hand damps the skin; a dry crack and busy jingles remain.
    const auto slapDrive = 1.8;
    addModes (body, rate, 330.0, { { 1.0, 0.55, 0.028 }, { 1.59, 0.30, 0.018 }, { 2.14, 0.22, 0.014 }, { 2.30, 0.18, 0.012 } }, { 0.05, 0.01 }, 0.0003, random);
    auto crack = filtered (noiseBurst (n, rate, 0.00008, 0.005, random), Biquad::bandPass (rate, 1600.0, 0.6));
    mixInto (body, crack, 4.0);
    mixInto (body, filtered (noiseBurst (n, rate, 0.00004, 0.002, random), Biquad::highPass (rate, 3000.0, 0.7)), 1.0);
    normalise (body, 1.0);
    auto rattle = jingles (n, rate, random, 5, 0.23, 7.0, 0.6, 0.82);
    normalise (rattle, 1.0);
    mixInto (body, rattle, 0.85);

    // A slap is played hard: the frame gives under the hand, and the jingles
    // are held against their pins, so no single moment stands far out.
    normalise (body, 1.0);
    saturate (body, slapDrive);
    return { { body } };
}

Voice shaker (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x5A4E);
    Signal grains ((size_t) n, 0.0);

    // One forward shake: the seeds slide, pile into the end wall (the
    // accent, early in the file so that it lands right after the sampler's
    // attack) and settle. Every collision makes a short tick of noise.
    auto density = [] (double t)
    {
        const auto swing = t < 0.016 ? std::exp (-std::pow ((t - 0.016) / 0.014, 2.0)) : decay (t - 0.016, 0.050);
        const auto wall = t < 0.021 ? 0.0 : 2.5 * decay (t - 0.021, 0.012);
        return (swing + wall) * (1.0 - smoothStep ((t - 0.15) / 0.05));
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
    return { { body } };
}

// A friction drum's note. A wet cloth pulls along the stick fixed to the
// head's centre, and the head answers each stick-slip stroke mostly at its
// fundamental: the voice is nearly a sine with a little second and third
// harmonic. The first grab of the cloth sets the head speaking at once; the
// pull then swells to its strongest and holds, sagging a little. Every stroke
// of the cloth swells and sags the level (the flutter), and a hand never
// strokes twice alike: each stroke takes its own time and grips its own
// depth. The finger pressing the head from outside bends the pitch up and
// lets it sink. When the hand lets go, the strokes die out over a few tens of
// milliseconds rather than at once, and the head rings down by itself.
struct CuicaNote
{
    double startHz, topHz, endHz; // the pitch slides up to its top, then sinks
    double topSeconds;            // when the pitch is highest
    double firstGrab;             // the level of the first grab, against the full pull
    double peakSeconds;           // when the second grab, the strongest pull, comes
    double sagDb;                 // how far the held pull sags over 0.2 s
    double letGoSeconds;          // when the hand lets go
    double ringDbPerSecond;       // how fast the head rings down once the cloth is off
    double strokeSeconds;         // the time between strokes of the cloth, on average
    double grabDb;                // how far the level dips between strokes, on average
    std::uint64_t seed;
};

// One stroke of the cloth: when it grips, and how far the level sinks
// before the next.
struct ClothStroke
{
    double seconds, dipDb;
};

// The strokes of one note. The first grab lands as the sampler's attack
// ends, so the note speaks on the beat; the pull is strongest at the next.
// The hand lets go just after the cloth has slipped for the last time, while
// the head still swings nearly as wide as the stroke left it. The strokes in
// between come as they come; those after the let-go are the ones the fading
// grip still half makes.
std::vector<ClothStroke> clothStrokes (const CuicaNote& note, double length, Random& random)
{
    constexpr double firstStroke = 0.010, lastSlipBeforeLetGo = 0.012;
    auto stroke = [&note, &random] (double seconds)
    { return ClothStroke { seconds, note.grabDb * random.range (0.6, 1.35) }; };

    std::vector<ClothStroke> strokes { stroke (firstStroke) };
    const auto lastSlip = note.letGoSeconds - lastSlipBeforeLetGo;
    const auto held = std::max (1, (int) std::lround ((lastSlip - note.peakSeconds) / note.strokeSeconds));
    std::vector<double> gaps;

    for (int k = 0; k < held; ++k)
        gaps.push_back (random.range (0.6, 1.45));

    const auto stretch = (lastSlip - note.peakSeconds) / std::accumulate (gaps.begin(), gaps.end(), 0.0);
    auto t = note.peakSeconds;

    for (auto gap : gaps)
    {
        strokes.push_back (stroke (t));
        t += gap * stretch;
    }

    for (; t < length + note.strokeSeconds; t += note.strokeSeconds * random.range (0.6, 1.45))
        strokes.push_back (stroke (t));

    return strokes;
}

Voice cuica (const SampleRecipe& entry, const CuicaNote& note)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    const auto length = (double) n / rate;
    Random random (note.seed);

    auto pitch = [&note, length] (double t)
    {
        return t < note.topSeconds ? note.startHz + (note.topHz - note.startHz) * smoothStep (t / note.topSeconds)
                                   : note.topHz + (note.endHz - note.topHz) * smoothStep ((t - note.topSeconds) / (length - note.topSeconds));
    };

    const auto strokes = clothStrokes (note, length, random);
    const auto firstStroke = strokes[0].seconds, peakSeconds = strokes[1].seconds;

    // The stroke that holds moment t, and where in it the note stands: 0 as
    // the cloth grips, 1 at the next grip.
    struct Moment
    {
        const ClothStroke& stroke;
        double phase;
    };

    auto momentAt = [&strokes] (double t)
    {
        size_t k = 0;

        while (k + 2 < strokes.size() && strokes[k + 1].seconds <= t)
            ++k;

        const auto from = strokes[k].seconds, to = strokes[k + 1].seconds;
        return Moment { strokes[k], std::clamp ((t - from) / (to - from), 0.0, 1.0) };
    };

    // Each grip swells the level and it sags until the next; the swell is
    // broad, the cloth taking hold over much of the stroke.
    auto flutterDb = [&] (double t)
    {
        if (t < firstStroke)
            return 0.0;

        const auto moment = momentAt (t);
        return moment.stroke.dipDb * (1.0 - std::pow (0.5 + 0.5 * std::cos (twoPi * moment.phase), 2.0));
    };

    // Once the hand lets go the strokes fade out, the level settling where
    // the last one left it.
    constexpr double strokesFadeSeconds = 0.030;
    auto cloth = [&note] (double t)
    { return 1.0 - smoothStep ((t - note.letGoSeconds) / strokesFadeSeconds); };

    const auto flutterAtLetGo = flutterDb (note.letGoSeconds);

    // The head's own decay takes over smoothly from the pull.
    constexpr double ringOnsetSeconds = 0.020;
    auto ringDb = [&note] (double t)
    {
        const auto since = t - note.letGoSeconds;
        return note.ringDbPerSecond * (since <= 0.0 ? 0.0 : (since < ringOnsetSeconds ? since * since / (2.0 * ringOnsetSeconds) : since - 0.5 * ringOnsetSeconds));
    };

    auto level = [&] (double t)
    {
        const auto onset = rise (t, 0.0015);
        const auto swell = note.firstGrab + (1.0 - note.firstGrab) * smoothStep ((t - firstStroke) / (peakSeconds - firstStroke));
        const auto sagDb = note.sagDb * std::max (0.0, std::min (t, note.letGoSeconds) - peakSeconds) / 0.2;
        const auto held = cloth (t);
        const auto dipDb = held * flutterDb (t) + (1.0 - held) * flutterAtLetGo;
        return onset * swell * std::pow (10.0, -(sagDb + dipDb + ringDb (t)) / 20.0);
    };

    Signal wander = filtered (filtered (whiteNoise (n, random), Biquad::lowPass (rate, 20.0, 0.7)), Biquad::lowPass (rate, 20.0, 0.7));
    normalise (wander, 1.0);

    Signal body ((size_t) n, 0.0);
    double phase = random.uniform() * twoPi;

    for (size_t i = 0; i < body.size(); ++i)
    {
        const auto t = (double) i / rate;
        const auto a = level (t);
        // The head is pulled a little sharper on each stroke, and the pull never holds perfectly steady.
        const auto pull = t < firstStroke ? 1.0 : std::cos (twoPi * momentAt (t).phase);
        const auto f = pitch (t) * (1.0 + 0.004 * wander[i] + 0.006 * cloth (t) * pull);
        // A harder pull drives the head a little further from a sine. Stick
        // and slip make the motion pulse-like: the harmonics all crest with
        // the fundamental.
        body[i] = a * (std::sin (phase) - 0.25 * (0.6 + 0.4 * a) * std::cos (2.0 * phase) - 0.08 * a * std::sin (3.0 * phase) + 0.03 * a * a * (std::cos (4.0 * phase) + 0.5 * std::sin (5.0 * phase)));
        phase += twoPi * f / rate;

        if (phase > twoPi * 1024.0)
            phase -= twoPi * 1024.0;
    }

    // The cloth's rasp on the stick, kept low and dark, and gone with the cloth.
    auto rasp = filtered (filtered (whiteNoise (n, random), Biquad::bandPass (rate, 900.0, 0.8)), Biquad::lowPass (rate, 1600.0, 0.7));

    for (size_t i = 0; i < body.size(); ++i)
    {
        const auto t = (double) i / rate;
        body[i] += 0.03 * cloth (t) * level (t) * rasp[i];
    }

    return { { body } };
}

// A crash cymbal hit near its edge. The stick's shoulder knocks the edge and
// sets the plate's low modes swinging at once: the hit is loudest within a few
// tens of milliseconds, and dark. Energy then cascades into ever higher modes,
// so the crash opens up over the first 0.1 s; up there the modes lie so close
// and are so strongly coupled that they merge into a wash. Cymbal modes come
// in close pairs, whose slow beating is the shimmer. The low modes spend their
// energy first, and the bright wash carries the long tail.
Voice crash (const SampleRecipe& entry)
{
    constexpr double swingSeconds = 0.06, swingLevel = 1.75, knockLevel = 1.3;
    constexpr double washSeconds = 0.28, washLevel = 0.12, washTailSeconds = 0.7, washTailLevel = 0.5;
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xC5A5);
    Signal body ((size_t) n, 0.0);

    for (int p = 0; p < 220; ++p)
    {
        const auto f = std::exp (std::log (150.0) + random.uniform() * (std::log (16000.0) - std::log (150.0)));
        // Loudest around 1-3 kHz, falling away on both sides.
        const auto tilt = f < 1500.0 ? std::pow (f / 1500.0, 0.8) : std::pow (f / 1500.0, -0.3);
        const auto amp = tilt * random.range (0.4, 1.0);
        // The modes around 2-6 kHz ring longest; below and above they lose
        // their energy sooner.
        const auto octavesFromRing = std::log2 (f / 2500.0);
        const auto tau = (0.12 + 0.55 * std::exp (-octavesFromRing * octavesFromRing / 2.5)) * random.range (0.8, 1.2);
        // How long the cascade takes to reach this mode: the higher, the later.
        const auto bloom = 0.002 + 0.03 * std::min (1.0, f / 4500.0) * random.range (0.7, 1.3);
        const auto split = random.range (0.3, 3.0);
        const auto phaseA = random.uniform() * twoPi, phaseB = random.uniform() * twoPi;

        for (size_t i = 0; i < body.size(); ++i)
        {
            const auto t = (double) i / rate;
            // Raised to the fourth power, the onset stays near nothing for
            // the first moments: the cascade has not reached the mode yet.
            const auto onset = std::pow (rise (t, bloom), 4.0);
            const auto a = amp * onset * decay (t, tau);
            body[i] += a * (std::sin (twoPi * f * t + phaseA) + 0.7 * std::sin (twoPi * (f + split) * t + phaseB));
        }
    }

    normalise (body, 1.0);

    // The low modes the stick sets swinging at once, loud and short-lived.
    Signal swing ((size_t) n, 0.0);

    for (int p = 0; p < 40; ++p)
    {
        const auto f = std::exp (std::log (180.0) + random.uniform() * (std::log (1300.0) - std::log (180.0)));
        const auto amp = random.range (0.5, 1.0);
        const auto tau = swingSeconds * random.range (0.7, 1.3);
        const auto phase = random.uniform() * twoPi;

        for (size_t i = 0; i < swing.size(); ++i)
        {
            const auto t = (double) i / rate;
            swing[i] += amp * rise (t, 0.0008) * decay (t, tau) * std::sin (twoPi * f * t + phase);
        }
    }

    normalise (swing, 1.0);
    mixInto (body, swing, swingLevel);

    // The wash: the high modes too dense to tell apart, gathering as the
    // cascade reaches them. Most of it fades within a few tenths of a second,
    // but the modes keep trading energy with the long ring around 2.5 kHz, so
    // a quieter wash goes on as long as that ring does.
    auto wash = filtered (filtered (filtered (filtered (whiteNoise (n, random), Biquad::highPass (rate, 3500.0, 0.7)), Biquad::highPass (rate, 3500.0, 0.7)), Biquad::lowPass (rate, 8000.0, 0.7)), Biquad::lowPass (rate, 8000.0, 0.7));

    for (size_t i = 0; i < wash.size(); ++i)
    {
        const auto t = (double) i / rate;
        wash[i] *= std::pow (rise (t, 0.025), 2.0) * (decay (t, washSeconds) + washTailLevel * decay (t, washTailSeconds));
    }

    normalise (wash, 1.0);
    mixInto (body, wash, washLevel);

    // The shoulder of the stick meeting the edge: a dull knock that lasts
    // beyond the sampler's attack. It is no louder than the low modes it sets
    // swinging: the attack shaves the first milliseconds off, so a knock
    // standing above them would set the file's peak alone and leave the
    // crash quiet as played.
    auto impact = filtered (filtered (noiseBurst (n, rate, 0.0005, 0.006, random), Biquad::lowPass (rate, 1600.0, 0.7)), Biquad::lowPass (rate, 1600.0, 0.7));
    normalise (impact, knockLevel);
    mixInto (body, impact, 1.0);

    return { { body } };
}

// Two closed hi-hat plates heard from one side: dense inharmonic modes from
// 3 kHz up, and the chatter of the plates against each other. Pressed
// together, the plates rub as they ring: the friction chokes the ring within
// a tenth of a second instead of letting it tail off.
Signal hatPlates (int length, double rate, Random& random)
{
    Signal metal ((size_t) length, 0.0);

    for (int p = 0; p < 120; ++p)
    {
        const auto f = std::exp (std::log (3000.0) + random.uniform() * (std::log (17000.0) - std::log (3000.0)));
        const auto amp = random.range (0.4, 1.0) * (f < 6000.0 ? 0.15 : 1.0);
        const auto phase0 = random.uniform() * twoPi;

        for (size_t i = 0; i < metal.size(); ++i)
            metal[i] += amp * std::sin (twoPi * f * (double) i / rate + phase0);
    }

    normalise (metal, 1.0);

    // The plates chattering against each other: bursts of bright noise.
    auto chatter = filtered (whiteNoise (length, random), Biquad::highPass (rate, 5000.0, 0.7));
    double level = 0.0;
    const auto release = std::exp (-1.0 / (0.0008 * rate));

    for (size_t i = 0; i < chatter.size(); ++i)
    {
        if (random.uniform() < 4000.0 / rate)
            level = std::max (level, random.range (0.3, 1.0));

        level *= release;
        chatter[i] *= level;
    }

    normalise (chatter, 1.0);
    mixInto (metal, chatter, 0.3);

    for (size_t i = 0; i < metal.size(); ++i)
    {
        const auto t = (double) i / rate;
        const auto choke = 1.0 - smoothStep ((t - 0.068) / 0.025);
        metal[i] *= rise (t, 0.0004) * choke * (0.2 * decay (t, 0.008) + 0.8 * decay (t, 0.15));
    }

    return metal;
}

Voice hiHat (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0x44);

    auto mid = hatPlates (n, rate, random);

    // The stick's wooden tip on the top plate, and a few milliseconds later
    // the "chick": the top plate driven onto the bottom one.
    auto stick = filtered (filtered (noiseBurst (n, rate, 0.0002, 0.004, random), Biquad::bandPass (rate, 1100.0, 0.7)), Biquad::highPass (rate, 400.0, 0.7));
    normalise (stick, 1.0);
    mixInto (mid, stick, 0.3);

    auto chick = filtered (filtered (noiseBurst (n, rate, 0.0002, 0.003, random, 0.005), Biquad::bandPass (rate, 1000.0, 0.5)), Biquad::highPass (rate, 500.0, 0.7));
    normalise (chick, 1.0);
    mixInto (mid, chick, 1.4);

    Random sideRandom (0x45);
    auto side = hatPlates (n, rate, sideRandom);

    for (auto& x : side)
        x *= 0.3;

    return stereo (mid, side);
}

// A cone of welded sheet iron, held by its handle and struck near the lip with
// a wooden stick. Every partial rings on after the stick's click, the higher
// ones dying sooner, as the metal spends its energy faster at the top; the
// seam breaks the cone's symmetry, so most partials are pairs of modes a few
// hertz apart whose slow beating is the shimmer of a hand-made bell. The hand
// holding the bell closes on it only as the note ends.
Voice agogo (const SampleRecipe& entry, double fundamental, std::uint64_t seed)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    const auto length = (double) n / rate;

    struct Partial
    {
        double ratio, amplitude;
        bool paired;
    };

    // The main partials, and between them a fainter family of modes that
    // bend the cone another way.
    const std::vector<Partial> partials { { 1.0, 0.40, false },
                                          { 2.03, 0.14, false },
                                          { 2.6, 0.58, true },
                                          { 3.27, 0.86, true },
                                          { 4.1, 0.52, true },
                                          { 4.78, 1.10, false },
                                          { 5.55, 0.16, true },
                                          { 6.35, 0.80, true },
                                          { 7.1, 0.40, true },
                                          { 7.93, 0.75, true },
                                          { 8.75, 0.37, true },
                                          { 9.62, 0.70, true },
                                          { 10.4, 0.33, true },
                                          { 11.3, 0.65, true },
                                          { 12.2, 0.31, true },
                                          { 13.2, 0.58, true } };
    // How long each partial rings: the fundamental longest, then shorter the
    // higher the partial, from about 45 ms at 3.5 kHz to 18 ms near 18 kHz.
    auto decaySeconds = [fundamental] (double ratio)
    { return ratio < 1.1 ? 0.16 : 0.045 * std::pow (fundamental * ratio / 3500.0, -0.45); };
    // Right under the stick the metal swings hardest; within a few
    // milliseconds that motion spreads round the cone, and what is left rings.
    const auto prompt = 0.35;
    const auto clickOverRing = 7.0;
    // The stick stays on the metal for a fraction of a millisecond, too long
    // to set the highest partials going at full strength.
    const auto contactHz = 10000.0;

    Random random (seed);
    Signal mid ((size_t) n, 0.0), side ((size_t) n, 0.0);

    for (const auto& p : partials)
    {
        const auto freq = fundamental * p.ratio;
        const auto split = random.range (4.0, 14.0);
        // Each partial radiates a little differently to the two sides; the
        // upper ones, radiated from all round the cone, arrive in scattered phases.
        const auto lean = random.range (-0.25, 0.25);
        const auto phase0 = p.ratio < 1.1 ? 0.0 : random.uniform() * twoPi;

        if (freq + split >= 0.45 * rate)
            continue;

        const auto amplitude = p.amplitude / (1.0 + std::pow (freq / contactHz, 2.0));
        const auto tau = decaySeconds (p.ratio);

        for (size_t i = 0; i < mid.size(); ++i)
        {
            const auto t = (double) i / rate;
            auto ring = std::sin (twoPi * freq * t + phase0);

            if (p.paired)
                ring += 0.7 * std::sin (twoPi * (freq + split) * t + phase0);

            const auto v = amplitude * rise (t, 0.0008) * (p.ratio < 1.1 ? decay (t, tau) : prompt * decay (t, 0.006) + (1.0 - prompt) * decay (t, tau)) * ring;
            mid[i] += v;
            side[i] += lean * v;
        }
    }

    // The hand closes on the bell in the last 50 ms: the ring falls by 35 dB within 35 ms.
    for (size_t i = 0; i < mid.size(); ++i)
    {
        const auto held = 1.0 - (1.0 - std::pow (10.0, -35.0 / 20.0)) * smoothStep (((double) i / rate - (length - 0.050)) / 0.035);
        mid[i] *= held;
        side[i] *= held;
    }

    // The wooden stick's click on the metal, over within a millisecond and
    // louder than any moment of the ring. Its strength is set against the
    // ring's energy rather than its peak, which depends on how the partials'
    // phases happen to line up: so the click is the file's peak and the ring
    // always sits the same distance under it.
    auto click = filtered (noiseBurst (n, rate, 0.0002, 0.0006, random), Biquad::bandPass (rate, 5000.0, 0.8));
    double ringEnergy = 0.0;
    const auto ringFrames = (size_t) (0.050 * rate);

    for (size_t i = 0; i < ringFrames; ++i)
        ringEnergy += mid[i] * mid[i];

    normalise (click, clickOverRing * std::sqrt (ringEnergy / (double) ringFrames));
    mixInto (mid, click, 1.0);

    return stereo (mid, side);
}

// A cajón's bass stroke: the palm on the middle of the front plate. The air
// in the box answers with a short low thump, the plywood with a handful of
// woody modes, the palm with a slap, and the snare wires behind the plate
// buzz for as long as it moves.
Voice cajon (const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto n = entry.frames;
    Random random (0xCA7);
    Signal body ((size_t) n, 0.0);

    // The thump is over in a few tens of milliseconds; the air in the box
    // keeps a faint ring of its own for a while after.
    addTone (
        body, rate, [] (double t)
        { return 82.0 * (1.0 + 0.12 * decay (t, 0.015)); },
        [] (double t, double phase)
        { return rise (t, 0.001) * (0.95 * decay (t, 0.024) + 0.05 * decay (t, 0.11)) * std::sin (phase); });
    addModes (body, rate, 1.0, { { 185.0, 0.0875, 0.060 }, { 290.0, 0.075, 0.045 }, { 455.0, 0.0625, 0.036 }, { 690.0, 0.045, 0.027 }, { 1010.0, 0.03, 0.021 }, { 1480.0, 0.02, 0.0165 } }, { 0.02, 0.01 }, 0.0006, random);

    // The slap of the palm: broad, short, its weight in the middle.
    auto slap = filtered (noiseBurst (n, rate, 0.0003, 0.008, random), Biquad::bandPass (rate, 900.0, 0.5));
    normalise (slap, 1.0);
    mixInto (body, slap, 0.5);

    // Snare wires behind the front plate buzz while it moves.
    auto wires = [&] (Random& r)
    {
        auto noise = filtered (filtered (whiteNoise (n, r), Biquad::highPass (rate, 1500.0, 0.7)), Biquad::bandPass (rate, 3500.0, 0.7));
        auto motion = filtered (body, Biquad::lowPass (rate, 400.0, 0.7));

        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] *= std::abs (motion[i]) * decay ((double) i / rate, 0.06);

        normalise (noise, 1.0);
        return noise;
    };

    const auto peak = peakOf (body);
    mixInto (body, wires (random), 0.5 * peak);

    Random sideRandom (0xCA8);
    auto side = wires (sideRandom);

    for (auto& x : side)
        x *= 0.175 * peak;

    normalise (body, 1.0);

    auto room = roomTail (body, rate, 0.22, 0.12, 0xCA9);

    for (size_t i = 0; i < body.size(); ++i)
    {
        side[i] += 0.5 * (room[0][i] - room[1][i]);
        body[i] += 0.5 * (room[0][i] + room[1][i]);
    }

    return stereo (body, side);
}

//==============================================================================
// Common finishing: remove DC, start from silence, end in silence, peak at
// -1 dBFS, round to 16 bits.
std::vector<std::int16_t> finish (Voice voice, const SampleRecipe& entry)
{
    const double rate = entry.sampleRate;
    const auto frames = (size_t) entry.frames;
    const auto fadeIn = (size_t) 12;
    const auto fadeOut = (size_t) std::ceil (endFadeSeconds * rate);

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

// The voices that play an instrument in more than one way.
Voice slappedPandeiro (const SampleRecipe& entry) { return pandeiro (entry, true); }
Voice openPandeiro (const SampleRecipe& entry) { return pandeiro (entry, false); }
Voice lowCuica (const SampleRecipe& entry) { return cuica (entry, { 262.0, 315.0, 285.0, 0.12, 0.55, 0.066, 2.0, 0.188, 340.0, 0.085, 7.2, 0xC12 }); }
Voice highCuica (const SampleRecipe& entry) { return cuica (entry, { 530.0, 630.0, 580.0, 0.14, 0.55, 0.090, 6.0, 0.27, 200.0, 0.085, 10.0, 0xC25 }); }
Voice highAgogo (const SampleRecipe& entry) { return agogo (entry, 1350.0, 19); }
Voice lowAgogo (const SampleRecipe& entry) { return agogo (entry, 1350.0 * std::pow (2.0, -5.0 / 12.0), 100020); }
} // namespace

const std::vector<SampleRecipe>& allSamples()
{
    // Frame counts give the exact file sizes: 44 header bytes, 80 with JUNK.
    static const std::vector<SampleRecipe> sampleTable {
        { "surdo1.wav", 2, 44100, 44100, true, surdo },
        { "bdrum.wav", 1, 44100, 20445, false, bassDrum },
        { "tamborim.wav", 1, 44100, 9759, false, tamborim },
        { "pandeiro1.wav", 1, 44100, 7990, false, openPandeiro },
        { "pandeiro2.wav", 1, 44100, 11944, false, slappedPandeiro },
        { "shaker.wav", 1, 44100, 10247, false, shaker },
        { "cuica1.wav", 1, 44100, 14368, false, lowCuica },
        { "cuica2.wav", 1, 44100, 21577, false, highCuica },
        { "crash.wav", 1, 48000, 153024, false, crash },
        { "hh.wav", 2, 44100, 4524, false, hiHat },
        { "agogo1.wav", 2, 44100, 9009, false, highAgogo },
        { "agogo2.wav", 2, 44100, 9786, false, lowAgogo },
        { "cajon1b.wav", 2, 44100, 44100, true, cajon },
    };

    return sampleTable;
}

std::vector<std::int16_t> render (const SampleRecipe& entry)
{
    // A recipe without a voice gives no sound, which fails the file's check.
    if (entry.voice == nullptr)
        return {};

    return finish (entry.voice (entry), entry);
}
} // namespace samples
