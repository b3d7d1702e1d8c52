#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Building blocks for the percussion synthesis. Everything here is plain
// double arithmetic driven by an explicitly seeded generator, so the same
// build writes the same bytes every time it runs.
namespace synthesis
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

using Signal = std::vector<double>;

//==============================================================================
// splitmix64: tiny, well mixed and fully defined, unlike std:: engines whose
// distributions differ between standard libraries.
class Random
{
public:
    explicit Random (std::uint64_t seed)
        : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
    }

    std::uint64_t next()
    {
        auto z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return 2.0 * uniform() - 1.0; }
    double range (double low, double high) { return low + (high - low) * uniform(); }

    // Sum of four uniforms: bell shaped, bounded, and free of libm calls.
    double roughGaussian() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772; }

private:
    std::uint64_t state;
};

inline Signal whiteNoise (int length, Random& random)
{
    Signal s ((size_t) length);

    for (auto& x : s)
        x = random.bipolar();

    return s;
}

//==============================================================================
// Direct-form-II-transposed biquad with the usual cookbook designs.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    static Biquad fromAnalogue (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }

    static Biquad lowPass (double rate, double freq, double q)
    {
        const auto w = twoPi * freq / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return fromAnalogue ((1.0 - c) * 0.5, 1.0 - c, (1.0 - c) * 0.5, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    static Biquad highPass (double rate, double freq, double q)
    {
        const auto w = twoPi * freq / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return fromAnalogue ((1.0 + c) * 0.5, -(1.0 + c), (1.0 + c) * 0.5, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    // Unity gain at the centre frequency.
    static Biquad bandPass (double rate, double freq, double q)
    {
        const auto w = twoPi * freq / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return fromAnalogue (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    static Biquad peak (double rate, double freq, double q, double gainDb)
    {
        const auto a = std::pow (10.0, gainDb / 40.0);
        const auto w = twoPi * freq / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return fromAnalogue (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
    }

    static Biquad highShelf (double rate, double freq, double gainDb)
    {
        const auto a = std::pow (10.0, gainDb / 40.0);
        const auto w = twoPi * freq / rate, c = std::cos (w), s = std::sin (w);
        const auto alpha = s / 2.0 * std::sqrt (2.0);
        const auto k = 2.0 * std::sqrt (a) * alpha;
        return fromAnalogue (a * ((a + 1.0) + (a - 1.0) * c + k),
                             -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                             a * ((a + 1.0) + (a - 1.0) * c - k),
                             (a + 1.0) - (a - 1.0) * c + k,
                             2.0 * ((a - 1.0) - (a + 1.0) * c),
                             (a + 1.0) - (a - 1.0) * c - k);
    }

    double process (double x)
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void apply (Signal& s)
    {
        for (auto& x : s)
            x = process (x);
    }
};

inline Signal filtered (Signal s, Biquad f)
{
    f.apply (s);
    return s;
}

//==============================================================================
// A two-pole resonator: one ringing mode of a bar, plate or jingle, excited
// by whatever is fed into it. Gain is normalised so a unit impulse gives a
// ring of roughly unit amplitude whatever the decay.
struct Resonator
{
    double c1 = 0.0, c2 = 0.0, gain = 1.0, y1 = 0.0, y2 = 0.0;

    Resonator (double rate, double freq, double decaySeconds)
    {
        const auto r = std::exp (-1.0 / (decaySeconds * rate));
        c1 = 2.0 * r * std::cos (twoPi * freq / rate);
        c2 = -r * r;
        gain = std::sin (twoPi * freq / rate);
    }

    double process (double x)
    {
        const auto y = gain * x + c1 * y1 + c2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

//==============================================================================
// Envelope shapes, all in seconds.
inline double decay (double t, double tau) { return std::exp (-t / tau); }
inline double rise (double t, double tau) { return 1.0 - std::exp (-t / tau); }

inline double smoothStep (double x)
{
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    return x * x * (3.0 - 2.0 * x);
}

//==============================================================================
// A ringing mode whose frequency may glide from above towards its resting
// value, as a struck membrane does while its tension relaxes.
struct Mode
{
    double ratio;
    double amplitude;
    double decaySeconds;
};

struct Glide
{
    double depth = 0.0;   // relative frequency excess at the strike
    double seconds = 1.0; // time constant of the fall back to rest

    double factor (double t) const { return 1.0 + depth * std::exp (-t / seconds); }
};

// Modes heard at the point where they were struck all start from rest and
// swing the same way first (struck = true), which gives the hit its initial
// pulse; heard from elsewhere their phases are scattered.
inline void addModes (Signal& out, double rate, double fundamental, const std::vector<Mode>& modes,
                      Glide glide, double attackSeconds, Random& random, bool struck = false)
{
    for (const auto& mode : modes)
    {
        const auto scattered = random.uniform() * twoPi;
        auto phase = struck ? 0.0 : scattered;

        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto t = (double) i / rate;
            const auto freq = fundamental * mode.ratio * glide.factor (t);

            if (freq >= 0.45 * rate)
                break;

            out[i] += mode.amplitude * rise (t, attackSeconds) * decay (t, mode.decaySeconds) * std::sin (phase);
            phase += twoPi * freq / rate;
        }
    }
}

// Noise shaped by a decaying envelope: the contact noise of a stick, hand or
// mallet, coloured afterwards by the caller's filters.
inline Signal noiseBurst (int length, double rate, double attackSeconds, double decaySeconds, Random& random, double startSeconds = 0.0)
{
    auto s = whiteNoise (length, random);

    for (size_t i = 0; i < s.size(); ++i)
    {
        const auto t = (double) i / rate - startSeconds;
        s[i] *= t < 0.0 ? 0.0 : rise (t, attackSeconds) * decay (t, decaySeconds);
    }

    return s;
}

inline void mixInto (Signal& out, const Signal& in, double gain)
{
    for (size_t i = 0; i < out.size() && i < in.size(); ++i)
        out[i] += gain * in[i];
}

inline void saturate (Signal& s, double drive)
{
    for (auto& x : s)
        x = std::tanh (drive * x) / drive;
}

} // namespace synthesis
