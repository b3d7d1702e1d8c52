// Renders the instrument's workloads through the processor, 512-sample blocks
// at 44.1 kHz, and reports each block's cost as the CPU time the rendering
// thread spent in processBlock over the block's duration (a busy machine's
// preemption does not inflate CPU time; wall-clock figures follow for the
// worst blocks). The workloads:
//   dense:  every track hit on every sixteenth at 120 bpm, pitch and pan on
//           every track, high- and low-pass on every track, reverb on ten;
//   plain:  the same hits, pitch and pan, no effects;
//   sparse: every effect stage on every track, one track hit.
// Two blocks are measured on their own: the one carrying the crash track's
// next note after its first pitch change in this process (during the dense
// run), and the first block after restoring a state with eighteen pitched
// tracks. Both are given as multiples of their run's median block.
//
// Parameters change the way the editor changes them: through the parameter
// tree, on this thread, which is JUCE's message thread here, between blocks.
//
// Then the worst settings files the start-up check lets through are read as
// the app reads them at start (SettingsReading.h); "Bench reading" runs that
// part alone.

#include "data/KitTables.h"
#include "engine/Main.h"
#include "SettingsReading.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <iomanip>
#include <iostream>
#include <string_view>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double blockDuration = blockSize / sampleRate;
constexpr double samplesPerSixteenth = sampleRate * 60.0 / 120.0 / 4.0;
constexpr double renderedSeconds = 60.0;
constexpr double restoreRunSeconds = 10.0;
constexpr int constructionRuns = 5;

/** The track (1 to 20) that plays an instrument in the default kit. */
constexpr int defaultKitTrackOf (std::string_view key)
{
    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
        if (key == KitTables::defaultKitKeys[index])
            return index + 1;

    return 0;
}

constexpr int crashTrack = defaultKitTrackOf ("Crash");
static_assert (crashTrack != 0);
constexpr int crashPitch = 2;
constexpr int blocksBeforePitchChange = (int) (2.0 * sampleRate / blockSize);
constexpr int warmUpBlocks = (int) (1.0 * sampleRate / blockSize);
constexpr int pitchedTracksInRestoredState = 18;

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

long threadMinorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void setParameter (MultiOutSynth& synth, const juce::String& id, float value)
{
    auto* parameter = synth.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A different, non-zero pitch and an off-centre pan for every track. */
void setPitchAndPan (MultiOutSynth& synth, int track, bool pitched)
{
    const auto number = juce::String (track);
    setParameter (synth, "pitch" + number, pitched ? (float) ((track % 2 == 0 ? 1 : -1) * (1 + track % 5)) : 0.0f);
    setParameter (synth, "pan" + number, 0.1f + 0.04f * (float) track);
}

void setEffects (MultiOutSynth& synth, int track, bool filters, bool reverb)
{
    const auto number = juce::String (track);
    setParameter (synth, "ef" + number, filters || reverb ? 1.0f : 0.0f);
    setParameter (synth, "hpf" + number, filters ? 1.0f : 0.0f);
    setParameter (synth, "lpf" + number, filters ? 1.0f : 0.0f);
    setParameter (synth, "revon" + number, reverb ? 1.0f : 0.0f);
    setParameter (synth, "high" + number, 200.0f);
    setParameter (synth, "notch" + number, 6000.0f);
    setParameter (synth, "rev" + number, 0.2f);
}

enum class Workload
{
    dense,
    plain,
    sparse
};

void configure (MultiOutSynth& synth, Workload workload, int pitchedTracks = MultiOutSynth::numTracks)
{
    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        setPitchAndPan (synth, track, track <= pitchedTracks);

        switch (workload)
        {
            case Workload::dense:
                setEffects (synth, track, true, track % 2 == 1);
                break;
            case Workload::plain:
                setEffects (synth, track, false, false);
                break;
            case Workload::sparse:
                setEffects (synth, track, true, true);
                break;
        }
    }
}

std::unique_ptr<MultiOutSynth> makeQuietProcessor()
{
    // The processor writes its construction line to standard output.
    auto synth = std::make_unique<MultiOutSynth>();
    std::cout << std::endl;
    return synth;
}

struct BlockCost
{
    double cpu = 0.0, wall = 0.0;
    long minorFaults = 0;
    bool carriesNotes = false;
};

struct Run
{
    std::vector<BlockCost> blocks; // every block rendered, in order
    int firstMeasured = 0;         // blocks before this one are warm-up

    double cpuSeconds() const
    {
        double total = 0.0;

        for (size_t i = (size_t) firstMeasured; i < blocks.size(); ++i)
            total += blocks[i].cpu;

        return total;
    }

    double audioSeconds() const { return (double) (blocks.size() - (size_t) firstMeasured) * blockDuration; }

    /** The median of all measured blocks, or of those carrying notes. */
    double medianCpu (bool onlyBlocksWithNotes = false) const
    {
        std::vector<double> cpu;

        for (size_t i = (size_t) firstMeasured; i < blocks.size(); ++i)
            if (blocks[i].carriesNotes || ! onlyBlocksWithNotes)
                cpu.push_back (blocks[i].cpu);

        std::nth_element (cpu.begin(), cpu.begin() + (long) cpu.size() / 2, cpu.end());
        return cpu[cpu.size() / 2];
    }

    BlockCost worst() const
    {
        BlockCost worst;

        for (size_t i = (size_t) firstMeasured; i < blocks.size(); ++i)
        {
            worst.cpu = std::max (worst.cpu, blocks[i].cpu);
            worst.wall = std::max (worst.wall, blocks[i].wall);
        }

        return worst;
    }
};

/** Renders the given tracks on every sixteenth; beforeBlock runs between
    blocks, untimed, as the message thread would.
*/
Run render (MultiOutSynth& synth,
            const std::vector<int>& playingTracks,
            double seconds,
            int warmUp,
            const std::function<void (int block)>& beforeBlock = {})
{
    const auto totalSamples = (int) (seconds * sampleRate) + warmUp * blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);

    Run run;
    run.firstMeasured = warmUp;
    int nextSixteenth = 0;

    for (int start = 0, block = 0; start < totalSamples; start += blockSize, ++block)
    {
        if (beforeBlock)
            beforeBlock (block);

        midi.clear();

        for (;;)
        {
            const auto position = (int) (nextSixteenth * samplesPerSixteenth);

            if (position >= start + blockSize)
                break;

            for (const auto track : playingTracks)
                midi.addEvent (juce::MidiMessage::noteOn (1, synth.activeNotes[track - 1], (juce::uint8) 100), position - start);

            ++nextSixteenth;
        }

        const auto carriesNotes = ! midi.isEmpty();
        const auto faultsBefore = threadMinorFaults();
        const auto wallStart = Clock::now();
        const auto cpuStart = threadCpuSeconds();
        synth.processBlock (buffer, midi);
        BlockCost cost;
        cost.cpu = threadCpuSeconds() - cpuStart;
        cost.wall = secondsSince (wallStart);
        cost.minorFaults = threadMinorFaults() - faultsBefore;
        cost.carriesNotes = carriesNotes;
        run.blocks.push_back (cost);
    }

    return run;
}

std::vector<int> allTracks()
{
    std::vector<int> tracks;

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
        tracks.push_back (track);

    return tracks;
}

/** The first block at or after 'from' whose MIDI carried a note of the track. */
int blockWithNextNote (int from)
{
    // Every sixteenth carries every playing track's note.
    for (int block = from;; ++block)
    {
        const auto start = block * blockSize;
        const auto sixteenth = (int) std::ceil (start / samplesPerSixteenth);

        if ((int) (sixteenth * samplesPerSixteenth) < start + blockSize)
            return block;
    }
}

void printWorkload (const char* name, const Run& run)
{
    const auto worst = run.worst();
    std::cout << std::left << std::setw (8) << name << std::right << std::fixed << std::setprecision (4)
              << "  median block " << run.medianCpu() / blockDuration
              << "  worst block " << worst.cpu / blockDuration
              << " (wall " << worst.wall / blockDuration << ")"
              << "  real-time factor " << std::setprecision (1) << run.audioSeconds() / run.cpuSeconds() << "\n";
}

void printBlock (const char* name, const BlockCost& block, const Run& run)
{
    std::cout << name << ": " << std::fixed << std::setprecision (4) << block.cpu / blockDuration
              << " of its duration (wall " << block.wall / blockDuration << "), "
              << std::setprecision (2) << block.cpu / run.medianCpu() << "x its run's median block, "
              << block.minorFaults << " page faults\n";
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // "Bench reading" runs the settings-reading part alone.
    if (argc > 1 && std::string_view (argv[1]) == "reading")
    {
        const auto worst = SettingsReading::run();
        std::cout << std::setprecision (5) << "figures: settings_read_worst=" << worst << std::endl;
        return 0;
    }

    std::vector<double> constructionSeconds;

    for (int run = 0; run < constructionRuns; ++run)
    {
        const auto start = Clock::now();
        auto synth = makeQuietProcessor();
        constructionSeconds.push_back (secondsSince (start));
    }

    // Dense, with the crash's first pitch change two seconds in: the crash
    // starts unpitched, so no sound of it at the new pitch exists yet.
    auto dense = makeQuietProcessor();
    configure (*dense, Workload::dense);
    setPitchAndPan (*dense, crashTrack, false);
    dense->prepareToPlay (sampleRate, blockSize);

    const auto pitchChangeBlock = blockWithNextNote (warmUpBlocks + blocksBeforePitchChange);
    const auto denseRun = render (*dense, allTracks(), renderedSeconds, warmUpBlocks, [&] (int block)
                                  {
                                      if (block == warmUpBlocks + blocksBeforePitchChange)
                                          setParameter (*dense, "pitch" + juce::String (crashTrack), (float) crashPitch); });
    dense.reset();

    auto plain = makeQuietProcessor();
    configure (*plain, Workload::plain);
    plain->prepareToPlay (sampleRate, blockSize);
    const auto plainRun = render (*plain, allTracks(), renderedSeconds, warmUpBlocks);
    plain.reset();

    auto sparse = makeQuietProcessor();
    configure (*sparse, Workload::sparse);
    sparse->prepareToPlay (sampleRate, blockSize);
    const auto sparseRun = render (*sparse, { 1 }, renderedSeconds, warmUpBlocks);
    sparse.reset();

    // What the standalone wrapper does at every start: restore the last state
    // into a new processor, then start audio.
    juce::MemoryBlock state;
    {
        auto source = makeQuietProcessor();
        configure (*source, Workload::dense, pitchedTracksInRestoredState);
        source->getStateInformation (state);
    }

    auto restored = makeQuietProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->prepareToPlay (sampleRate, blockSize);
    const auto restoreRun = render (*restored, allTracks(), restoreRunSeconds, 0);
    restored.reset();

    std::sort (constructionSeconds.begin(), constructionSeconds.end());

    std::cout << "\nblock costs: CPU time in processBlock / block duration (" << blockSize << " samples at "
              << sampleRate << " Hz = " << std::setprecision (3) << blockDuration * 1000.0 << " ms)\n";
    printWorkload ("dense", denseRun);
    printWorkload ("plain", plainRun);
    printWorkload ("sparse", sparseRun);
    std::cout << "dense blocks carrying notes (one in about eleven): median " << std::setprecision (4)
              << denseRun.medianCpu (true) / blockDuration << ", " << std::setprecision (2)
              << denseRun.medianCpu (true) / denseRun.medianCpu() << "x the median block\n";
    printBlock ("crash pitch change, block of its next note", denseRun.blocks[(size_t) pitchChangeBlock], denseRun);
    printBlock ("first block after restoring 18 pitched tracks", restoreRun.blocks.front(), restoreRun);

    std::cout << std::setprecision (3)
              << "sparse / dense: " << sparseRun.cpuSeconds() / denseRun.cpuSeconds() << " of the CPU time, median block "
              << sparseRun.medianCpu() / denseRun.medianCpu() << "\n"
              << "processor construction: median of " << constructionRuns << " "
              << std::setprecision (1) << constructionSeconds[constructionRuns / 2] * 1000.0 << " ms\n";

    const auto worstSettingsRead = SettingsReading::run();

    // One line for scripts that gather several runs.
    std::cout << std::setprecision (5) << "figures:"
              << " dense_median=" << denseRun.medianCpu() / blockDuration
              << " dense_worst=" << denseRun.worst().cpu / blockDuration
              << " dense_rtf=" << denseRun.audioSeconds() / denseRun.cpuSeconds()
              << " plain_median=" << plainRun.medianCpu() / blockDuration
              << " plain_worst=" << plainRun.worst().cpu / blockDuration
              << " plain_rtf=" << plainRun.audioSeconds() / plainRun.cpuSeconds()
              << " sparse_median=" << sparseRun.medianCpu() / blockDuration
              << " sparse_worst=" << sparseRun.worst().cpu / blockDuration
              << " sparse_rtf=" << sparseRun.audioSeconds() / sparseRun.cpuSeconds()
              << " dense_note_block_ratio=" << denseRun.medianCpu (true) / denseRun.medianCpu()
              << " pitch_block=" << denseRun.blocks[(size_t) pitchChangeBlock].cpu / blockDuration
              << " pitch_ratio=" << denseRun.blocks[(size_t) pitchChangeBlock].cpu / denseRun.medianCpu()
              << " restore_block=" << restoreRun.blocks.front().cpu / blockDuration
              << " restore_ratio=" << restoreRun.blocks.front().cpu / restoreRun.medianCpu()
              << " sparse_over_dense=" << sparseRun.cpuSeconds() / denseRun.cpuSeconds()
              << " settings_read_worst=" << worstSettingsRead
              << std::endl;

    return 0;
}
