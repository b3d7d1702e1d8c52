#include "SampleAnalysis.h"
#include "WrittenSamples.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>

// Each sample the generator wrote, played the way a track plays it, measured
// against ranges that the real instrument, played the same way, falls in. A
// sample that drifts out of character fails here with the figure that moved.
// Every figure is printed, so a change to a sound can be judged against all
// of them at once.
namespace
{
using namespace SampleAnalysis;

constexpr double outputRate = 44100.0;
constexpr double endFadeSeconds = 0.010; // the generator's click guard at every sample's end
constexpr double any = 1.0e9;            // no bound on that side

//==============================================================================
/** One hit, as played or as stored, with the measurements most features share. */
struct Hit
{
    std::string name;
    double rate = outputRate;
    std::vector<Samples> channels; // left and right output
    Samples mono;
    Samples envelope;      // 5 ms smoothing
    Samples fineEnvelope;  // 1 ms smoothing, for onsets and the maximum
    Samples broadEnvelope; // 10 ms smoothing, for levels after the maximum
    size_t soundingEnd = 0;
    Spectrum spectrum;                               // of the sounding part, finely resolved
    const std::map<std::string, Hit>* kit = nullptr; // the other hits heard the same way

    double seconds (size_t index) const { return (double) index / rate; }
    size_t index (double seconds) const { return (size_t) std::round (seconds * rate); }
};

/** Derives the shared measurements from the two channels. */
Hit measured (const std::string& name, std::vector<Samples> channels, double rate)
{
    Hit hit;
    hit.name = name;
    hit.rate = rate;
    hit.channels = std::move (channels);
    hit.mono.resize (hit.channels[0].size());

    for (size_t i = 0; i < hit.mono.size(); ++i)
        hit.mono[i] = 0.5 * (hit.channels[0][i] + hit.channels[1][i]);

    hit.envelope = envelope (hit.mono, rate, 0.005);
    hit.fineEnvelope = envelope (hit.mono, rate, 0.001);
    hit.broadEnvelope = envelope (hit.mono, rate, 0.010);
    hit.soundingEnd = soundingEnd (hit.envelope);
    hit.spectrum = spectrumOf (hit.mono, rate, 0, hit.soundingEnd, false, 4 * hit.soundingEnd);
    return hit;
}

/** Plays a sample through a sampler voice with the track sound's settings
    (10 ms attack, 0.1 s release, rooted at the played note), at full velocity
    on a 44.1 kHz output, until the sample ends.
*/
Hit playAsATrackDoes (juce::AudioFormatReader& reader, const std::string& key)
{
    constexpr int note = 60;
    juce::BigInteger notes;
    notes.setBit (note);

    juce::Synthesiser synth;
    synth.addVoice (new juce::SamplerVoice());
    synth.addSound (new juce::SamplerSound ("Voice", reader, notes, note, 0.01, 0.1, 10.0));
    synth.setCurrentPlaybackSampleRate (outputRate);

    const auto played = (int) std::ceil ((double) reader.lengthInSamples * outputRate / reader.sampleRate);
    juce::AudioBuffer<float> out (2, played);
    out.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
    synth.renderNextBlock (out, midi, 0, played);

    std::vector<Samples> channels;

    for (int c = 0; c < 2; ++c)
        channels.emplace_back (out.getReadPointer (c), out.getReadPointer (c) + played);

    return measured (key, std::move (channels), outputRate);
}

/** The sample as stored, at its own rate; a mono file feeds both sides. */
Hit asStored (juce::AudioFormatReader& reader, const std::string& key)
{
    juce::AudioBuffer<float> file ((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read (&file, 0, file.getNumSamples(), 0, true, true);

    std::vector<Samples> channels;

    for (int c = 0; c < 2; ++c)
    {
        const auto* data = file.getReadPointer (std::min (c, file.getNumChannels() - 1));
        channels.emplace_back (data, data + file.getNumSamples());
    }

    return measured (key, std::move (channels), reader.sampleRate);
}

//==============================================================================
struct Feature
{
    std::string name;
    std::function<double (const Hit&)> measure;
};

std::string hzText (double hz)
{
    std::ostringstream s;
    s << std::setprecision (3);

    if (hz >= 1000.0)
        s << hz / 1000.0 << " kHz";
    else
        s << hz << " Hz";

    return s.str();
}

Feature energyShare (double lowHz, double highHz)
{
    return { "energy share " + hzText (lowHz) + " to " + hzText (highHz), [=] (const Hit& h)
             { return bandShare (h.spectrum, lowHz, highHz); } };
}

Feature crest()
{
    return { "crest (dB)", [] (const Hit& h)
             { return crestDb (h.mono, h.envelope); } };
}

Feature peakTime()
{
    return { "envelope peak (s)", [] (const Hit& h)
             { return h.seconds (peakIndex (h.fineEnvelope)); } };
}

/** When the hit first comes within dB of its maximum, counted from the trigger. */
Feature firstWithin (double db)
{
    std::ostringstream name;
    name << "first within " << -db << " dB of the maximum (s)";
    return { name.str(), [=] (const Hit& h)
             { return h.seconds (firstIndexAbove (h.fineEnvelope, db)); } };
}

/** The level at a moment after the trigger, under the maximum. */
Feature levelAt (double seconds)
{
    std::ostringstream name;
    name << "level " << seconds * 1000.0 << " ms after the trigger (dB)";
    return { name.str(), [=] (const Hit& h)
             { return levelDb (h.fineEnvelope, h.index (seconds)); } };
}

/** The level some time after the maximum, on the broad envelope, under that
    envelope's own maximum. Past the end of the file the level is silence.
*/
Feature levelAfterMaximum (double seconds)
{
    std::ostringstream name;
    name << "level " << seconds * 1000.0 << " ms after the maximum (dB)";
    return { name.str(), [=] (const Hit& h)
             {
                 const auto at = peakIndex (h.fineEnvelope) + h.index (seconds);
                 return at < h.broadEnvelope.size() ? levelDb (h.broadEnvelope, at) : -240.0; } };
}

Feature tMinus20()
{
    return { "t-20 (s)", [] (const Hit& h)
             { return decayTime (h.envelope, h.rate, -20.0); } };
}

Feature timeAboveMinus20()
{
    return { "time above -20 dB (s)", [] (const Hit& h)
             { return timeAbove (h.envelope, h.rate, -20.0); } };
}

Feature levelBeforeTheEnd (double seconds, const std::string& what)
{
    return { "level " + what + " (dB)", [=] (const Hit& h)
             { return levelDb (h.envelope, h.mono.size() - 1 - h.index (seconds)); } };
}

Feature centroidOfFirst10ms()
{
    return { "centroid of the first 10 ms (Hz)", [] (const Hit& h)
             { return centroid (h.mono, h.rate, 0, h.index (0.010)); } };
}

/** The strongest partial between lowHz and highHz. */
double fundamentalOf (const Hit& h, double lowHz, double highHz) { return strongestFrequency (h.spectrum, lowHz, highHz); }

Feature fundamental (double lowHz, double highHz)
{
    return { "fundamental (Hz)", [=] (const Hit& h)
             { return fundamentalOf (h, lowHz, highHz); } };
}

/** The level of the strongest partial between two multiples of the
    fundamental (found between lowHz and highHz), in dB under the fundamental.
*/
Feature partialLevel (double lowHz, double highHz, double lowRatio, double highRatio)
{
    std::ostringstream name;
    name << "partial at " << lowRatio << "-" << highRatio << "x f0 (dB)";
    return { name.str(), [=] (const Hit& h)
             {
                 const auto f0 = fundamentalOf (h, lowHz, highHz);
                 const auto peaks = spectralPeaks (h.spectrum, 0.8 * f0, highRatio * f0);
                 const auto base = std::find_if (peaks.begin(), peaks.end(), [f0] (const Peak& p)
                                                 { return std::abs (p.hz - f0) < 0.01 * f0; });
                 const auto upper = std::find_if (peaks.begin(), peaks.end(), [=] (const Peak& p)
                                                  { return p.hz >= lowRatio * f0 && p.hz < highRatio * f0; });
                 return base == peaks.end() || upper == peaks.end() ? -100.0 : upper->db - base->db; } };
}

/** How many partials between two multiples of the fundamental lie within
    `withinDb` of the fundamental.
*/
Feature modesWithin (double lowHz, double highHz, double lowRatio, double highRatio, double withinDb)
{
    std::ostringstream name;
    name << "modes at " << lowRatio << "-" << highRatio << "x f0 within " << withinDb << " dB";
    return { name.str(), [=] (const Hit& h)
             {
                 const auto f0 = fundamentalOf (h, lowHz, highHz);
                 const auto peaks = spectralPeaks (h.spectrum, 0.8 * f0, highRatio * f0);
                 const auto base = std::find_if (peaks.begin(), peaks.end(), [f0] (const Peak& p)
                                                 { return std::abs (p.hz - f0) < 0.01 * f0; });
                 return base == peaks.end() ? 0.0 : (double) std::count_if (peaks.begin(), peaks.end(), [=] (const Peak& p)
                                                                          { return p.hz >= lowRatio * f0 && p.hz < highRatio * f0 && p.db >= base->db - withinDb; }); } };
}

/** How many partials between lowHz and highHz lie within withinDb of the strongest. */
Feature partialsWithin (double lowHz, double highHz, double withinDb)
{
    std::ostringstream name;
    name << "partials " << hzText (lowHz) << " to " << hzText (highHz) << " within " << withinDb << " dB";
    return { name.str(), [=] (const Hit& h)
             {
                 const auto peaks = spectralPeaks (h.spectrum, lowHz, highHz);
                 return (double) std::count_if (peaks.begin(), peaks.end(), [=] (const Peak& p)
                                                { return p.db >= -withinDb; }); } };
}

/** Semitones from this sample's fundamental up to another sample's. */
Feature semitonesUnder (const std::string& other, double lowHz, double highHz)
{
    return { "semitones under " + other, [=] (const Hit& h)
             {
                 const auto& higher = h.kit->at (other);
                 return 12.0 * std::log2 (fundamentalOf (higher, lowHz, highHz) / fundamentalOf (h, lowHz, highHz)); } };
}

Feature tonality()
{
    return { "tonal share", [] (const Hit& h)
             { return tonalShare (h.mono, h.rate, 0, h.soundingEnd); } };
}

Feature spectralFlatness()
{
    return { "spectral flatness", [] (const Hit& h)
             { return flatness (h.mono, h.rate, 0, h.soundingEnd); } };
}

/** How noise-like one band is between two moments. */
Feature bandFlatness (double lowHz, double highHz, double fromSeconds, double toSeconds)
{
    std::ostringstream name;
    name << "spectral flatness " << hzText (lowHz) << " to " << hzText (highHz) << " from " << fromSeconds << " to " << toSeconds << " s";
    return { name.str(), [=] (const Hit& h)
             { return flatness (h.mono, h.rate, std::min (h.mono.size(), h.index (fromSeconds)), std::min (h.mono.size(), h.index (toSeconds)), lowHz, highHz); } };
}

Feature centroidBetween (double fromSeconds, double toSeconds)
{
    std::ostringstream name;
    name << "centroid from " << fromSeconds << " to " << toSeconds << " s (Hz)";
    return { name.str(), [=] (const Hit& h)
             { return centroid (h.mono, h.rate, h.index (fromSeconds), std::min (h.mono.size(), h.index (toSeconds))); } };
}

/** The steepest rise of the band above lowHz within a few milliseconds, from
    when the note speaks until it has fallen 30 dB under its maximum. A tone
    leaves that band nearly empty, so a sudden change anywhere in the note,
    a click, shows there as a jump nothing masks.
*/
Feature bandRiseWithin (double lowHz, double seconds)
{
    std::ostringstream name;
    name << "steepest rise above " << hzText (lowHz) << " within " << seconds * 1000.0 << " ms (dB)";
    return { name.str(), [=] (const Hit& h)
             {
                 const auto band = envelope (bandLimited (h.mono, h.rate, lowHz, h.rate), h.rate, 0.001);
                 const auto from = firstIndexAbove (h.fineEnvelope, -12.0), to = lastIndexAbove (h.envelope, -30.0);
                 const auto reach = h.index (seconds);
                 double steepest = 0.0;

                 for (auto j = from + 1; j <= to; ++j)
                 {
                     const auto lowest = *std::min_element (band.begin() + (std::ptrdiff_t) std::max (from, j > reach ? j - reach : 0), band.begin() + (std::ptrdiff_t) j);
                     steepest = std::max (steepest, toDb (band[j] / std::max (lowest, 1.0e-12)));
                 }

                 return steepest; } };
}

/** How fast the note dies once nothing drives it: its last fall from 15 to
    35 dB under the maximum, which lies below every dip of a held note's
    flutter, in dB per second.
*/
Feature finalFallRate()
{
    return { "last fall from -15 to -35 dB (dB/s)", [] (const Hit& h)
             {
                 const auto seconds = h.seconds (lastIndexAbove (h.envelope, -35.0) - lastIndexAbove (h.envelope, -15.0));
                 return seconds > 0.0 ? 20.0 / seconds : any; } };
}

/** The decay, or the length, of one band on its own. */
Feature bandTime (double lowHz, double highHz, bool fromPeak, const std::string& what)
{
    return { what + " (" + hzText (lowHz) + " to " + hzText (highHz) + ", s)", [=] (const Hit& h)
             {
                 const auto env = envelope (bandLimited (h.mono, h.rate, lowHz, highHz), h.rate, 0.001);
                 return fromPeak ? decayTime (env, h.rate, -20.0) : timeAbove (env, h.rate, -20.0); } };
}

//==============================================================================
// Pitch-following measurements for the cuícas: frames of 46 ms, every 6 ms,
// wherever the note is within 20 dB of its peak.
struct PitchedFrames
{
    std::vector<double> f0;
    double harmonicPower[4] = {}; // fundamental, 2nd, 3rd summed over frames
};

PitchedFrames followPitch (const Hit& h)
{
    constexpr size_t frame = 2048, hop = 256;
    PitchedFrames result;
    const auto threshold = h.envelope[peakIndex (h.envelope)] * 0.1;

    for (size_t centre = frame / 2; centre + frame / 2 < h.mono.size(); centre += hop)
    {
        if (h.envelope[centre] < threshold)
            continue;

        const auto f0 = strongestFrequency (h.mono, h.rate, centre, frame, 150.0, 1500.0);
        result.f0.push_back (f0);

        const auto s = spectrumOf (h.mono, h.rate, centre - frame / 2, centre + frame / 2, true, 16384);

        for (int k = 1; k <= 3; ++k)
        {
            double strongest = 0.0;

            for (auto b = s.bin (k * f0 * 0.97); b <= s.bin (k * f0 * 1.03); ++b)
                strongest = std::max (strongest, s.power[b]);

            result.harmonicPower[k] += strongest;
        }
    }

    return result;
}

Feature harmonic (int k)
{
    return { "harmonic " + std::to_string (k) + " under the fundamental (dB)", [=] (const Hit& h)
             {
                 const auto frames = followPitch (h);
                 return powerToDb (frames.harmonicPower[k] / frames.harmonicPower[1]); } };
}

Feature medianPitch()
{
    return { "median pitch (Hz)", [] (const Hit& h)
             {
                 auto f0 = followPitch (h).f0;
                 std::nth_element (f0.begin(), f0.begin() + (std::ptrdiff_t) (f0.size() / 2), f0.end());
                 return f0.empty() ? 0.0 : f0[f0.size() / 2]; } };
}

Feature glide()
{
    return { "glide (cents)", [] (const Hit& h)
             {
                 const auto f0 = followPitch (h).f0;
                 const auto [low, high] = std::minmax_element (f0.begin(), f0.end());
                 return f0.empty() ? 0.0 : 1200.0 * std::log2 (*high / *low); } };
}

/** The flutter of the level: its alternating maxima and minima on the dB
    envelope, wherever it lies within 30 dB of its peak. Each dip's depth is
    the mean of its rise to the maxima on either side, so a steady swell or
    decay does not count as flutter.
*/
struct Flutter
{
    double depthDb = 0.0, rateHz = 0.0;
    double periodSpread = 1.0;  // the longest stroke over the shortest
    double depthSpreadDb = 0.0; // the deepest dip less the shallowest
};

Flutter flutterOf (const Hit& h)
{
    // Turns of the level are confirmed once it has moved 1 dB back from them.
    constexpr double hysteresisDb = 1.0;
    const auto threshold = h.envelope[peakIndex (h.envelope)] * std::pow (10.0, -30.0 / 20.0);
    const auto first = (size_t) std::distance (h.envelope.begin(), std::find_if (h.envelope.begin(), h.envelope.end(), [threshold] (double e)
                                                                                 { return e >= threshold; }));
    const auto last = lastIndexAbove (h.envelope, -30.0);

    std::vector<std::pair<size_t, double>> maxima, minima;
    bool lookingForMax = true;
    double highest = -1000.0, lowest = 1000.0;
    size_t highestAt = first, lowestAt = first;

    for (auto i = first; i <= last; ++i)
    {
        const auto db = toDb (h.envelope[i]);

        if (db > highest)
            std::tie (highest, highestAt) = std::make_pair (db, i);

        if (db < lowest)
            std::tie (lowest, lowestAt) = std::make_pair (db, i);

        if (lookingForMax && db < highest - hysteresisDb)
        {
            maxima.push_back ({ highestAt, highest });
            std::tie (lowest, lowestAt) = std::make_pair (db, i);
            lookingForMax = false;
        }
        else if (! lookingForMax && db > lowest + hysteresisDb)
        {
            minima.push_back ({ lowestAt, lowest });
            std::tie (highest, highestAt) = std::make_pair (db, i);
            lookingForMax = true;
        }
    }

    std::vector<double> depths, periods;

    for (const auto& [at, db] : minima)
    {
        const auto after = std::find_if (maxima.begin(), maxima.end(), [at = at] (const auto& m)
                                         { return m.first > at; });

        if (after != maxima.begin() && after != maxima.end())
            depths.push_back (0.5 * (std::prev (after)->second + after->second) - db);
    }

    for (size_t m = 1; m < maxima.size(); ++m)
        periods.push_back (h.seconds (maxima[m].first - maxima[m - 1].first));

    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };

    Flutter f;
    f.depthDb = median (depths);
    f.rateHz = periods.empty() ? 0.0 : 1.0 / median (periods);

    if (periods.size() >= 2)
        f.periodSpread = *std::max_element (periods.begin(), periods.end()) / *std::min_element (periods.begin(), periods.end());

    if (depths.size() >= 2)
        f.depthSpreadDb = *std::max_element (depths.begin(), depths.end()) - *std::min_element (depths.begin(), depths.end());

    return f;
}

Feature flutterDepth()
{
    return { "flutter depth (dB)", [] (const Hit& h)
             { return flutterOf (h).depthDb; } };
}

Feature flutterRate()
{
    return { "flutter rate (Hz)", [] (const Hit& h)
             { return flutterOf (h).rateHz; } };
}

/** A hand pulling a wet cloth never strokes twice alike: how far apart the
    longest and the shortest stroke, and the deepest and the shallowest dip, lie.
*/
Feature flutterPeriodSpread()
{
    return { "flutter: longest stroke over shortest", [] (const Hit& h)
             { return flutterOf (h).periodSpread; } };
}

Feature flutterDepthSpread()
{
    return { "flutter: deepest dip less shallowest (dB)", [] (const Hit& h)
             { return flutterOf (h).depthSpreadDb; } };
}

/** How high the fundamental starts above where it settles: its instantaneous
    frequency, on a band around the resting pitch wide enough to show a sweep
    from half as high again, early in the hit against 100 to 200 ms in.
*/
Feature pitchDrop (double lowHz, double highHz)
{
    return { "starting pitch over resting pitch", [=] (const Hit& h)
             {
                 const auto f0 = fundamentalOf (h, lowHz, highHz);
                 const auto hz = instantaneousFrequency (bandLimited (h.mono, h.rate, 0.5 * f0, 1.5 * f0), h.rate, 0.004);
                 const auto start = *std::max_element (hz.begin() + (std::ptrdiff_t) h.index (0.003), hz.begin() + (std::ptrdiff_t) h.index (0.040));
                 std::vector<double> resting (hz.begin() + (std::ptrdiff_t) h.index (0.100), hz.begin() + (std::ptrdiff_t) h.index (0.200));
                 std::nth_element (resting.begin(), resting.begin() + (std::ptrdiff_t) (resting.size() / 2), resting.end());
                 return start / resting[resting.size() / 2]; } };
}

/** The centroid over 10 ms windows every 5 ms: when it is brightest in the first 400 ms. */
Feature centroidPeakTime()
{
    return { "brightest moment (s)", [] (const Hit& h)
             {
                 std::vector<double> centroids;

                 for (size_t start = 0; start + h.index (0.010) < h.index (0.400); start += h.index (0.005))
                     centroids.push_back (centroid (h.mono, h.rate, start, start + h.index (0.010)));

                 size_t brightest = 1;

                 for (size_t w = 1; w + 1 < centroids.size(); ++w)
                     if (centroids[w - 1] + centroids[w] + centroids[w + 1] > centroids[brightest - 1] + centroids[brightest] + centroids[brightest + 1])
                         brightest = w;

                 return 0.005 * (double) brightest + 0.005; } };
}

Feature loudnessPerHit()
{
    return { "loudness per hit (LUFS)", [] (const Hit& h)
             { return loudness (h.channels, h.rate, 0.4); } };
}

//==============================================================================
/** Figures are taken from the hit as played. A few must hold for the stored
    file as well: the crest, which the sampler's 10 ms attack lowers by
    shaving the first moments off the strike, and the spectral figures the
    crash's resampling could move.
*/
enum class Heard
{
    asPlayed,
    asStored
};

struct Row
{
    const char* sample;
    Feature feature;
    double min, max;
    Heard heard = Heard::asPlayed;
};

std::vector<Row> characterTable()
{
    const auto atTheEndFade = levelBeforeTheEnd (endFadeSeconds, "where the end fade begins");
    const auto stored = Heard::asStored;

    return {
        // A stick on a small, very tight head: the crack lasts beyond the
        // sampler's attack, several head modes ring together for a tenth of
        // a second, and it plays as loud as the drums.
        { "tamborim", energyShare (2000.0, 6000.0), 0.15, 1.0 },
        { "tamborim", bandTime (2000.0, 6000.0, false, "stick noise"), 0.008, 0.015 },
        { "tamborim", tMinus20(), 0.080, 0.140 },
        { "tamborim", loudnessPerHit(), -16.0, -11.0 },
        { "tamborim", partialsWithin (200.0, 2500.0, 15.0), 4, 6 },
        { "tamborim", crest(), 0, 18.0 },
        { "tamborim", crest(), 0, 18.0, stored },

        // A friction drum's voice: nearly a sine, speaking on the beat and
        // holding while the cloth pulls, swelling, fluttering unevenly,
        // sliding a little; when the hand lets go the strokes fade without a
        // click and the head rings down within the file.
        { "cuica1", harmonic (2), -any, -10.0 },
        { "cuica1", harmonic (3), -any, -18.0 },
        { "cuica1", energyShare (2000.0, 22050.0), 0.0, 0.03 },
        { "cuica1", peakTime(), 0.060, 0.150 },
        { "cuica1", firstWithin (-12.0), 0.0, 0.015 },
        { "cuica1", levelAfterMaximum (0.100), -10.0, 0.0 },
        { "cuica1", levelAfterMaximum (0.200), -30.0, -6.0 },
        { "cuica1", loudnessPerHit(), -14.0, -10.0 },
        { "cuica1", flutterDepth(), 6.0, 12.0 },
        { "cuica1", flutterRate(), 8.0, 15.0 },
        { "cuica1", flutterPeriodSpread(), 1.2, 2.5 },
        { "cuica1", flutterDepthSpread(), 1.5, 8.0 },
        { "cuica1", bandRiseWithin (3000.0, 0.005), 5.0, 20.0 },
        { "cuica1", finalFallRate(), 150.0, 400.0 },
        { "cuica1", glide(), 250.0, 300.0 },
        { "cuica1", medianPitch(), 270.0, 330.0 },
        { "cuica1", crest(), 12.0, any },
        { "cuica1", crest(), 12.0, any, stored },
        { "cuica2", harmonic (2), -any, -10.0 },
        { "cuica2", harmonic (3), -any, -18.0 },
        { "cuica2", energyShare (2000.0, 22050.0), 0.0, 0.03 },
        { "cuica2", peakTime(), 0.060, 0.150 },
        { "cuica2", firstWithin (-12.0), 0.0, 0.015 },
        { "cuica2", levelAfterMaximum (0.100), -12.0, 0.0 },
        { "cuica2", levelAfterMaximum (0.200), -32.0, -6.0 },
        { "cuica2", loudnessPerHit(), -14.0, -10.0 },
        { "cuica2", flutterDepth(), 6.0, 12.0 },
        { "cuica2", flutterRate(), 8.0, 15.0 },
        { "cuica2", flutterPeriodSpread(), 1.2, 2.5 },
        { "cuica2", flutterDepthSpread(), 1.5, 8.0 },
        { "cuica2", bandRiseWithin (3000.0, 0.005), 5.0, 20.0 },
        { "cuica2", finalFallRate(), 150.0, 400.0 },
        { "cuica2", glide(), 250.0, 300.0 },
        { "cuica2", medianPitch(), 540.0, 660.0 },
        { "cuica2", crest(), 12.0, any },
        { "cuica2", crest(), 12.0, any, stored },

        // Bright cone bells a few semitones apart that ring on, the higher
        // partials dying sooner. The sampler's attack shaves the stick's
        // click, so the crest as played stands lower than the file's.
        { "agogo1", fundamental (800.0, 2000.0), 1200.0, 1500.0 },
        { "agogo1", partialLevel (800.0, 2000.0, 2.8, 3.8), -13.0, -5.0 },
        { "agogo1", partialLevel (800.0, 2000.0, 4.4, 5.2), -13.0, -5.0 },
        { "agogo1", energyShare (6000.0, 22050.0), 0.15, 0.30 },
        { "agogo1", centroidOfFirst10ms(), 4000.0, 8000.0 },
        { "agogo1", crest(), 17.0, any },
        { "agogo1", crest(), 20.0, any, stored },
        { "agogo1", bandTime (2000.0, 6000.0, true, "t-20"), 0.050, 0.150 },
        { "agogo1", bandTime (8000.0, 16000.0, true, "t-20"), 0.030, 0.090 },
        { "agogo1", levelAfterMaximum (0.150), -20.0, -12.0 },
        { "agogo1", loudnessPerHit(), -26.0, -21.0 },
        { "agogo2", semitonesUnder ("agogo1", 800.0, 2000.0), 3.0, 7.0 },
        { "agogo2", partialLevel (800.0, 2000.0, 2.8, 3.8), -13.0, -5.0 },
        { "agogo2", partialLevel (800.0, 2000.0, 4.4, 5.2), -13.0, -5.0 },
        { "agogo2", energyShare (6000.0, 22050.0), 0.15, 0.30 },
        { "agogo2", centroidOfFirst10ms(), 4000.0, 8000.0 },
        { "agogo2", crest(), 17.0, any },
        { "agogo2", crest(), 20.0, any, stored },
        { "agogo2", bandTime (2000.0, 6000.0, true, "t-20"), 0.050, 0.150 },
        { "agogo2", bandTime (8000.0, 16000.0, true, "t-20"), 0.030, 0.090 },
        { "agogo2", levelAfterMaximum (0.150), -20.0, -12.0 },
        { "agogo2", loudnessPerHit(), -26.0, -21.0 },

        // The seeds hit the end wall early in the shake.
        { "shaker", peakTime(), 0.020, 0.030 },

        // A felt mallet on a deep skin.
        { "surdo1", fundamental (40.0, 80.0), 55.0, 59.0 },
        { "surdo1", centroidOfFirst10ms(), 430.0, 480.0 },
        { "surdo1", energyShare (100.0, 500.0), 0.35, 0.45 },
        { "surdo1", energyShare (500.0, 2000.0), 0.05, 0.10 },
        { "surdo1", modesWithin (40.0, 80.0, 1.6, 3.7, 14.0), 4, 6 },
        { "surdo1", partialLevel (40.0, 80.0, 1.6, 3.7), -14.0, -8.0 },
        { "surdo1", tMinus20(), 0.400, 0.460 },
        { "surdo1", levelBeforeTheEnd (0.050, "50 ms before the end"), -any, -45.0 },

        // A kick without the synthesiser's zap.
        { "bdrum", pitchDrop (30.0, 150.0), 0.95, 1.3 },
        { "bdrum", timeAboveMinus20(), 0.150, 0.225 },
        { "bdrum", tMinus20(), 0.100, 0.300 },
        { "bdrum", crest(), 14.0, any },
        { "bdrum", crest(), 14.0, any, stored },

        // A box: its low note, a short decay with no hum after it, a good share of slap.
        { "cajon1b", fundamental (60.0, 120.0), 79.0, 85.0 },
        { "cajon1b", tMinus20(), 0.060, 0.090 },
        { "cajon1b", tonality(), 0.60, 0.70 },
        { "cajon1b", levelAfterMaximum (0.200), -any, -38.0 },

        // Frame drums whose jingles carry on after the skin.
        { "pandeiro1", energyShare (2000.0, 22050.0), 0.20, 0.35 },
        { "pandeiro1", bandTime (2000.0, 22050.0, true, "jingle t-20"), 0.120, any },
        { "pandeiro2", bandTime (2000.0, 22050.0, true, "jingle t-20"), 0.100, 0.150 },
        { "pandeiro2", loudnessPerHit(), -19.0, -14.0 },

        // A crash loudest right after the stick, dark at first and opening up
        // within 0.1 s, washing rather than chiming above 4 kHz to the end of
        // its ring and staying bright as it fades; made mostly of partials
        // rather than hiss, and as loud as a crash when played.
        { "crash", peakTime(), 0.0, 0.030 },
        { "crash", levelAt (0.010), -12.0, 0.0 },
        { "crash", bandFlatness (4000.0, 12000.0, 0.0, 1.0), 0.03, 0.3 },
        { "crash", bandFlatness (4000.0, 12000.0, 1.0, 2.0), 0.015, 0.06 },
        { "crash", loudnessPerHit(), -14.0, -8.0 },
        { "crash", centroidBetween (1.0, 2.0), 2000.0, 4000.0 },
        { "crash", tMinus20(), 0.7, 1.5 },
        { "crash", centroidOfFirst10ms(), 600.0, 1200.0 },
        { "crash", centroidPeakTime(), 0.050, 0.150 },
        { "crash", energyShare (0.0, 500.0), 0.06, 0.20 },
        { "crash", energyShare (6000.0, 22050.0), 0.0, 0.10 },
        { "crash", energyShare (6000.0, 24000.0), 0.0, 0.10, stored },
        { "crash", spectralFlatness(), 0.0, 0.05 },
        { "crash", spectralFlatness(), 0.0, 0.05, stored },

        // The stick and the closed plates, not the loudest pad of the kit.
        { "hh", energyShare (500.0, 2000.0), 0.05, 0.10 },
        { "hh", energyShare (2000.0, 6000.0), 0.06, 0.15 },
        { "hh", peakTime(), 0.005, 0.009 },
        { "hh", tMinus20(), 0.070, 0.090 },
        { "hh", loudnessPerHit(), -24.0, -15.5 },

        // Every sound dies away by itself; the end fade only guards against a click.
        { "surdo1", atTheEndFade, -any, -40.0 },
        { "bdrum", atTheEndFade, -any, -40.0 },
        { "tamborim", atTheEndFade, -any, -40.0 },
        { "pandeiro1", atTheEndFade, -any, -40.0 },
        { "pandeiro2", atTheEndFade, -any, -40.0 },
        { "shaker", atTheEndFade, -any, -40.0 },
        { "cuica1", atTheEndFade, -any, -40.0 },
        { "cuica2", atTheEndFade, -any, -40.0 },
        { "crash", atTheEndFade, -any, -40.0 },
        { "hh", atTheEndFade, -any, -40.0 },
        { "agogo1", atTheEndFade, -any, -40.0 },
        { "agogo2", atTheEndFade, -any, -40.0 },
        { "cajon1b", atTheEndFade, -any, -40.0 },
    };
}

using Kit = std::map<std::string, Hit>;

class SampleCharacter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Each sample under its file's name; one that cannot be read is
        // missing, which fails its rows.
        for (const auto& sample : written::all())
        {
            const auto name = written::nameOf (sample);

            if (auto reader = written::readerFor (sample))
            {
                played[name] = playAsATrackDoes (*reader, name);
                stored[name] = asStored (*reader, name);
            }
        }

        for (auto* kit : { &played, &stored })
            for (auto& [name, hit] : *kit)
                hit.kit = kit;
    }

    static void TearDownTestSuite()
    {
        played.clear();
        stored.clear();
    }

    static inline Kit played, stored;
};

TEST_F (SampleCharacter, EverySampleMeasuresLikeItsInstrument)
{
    std::ostringstream report;

    for (const auto& row : characterTable())
    {
        const auto& kit = row.heard == Heard::asPlayed ? played : stored;
        const auto found = kit.find (row.sample);

        if (found == kit.end())
        {
            ADD_FAILURE() << row.sample << ".wav is missing or cannot be read";
            continue;
        }

        const auto value = row.feature.measure (found->second);
        const auto name = row.feature.name + (row.heard == Heard::asStored ? ", as stored" : "");
        report << std::left << std::setw (10) << row.sample << std::setw (66) << name << std::setprecision (4) << value << "\n";

        EXPECT_TRUE (value >= row.min && value <= row.max)
            << row.sample << ": " << name << " is " << value << ", outside [" << row.min << ", " << row.max << "]";
    }

    std::cout << report.str();
}

// Real instruments of these kinds, played the same way, span about 13.5 LU: a
// cuíca's held voice is far louder than an agogô's short ring.
TEST_F (SampleCharacter, TheKitsHitsAreOfComparableLoudness)
{
    ASSERT_EQ (played.size(), samples::allSamples().size());
    double quietest = 1000.0, loudest = -1000.0;
    std::string quietestName, loudestName;

    for (const auto& [name, hit] : played)
    {
        const auto lufs = loudnessPerHit().measure (hit);
        std::cout << std::left << std::setw (10) << name << std::setprecision (4) << lufs << " LUFS\n";

        if (lufs < quietest)
        {
            quietest = lufs;
            quietestName = name;
        }

        if (lufs > loudest)
        {
            loudest = lufs;
            loudestName = name;
        }
    }

    EXPECT_LE (loudest - quietest, 12.0) << loudestName << " is " << loudest << " LUFS, " << quietestName << " " << quietest << " LUFS";
}
} // namespace
