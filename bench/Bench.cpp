// Renders a minute of a dense pattern through the processor and reports how
// fast it goes: every track hit on every sixteenth note at 120 bpm, half of the
// tracks with high-pass, low-pass and reverb on, 512-sample blocks at 44.1 kHz.
// The worst block is given both in wall-clock time, which is what a device
// deadline sees, and in the thread's CPU time, which a busy machine's
// preemption does not inflate.

#include "Main.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double renderedSeconds = 60.0;
constexpr double samplesPerSixteenth = sampleRate * 60.0 / 120.0 / 4.0;
constexpr int constructionRuns = 5;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void setParameter (MultiOutSynth& synth, const juce::String& id, float value)
{
    auto* parameter = synth.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void enableAllEffectStages (MultiOutSynth& synth, int track)
{
    const auto number = juce::String (track);
    setParameter (synth, "ef" + number, 1.0f);
    setParameter (synth, "hpf" + number, 1.0f);
    setParameter (synth, "lpf" + number, 1.0f);
    setParameter (synth, "revon" + number, 1.0f);
    setParameter (synth, "high" + number, 200.0f);
    setParameter (synth, "notch" + number, 6000.0f);
    setParameter (synth, "rev" + number, 0.2f);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The processor writes its construction line to standard output.
    std::vector<double> constructionSeconds;
    std::unique_ptr<MultiOutSynth> synth;

    for (int run = 0; run < constructionRuns; ++run)
    {
        synth.reset();
        const auto start = Clock::now();
        synth = std::make_unique<MultiOutSynth>();
        constructionSeconds.push_back (secondsSince (start));
    }

    std::cout << std::endl;

    synth->prepareToPlay (sampleRate, blockSize);

    for (int track = 1; track <= MultiOutSynth::numTracks; track += 2)
        enableAllEffectStages (*synth, track);

    const auto totalSamples = (int) (renderedSeconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);

    int nextSixteenth = 0;
    double worstBlockSeconds = 0.0;
    double worstBlockCpuSeconds = 0.0;
    double peak = 0.0;
    const auto cpuStart = threadCpuSeconds();
    const auto wallStart = Clock::now();

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const auto length = std::min (blockSize, totalSamples - start);
        buffer.setSize (2, length, false, false, true);
        midi.clear();

        for (;;)
        {
            const auto position = (int) (nextSixteenth * samplesPerSixteenth);

            if (position >= start + length)
                break;

            for (int index = 0; index < MultiOutSynth::numTracks; ++index)
                midi.addEvent (juce::MidiMessage::noteOn (1, synth->activeNotes[index], (juce::uint8) 100), position - start);

            ++nextSixteenth;
        }

        const auto blockStart = Clock::now();
        const auto blockCpuStart = threadCpuSeconds();
        synth->processBlock (buffer, midi);
        worstBlockCpuSeconds = std::max (worstBlockCpuSeconds, threadCpuSeconds() - blockCpuStart);
        worstBlockSeconds = std::max (worstBlockSeconds, secondsSince (blockStart));
        peak = std::max (peak, (double) buffer.getMagnitude (0, length));
    }

    const auto cpuSeconds = threadCpuSeconds() - cpuStart;
    const auto blockDuration = blockSize / sampleRate;
    const auto wallSeconds = secondsSince (wallStart);

    auto sortedConstruction = constructionSeconds;
    std::sort (sortedConstruction.begin(), sortedConstruction.end());

    std::cout << "rendered " << renderedSeconds << " s of audio (" << nextSixteenth << " sixteenths x "
              << MultiOutSynth::numTracks << " tracks, peak " << peak << ") in " << cpuSeconds << " CPU s, "
              << wallSeconds << " wall s\n"
              << "audio seconds per CPU second: " << renderedSeconds / cpuSeconds << "\n"
              << "worst block time / block duration: " << worstBlockSeconds / blockDuration
              << " (wall clock; CPU time of the worst block: " << worstBlockCpuSeconds / blockDuration << ")\n"
              << "processor construction: first " << constructionSeconds.front() * 1000.0 << " ms, median of "
              << constructionRuns << " " << sortedConstruction[constructionRuns / 2] * 1000.0 << " ms" << std::endl;

    synth.reset();
    return 0;
}
