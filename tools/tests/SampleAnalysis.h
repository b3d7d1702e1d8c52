#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numeric>
#include <vector>

/** A small toolbox for judging a percussion hit as a listener hears it:
    envelope, band energies, spectral centroid, partials, flatness, tonality,
    pitch and loudness. Plain C++ on doubles, so a measurement never depends
    on the code it is measuring.
*/
namespace SampleAnalysis
{
using Samples = std::vector<double>;
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;

inline double toDb (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-12)); }
inline double powerToDb (double ratio) { return 10.0 * std::log10 (std::max (ratio, 1.0e-24)); }

inline size_t nextPowerOfTwo (size_t n)
{
    size_t size = 1;

    while (size < n)
        size <<= 1;

    return size;
}

/** In-place radix-2 FFT; the size must be a power of two. */
inline void fft (std::vector<Complex>& a, bool inverse = false)
{
    const auto n = a.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = (inverse ? 2.0 : -2.0) * pi / (double) length;
        const Complex step (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < n; start += length)
        {
            Complex w (1.0, 0.0);

            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[start + k];
                const auto v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }

    if (inverse)
        for (auto& x : a)
            x /= (double) n;
}

inline double hann (size_t i, size_t length)
{
    return length < 2 ? 1.0 : 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (length - 1));
}

//==============================================================================
/** The power spectrum of x[from, to), optionally Hann windowed, zero-padded to
    at least minSize points. Bin k lies at k * binHz.
*/
struct Spectrum
{
    double binHz = 1.0;
    Samples power;

    double frequency (size_t bin) const { return (double) bin * binHz; }
    size_t bin (double hz) const { return std::min (power.size() - 1, (size_t) std::max (0.0, std::round (hz / binHz))); }
};

inline Spectrum spectrumOf (const Samples& x, double rate, size_t from, size_t to, bool windowed, size_t minSize = 0)
{
    to = std::min (to, x.size());
    from = std::min (from, to);
    const auto length = to - from;
    std::vector<Complex> buffer (nextPowerOfTwo (std::max ({ length, minSize, (size_t) 2 })));

    for (size_t i = 0; i < length; ++i)
        buffer[i] = x[from + i] * (windowed ? hann (i, length) : 1.0);

    fft (buffer);

    Spectrum s;
    s.binHz = rate / (double) buffer.size();
    s.power.resize (buffer.size() / 2 + 1);

    for (size_t k = 0; k < s.power.size(); ++k)
        s.power[k] = std::norm (buffer[k]);

    return s;
}

/** The share of the spectrum's energy in [lowHz, highHz). */
inline double bandShare (const Spectrum& s, double lowHz, double highHz)
{
    double band = 0.0, total = 0.0;

    for (size_t k = 1; k < s.power.size(); ++k)
    {
        const auto f = s.frequency (k);
        total += s.power[k];
        band += (f >= lowHz && f < highHz) ? s.power[k] : 0.0;
    }

    return total > 0.0 ? band / total : 0.0;
}

/** Amplitude-weighted mean frequency of a Hann-windowed stretch. */
inline double centroid (const Samples& x, double rate, size_t from, size_t to)
{
    const auto s = spectrumOf (x, rate, from, to, true, 8192);
    double weighted = 0.0, total = 0.0;

    for (size_t k = 1; k < s.power.size(); ++k)
    {
        const auto magnitude = std::sqrt (s.power[k]);
        weighted += magnitude * s.frequency (k);
        total += magnitude;
    }

    return total > 0.0 ? weighted / total : 0.0;
}

/** x with everything outside [lowHz, highHz) removed (an ideal band filter). */
inline Samples bandLimited (const Samples& x, double rate, double lowHz, double highHz)
{
    std::vector<Complex> buffer (nextPowerOfTwo (2 * x.size()));
    std::copy (x.begin(), x.end(), buffer.begin());
    fft (buffer);

    const auto n = buffer.size();

    for (size_t k = 0; k < n; ++k)
    {
        const auto f = (double) std::min (k, n - k) * rate / (double) n;

        if (f < lowHz || f >= highHz)
            buffer[k] = 0.0;
    }

    fft (buffer, true);
    Samples out (x.size());

    for (size_t i = 0; i < out.size(); ++i)
        out[i] = buffer[i].real();

    return out;
}

//==============================================================================
/** The amplitude envelope: the magnitude of the analytic signal, so a low
    tone does not ripple at its own period, smoothed by a centred RMS window.
*/
inline Samples envelope (const Samples& x, double rate, double smoothingSeconds = 0.005)
{
    const auto n = x.size();
    std::vector<Complex> buffer (nextPowerOfTwo (2 * n));
    std::copy (x.begin(), x.end(), buffer.begin());
    fft (buffer);

    const auto size = buffer.size();

    for (size_t k = 1; k < size / 2; ++k)
        buffer[k] *= 2.0;

    for (size_t k = size / 2 + 1; k < size; ++k)
        buffer[k] = 0.0;

    fft (buffer, true);

    std::vector<double> cumulative (n + 1, 0.0);

    for (size_t i = 0; i < n; ++i)
        cumulative[i + 1] = cumulative[i] + std::norm (buffer[i]);

    const auto half = (size_t) std::max (0.0, std::round (0.5 * smoothingSeconds * rate));
    Samples env (n);

    for (size_t i = 0; i < n; ++i)
    {
        const auto from = i >= half ? i - half : 0;
        const auto to = std::min (n, i + half + 1);
        env[i] = std::sqrt ((cumulative[to] - cumulative[from]) / (double) (to - from));
    }

    return env;
}

inline size_t peakIndex (const Samples& env)
{
    return (size_t) std::distance (env.begin(), std::max_element (env.begin(), env.end()));
}

/** The envelope at index i, in dB under its peak. */
inline double levelDb (const Samples& env, size_t i)
{
    return toDb (env[std::min (i, env.size() - 1)] / env[peakIndex (env)]);
}

/** The first index at which the envelope comes within dB of its peak. */
inline size_t firstIndexAbove (const Samples& env, double db)
{
    const auto threshold = env[peakIndex (env)] * std::pow (10.0, db / 20.0);
    return (size_t) std::distance (env.begin(), std::find_if (env.begin(), env.end(), [threshold] (double e)
                                                              { return e >= threshold; }));
}

/** The last index at which the envelope is still within dB of its peak. */
inline size_t lastIndexAbove (const Samples& env, double db)
{
    const auto threshold = env[peakIndex (env)] * std::pow (10.0, db / 20.0);

    for (auto i = env.size(); i-- > 0;)
        if (env[i] >= threshold)
            return i;

    return 0;
}

/** Seconds from the envelope's peak until it has fallen dB under it for good. */
inline double decayTime (const Samples& env, double rate, double db)
{
    return (double) (lastIndexAbove (env, db) - peakIndex (env)) / rate;
}

/** Seconds from the first rise within dB of the peak to the final fall below it. */
inline double timeAbove (const Samples& env, double rate, double db)
{
    return (double) (lastIndexAbove (env, db) - firstIndexAbove (env, db)) / rate;
}

/** The sounding part: from the start until the envelope last lies within 60 dB of its peak. */
inline size_t soundingEnd (const Samples& env) { return lastIndexAbove (env, -60.0) + 1; }

/** Sample peak over the RMS of the sounding part, in dB. */
inline double crestDb (const Samples& x, const Samples& env)
{
    const auto end = std::min (x.size(), soundingEnd (env));
    double peak = 0.0, energy = 0.0;

    for (size_t i = 0; i < end; ++i)
    {
        peak = std::max (peak, std::abs (x[i]));
        energy += x[i] * x[i];
    }

    return toDb (peak / std::sqrt (energy / (double) std::max ((size_t) 1, end)));
}

//==============================================================================
struct Peak
{
    double hz;
    double db; // relative to the spectrum's strongest bin in the searched range
};

/** Local maxima of the magnitude spectrum in [lowHz, highHz) that stand at
    least prominenceDb above the lowest point between them and any higher
    neighbour within the given reach, strongest first. Levels are relative to
    the strongest peak found.
*/
inline std::vector<Peak> spectralPeaks (const Spectrum& s, double lowHz, double highHz, double prominenceDb = 6.0, double reachFraction = 0.06, double minReachHz = 8.0)
{
    std::vector<Peak> peaks;
    const auto first = std::max ((size_t) 1, s.bin (lowHz)), last = std::min (s.power.size() - 2, s.bin (highHz));

    for (auto k = first; k <= last; ++k)
    {
        if (! (s.power[k] > s.power[k - 1] && s.power[k] >= s.power[k + 1]))
            continue;

        const auto reach = (size_t) std::max (1.0, std::max (minReachHz, reachFraction * s.frequency (k)) / s.binHz);
        auto lowestLeft = s.power[k], lowestRight = s.power[k];
        bool dominated = false;

        for (size_t j = 1; j <= reach && j <= k && ! dominated; ++j)
        {
            dominated = s.power[k - j] > s.power[k];
            lowestLeft = std::min (lowestLeft, s.power[k - j]);
        }

        for (size_t j = 1; j <= reach && k + j < s.power.size() && ! dominated; ++j)
        {
            dominated = s.power[k + j] > s.power[k];
            lowestRight = std::min (lowestRight, s.power[k + j]);
        }

        if (dominated || powerToDb (s.power[k] / std::max (lowestLeft, lowestRight)) < prominenceDb)
            continue;

        // Parabolic interpolation on the log spectrum places the peak between bins.
        const auto a = std::log (s.power[k - 1] + 1.0e-30), b = std::log (s.power[k] + 1.0e-30), c = std::log (s.power[k + 1] + 1.0e-30);
        const auto offset = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
        peaks.push_back ({ s.frequency (k) + offset * s.binHz, powerToDb (s.power[k]) });
    }

    std::sort (peaks.begin(), peaks.end(), [] (const Peak& x, const Peak& y)
               { return x.db > y.db; });

    if (! peaks.empty())
    {
        const auto strongest = peaks.front().db;

        for (auto& p : peaks)
            p.db -= strongest;
    }

    return peaks;
}

/** The share of energy that is tone rather than strike, by median filtering
    a spectrogram (2048-point Hann frames every 512 samples): energy that
    persists across 31 frames at one frequency is tone, energy spread across 31
    bins in one frame is strike. Each bin is split by a soft mask.
*/
inline double tonalShare (const Samples& x, double rate, size_t from, size_t to)
{
    constexpr size_t frame = 2048, hop = 512, kernel = 31;
    std::vector<Samples> magnitude;

    for (auto start = from; start < to; start += hop)
    {
        const auto s = spectrumOf (x, rate, start, std::min (to, start + frame), true, frame);
        magnitude.emplace_back (s.power.size());

        for (size_t k = 0; k < s.power.size(); ++k)
            magnitude.back()[k] = std::sqrt (s.power[k]);
    }

    const auto frames = magnitude.size();

    if (frames == 0)
        return 0.0;

    const auto bins = magnitude.front().size();
    std::vector<double> window;

    // Mirrored at the edges, so a note's first frames are judged against its own decay.
    auto mirrored = [] (std::ptrdiff_t i, size_t size)
    {
        const auto n = (std::ptrdiff_t) size;
        while (i < 0 || i >= n)
            i = i < 0 ? -i - 1 : 2 * n - i - 1;
        return (size_t) i;
    };

    auto medianOf = [&window]
    {
        std::nth_element (window.begin(), window.begin() + (std::ptrdiff_t) (window.size() / 2), window.end());
        return window[window.size() / 2];
    };

    double tonal = 0.0, total = 0.0;

    for (size_t f = 0; f < frames; ++f)
    {
        for (size_t k = 1; k < bins; ++k)
        {
            window.clear();

            for (auto j = -(std::ptrdiff_t) (kernel / 2); j <= (std::ptrdiff_t) (kernel / 2); ++j)
                window.push_back (magnitude[mirrored ((std::ptrdiff_t) f + j, frames)][k]);

            const auto steady = medianOf();
            window.clear();

            for (auto j = -(std::ptrdiff_t) (kernel / 2); j <= (std::ptrdiff_t) (kernel / 2); ++j)
                window.push_back (magnitude[f][mirrored ((std::ptrdiff_t) k + j, bins)]);

            const auto struck = medianOf();
            const auto power = magnitude[f][k] * magnitude[f][k];
            const auto mask = steady * steady + struck * struck > 0.0 ? steady * steady / (steady * steady + struck * struck) : 0.5;

            tonal += mask * power;
            total += power;
        }
    }

    return total > 0.0 ? tonal / total : 0.0;
}

/** Wiener entropy averaged over 2048-point Hann frames of [from, to), each
    frame weighted by its energy: near 0 for a few partials, towards 0.56 for
    white noise. Bins from lowHz to highHz.
*/
inline double flatness (const Samples& x, double rate, size_t from, size_t to, double lowHz = 40.0, double highHz = 16000.0)
{
    constexpr size_t frame = 2048, hop = 1024;
    double weighted = 0.0, weights = 0.0;

    for (auto start = from; start + frame <= to; start += hop)
    {
        const auto s = spectrumOf (x, rate, start, start + frame, true);
        double logSum = 0.0, sum = 0.0;
        size_t count = 0;

        for (auto k = s.bin (lowHz); k <= s.bin (highHz); ++k, ++count)
        {
            logSum += std::log (s.power[k] + 1.0e-30);
            sum += s.power[k];
        }

        if (sum <= 0.0)
            continue;

        const auto mean = sum / (double) count;
        weighted += sum * std::exp (logSum / (double) count) / mean;
        weights += sum;
    }

    return weights > 0.0 ? weighted / weights : 0.0;
}

//==============================================================================
/** The frequency of the spectrum's strongest bin in [lowHz, highHz), interpolated between bins. */
inline double strongestFrequency (const Spectrum& s, double lowHz, double highHz)
{
    auto best = s.bin (lowHz);

    for (auto k = s.bin (lowHz); k < s.bin (highHz); ++k)
        if (s.power[k] > s.power[best])
            best = k;

    if (best == 0 || best + 1 >= s.power.size())
        return s.frequency (best);

    const auto a = std::log (s.power[best - 1] + 1.0e-30), b = std::log (s.power[best] + 1.0e-30), c = std::log (s.power[best + 1] + 1.0e-30);
    const auto offset = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return s.frequency (best) + offset * s.binHz;
}

/** The same for a Hann-windowed frame centred on `centre`. */
inline double strongestFrequency (const Samples& x, double rate, size_t centre, size_t frame, double lowHz, double highHz)
{
    const auto from = centre > frame / 2 ? centre - frame / 2 : 0;
    return strongestFrequency (spectrumOf (x, rate, from, from + frame, true, 16384), lowHz, highHz);
}

/** The instantaneous frequency of a signal that carries one component: the
    rate of its analytic phase, averaged over the smoothing window.
*/
inline Samples instantaneousFrequency (const Samples& x, double rate, double smoothingSeconds)
{
    const auto n = x.size();
    std::vector<Complex> buffer (nextPowerOfTwo (2 * n));
    std::copy (x.begin(), x.end(), buffer.begin());
    fft (buffer);

    for (size_t k = 1; k < buffer.size() / 2; ++k)
        buffer[k] *= 2.0;

    for (size_t k = buffer.size() / 2 + 1; k < buffer.size(); ++k)
        buffer[k] = 0.0;

    fft (buffer, true);

    // Phase steps weighted by amplitude, so near-silent samples do not jitter the average.
    Samples step (n, 0.0), weight (n, 0.0);

    for (size_t i = 1; i < n; ++i)
    {
        const auto product = buffer[i] * std::conj (buffer[i - 1]);
        step[i] = std::arg (product) * std::abs (product);
        weight[i] = std::abs (product);
    }

    const auto half = (size_t) std::round (0.5 * smoothingSeconds * rate);
    Samples hz (n, 0.0);

    for (size_t i = 0; i < n; ++i)
    {
        double s = 0.0, w = 0.0;

        for (auto j = i > half ? i - half : 0; j < std::min (n, i + half + 1); ++j)
        {
            s += step[j];
            w += weight[j];
        }

        hz[i] = w > 0.0 ? s / w * rate / (2.0 * pi) : 0.0;
    }

    return hz;
}

//==============================================================================
/** Loudness in LUFS after K-weighting, over the first `seconds` (silence
    after the end counts), summed over the channels as a listener hears them.
*/
inline double loudness (const std::vector<Samples>& channels, double rate, double seconds)
{
    // The two K-weighting stages, designed for this rate from their analogue prototypes.
    struct Stage
    {
        double b0, b1, b2, a1, a2;
    };

    const auto shelfK = std::tan (pi * 1681.974450955533 / rate);
    const auto shelfQ = 0.7071752369554196;
    const auto vh = std::pow (10.0, 3.999843853973347 / 20.0);
    const auto vb = std::pow (vh, 0.4996667741545416);
    const auto shelfA0 = 1.0 + shelfK / shelfQ + shelfK * shelfK;
    const Stage shelf { (vh + vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0,
                        2.0 * (shelfK * shelfK - vh) / shelfA0,
                        (vh - vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0,
                        2.0 * (shelfK * shelfK - 1.0) / shelfA0,
                        (1.0 - shelfK / shelfQ + shelfK * shelfK) / shelfA0 };

    const auto highK = std::tan (pi * 38.13547087602444 / rate);
    const auto highQ = 0.5003270373238773;
    const auto highA0 = 1.0 + highK / highQ + highK * highK;
    const Stage highPass { 1.0, -2.0, 1.0, 2.0 * (highK * highK - 1.0) / highA0, (1.0 - highK / highQ + highK * highK) / highA0 };

    const auto length = (size_t) std::round (seconds * rate);
    double sum = 0.0;

    for (const auto& channel : channels)
    {
        double z[2][2] = {};
        double energy = 0.0;

        for (size_t i = 0; i < length; ++i)
        {
            auto v = i < channel.size() ? channel[i] : 0.0;
            int stageIndex = 0;

            for (const auto* stage : { &shelf, &highPass })
            {
                auto& state = z[stageIndex++];
                const auto y = stage->b0 * v + state[0];
                state[0] = stage->b1 * v - stage->a1 * y + state[1];
                state[1] = stage->b2 * v - stage->a2 * y;
                v = y;
            }

            energy += v * v;
        }

        sum += energy / (double) length;
    }

    return -0.691 + powerToDb (sum);
}
} // namespace SampleAnalysis
