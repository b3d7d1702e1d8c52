#include "SettingsReading.h"

#include "app/StandaloneApp.h"
#include "engine/Main.h"
#include "stored/SafeXmlText.h"
#include "stored/SettingsFiles.h"
#include "stored/SettingsLocation.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <ctime>
#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int runsPerFile = 3;

std::string repeated (const std::string& text, size_t times)
{
    std::string result;
    result.reserve (text.size() * times);

    for (size_t i = 0; i < times; ++i)
        result += text;

    return result;
}

/** A value that costs JUCE's reader as much copying as the check allows in
    `bytes` bytes: escapes ("&amp;") spread evenly through runs of text, so
    that the reader copies the whole value so far once for each of them and
    for each run between them.
*/
std::string costliestValue (size_t bytes, juce::uint64 copyBytes = SafeXmlText::maxCopyBytes)
{
    // e escapes and e + 1 runs make 2e + 1 pieces; together they read as
    // `bytes` bytes.
    const auto escapes = (size_t) ((copyBytes / bytes - 1) / 2);
    const auto runLength = (bytes - escapes) / (escapes + 1);
    std::string value;
    value.reserve (bytes + 4 * escapes);

    for (size_t i = 0; i < escapes; ++i)
        value += std::string (runLength, 'x') + "&amp;";

    return value + std::string (runLength, 'x');
}

std::string propertiesHead() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"; }
std::string propertiesTail() { return "</PROPERTIES>\n"; }
std::string entry (const std::string& name, const std::string& value) { return "  <VALUE name=\"" + name + "\" val=\"" + value + "\"/>\n"; }

/** As many entries as the check allows, each a kit key of the user kits file. */
std::string mostEntries (int count)
{
    std::string entries;

    for (int i = 0; i < count; ++i)
        entries += entry (std::to_string (i / 20) + "tr" + std::to_string (i % 20), "Surdo");

    return entries;
}

/** The text with the value of one attribute (given by what comes before and
    after it) made as costly as the rest of the check's limits allow, within
    `maxTextBytes`.
*/
std::string withCostliestValue (const std::string& before, const std::string& after, size_t maxTextBytes)
{
    const auto rest = before + after;
    const auto cost = SafeXmlText::readingCost (rest.data(), rest.size());

    if (! cost.has_value())
        return rest;

    // Escapes take five bytes for one they read as; leave room for them.
    const auto bytes = maxTextBytes - rest.size() - 4096;
    return before + costliestValue (bytes, SafeXmlText::maxCopyBytes - cost->copyBytes) + after;
}

/** The worst state the check lets through: the most elements and attributes
    it allows, the copying it allows spent on the kit name, as large as a
    state may be.
*/
std::string worstStateText (size_t maxTextBytes)
{
    auto source = std::make_unique<MultiOutSynth>();
    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

    auto numElements = 1 + xml->getNumChildElements();
    auto numAttributes = xml->getNumAttributes();

    for (auto* child : xml->getChildIterator())
        numAttributes += child->getNumAttributes();

    for (; numElements < SafeXmlText::maxElements; ++numElements)
        xml->createNewChildElement ("extra");

    for (int i = 0; numAttributes < SafeXmlText::maxAttributes; ++i, ++numAttributes)
        xml->setAttribute ("a" + juce::String (i), "");

    xml->setAttribute ("disKit", "");
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const auto kitName = text.find (" disKit=\"") + 9;
    return withCostliestValue (text.substr (0, kitName), text.substr (kitName), maxTextBytes);
}

std::string stateAroundText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock().toBase64Encoding().toStdString();
}

//==============================================================================
/** A fresh folder standing in for the per-user application data. */
struct ScratchHome
{
    ScratchHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvandel-bench-home", {}, false))
    {
        folder.createDirectory();
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    juce::File folder;
    SettingsLocation::ScopedApplicationDataFolder applicationData { folder };
};

void writeFile (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Wall-clock and CPU time of this thread, which does all the reading. */
struct Times
{
    double wall = 0.0, cpu = 0.0;

    Times operator- (const Times& other) const { return { wall - other.wall, cpu - other.cpu }; }
};

struct Stopwatch
{
    Times elapsed() const { return { std::chrono::duration<double> (Clock::now() - wallStart).count(), threadCpuSeconds() - cpuStart }; }

    Clock::time_point wallStart = Clock::now();
    double cpuStart = threadCpuSeconds();
};

Times median (const std::vector<Times>& times)
{
    std::vector<double> wall, cpu;

    for (const auto& t : times)
        wall.push_back (t.wall), cpu.push_back (t.cpu);

    std::sort (wall.begin(), wall.end());
    std::sort (cpu.begin(), cpu.end());
    return { wall[wall.size() / 2], cpu[cpu.size() / 2] };
}

/** The user kits file read at start: a new processor opens it, and the kit
    menus read every kit from it. Returns the seconds taken, and what the
    processor had to say.
*/
Times readUserKits (const std::string& bytes, juce::StringArray& notices)
{
    const ScratchHome home;
    writeFile (SettingsLocation::engineSettingsOptions().getDefaultFile(), bytes);

    const Stopwatch stopwatch;
    auto synth = std::make_unique<MultiOutSynth>();
    synth->retrievePop();
    synth->retrieveKit();
    const auto taken = stopwatch.elapsed();

    notices = synth->notices.getWaiting();
    return taken;
}

/** The wrapper's file read at start: prepared as the app prepares it, then
    read as JUCE's wrapper reads it (the device set-up, the state restored
    into the processor). The processor is built beforehand, as the wrapper
    builds it before it restores the state.
*/
Times readWrapperSettings (const std::string& bytes, juce::StringArray& notices)
{
    const ScratchHome home;
    writeFile (SettingsLocation::wrapperSettingsOptions().getDefaultFile(), bytes);
    auto synth = std::make_unique<MultiOutSynth>();

    const Stopwatch stopwatch;
    juce::ApplicationProperties properties;
    properties.setStorageParameters (SettingsLocation::wrapperSettingsOptions());
    notices = prepareWrapperSettings (properties);

    if (auto* settings = properties.getUserSettings())
    {
        settings->getXmlValue ("audioSetup");
        juce::MemoryBlock state;

        if (state.fromBase64Encoding (settings->getValue ("filterState")) && state.getSize() > 0)
            synth->setStateInformation (state.getData(), (int) state.getSize());
    }

    const auto taken = stopwatch.elapsed();
    notices.addArray (synth->notices.getWaiting());
    return taken;
}

struct WorstFile
{
    const char* name;
    std::function<std::string()> make;
    Times (*read) (const std::string&, juce::StringArray&);
};

void printCost (const std::string& bytes)
{
    if (const auto cost = SafeXmlText::readingCost (bytes.data(), bytes.size()))
        std::cout << "    passes the check: " << cost->bytes << " bytes, " << cost->elements << " elements, " << cost->attributes
                  << " attributes, " << cost->copyBytes << " bytes of copying\n";
    else
        std::cout << "    REFUSED by the check: " << SafeXmlText::whyUnsafe (bytes.data(), bytes.size()) << "\n";
}
} // namespace

//==============================================================================
double SettingsReading::run()
{
    // The app reads its settings files first thing, while the C library still
    // gives every large block fresh pages of its own: each copy of a long value
    // then touches every page anew. A process that has freed large blocks
    // before reuses them instead and copies far faster, so that state is kept
    // for every file here, as the app meets it at start.
    mallopt (M_MMAP_THRESHOLD, 128 * 1024);

    std::cout << std::fixed << std::setprecision (1)
              << "\nreading the worst settings files the check lets through (limits: " << SafeXmlText::maxBytes << " bytes, "
              << SafeXmlText::maxElements << " elements, " << SafeXmlText::maxAttributes << " attributes, "
              << SafeXmlText::maxCopyBytes << " bytes of copying; " << SettingsFiles::maxEntries << " entries in a settings file)\n";

    // What a start costs without any file, to be taken off the user kits' times.
    std::vector<Times> emptyStarts;
    juce::StringArray ignored;

    for (int run = 0; run < 3 * runsPerFile; ++run)
        emptyStarts.push_back (readUserKits ({}, ignored));

    const auto processorAlone = median (emptyStarts);
    std::cout << "  a start with no user kits file: " << processorAlone.cpu * 1000.0 << " ms of CPU time (" << processorAlone.wall * 1000.0
              << " ms wall-clock), taken off the user kits' times below\n";

    const auto head = propertiesHead();
    const auto tail = propertiesTail();
    const auto costliest = [&head, &tail] (const std::string& entries, const char* key)
    {
        return withCostliestValue (head + entries + "  <VALUE name=\"" + key + "\" val=\"", "\"/>\n" + tail, SafeXmlText::maxBytes);
    };

    const WorstFile files[] = {
        { "user kits: one value as large as the file may be, with the most escapes it may hold",
          [&]
          { return costliest ({}, "kitname0"); },
          readUserKits },
        { "user kits: one value of escapes alone",
          [&]
          { return head + entry ("kitname0", repeated ("&amp;", (size_t) std::sqrt ((double) SafeXmlText::maxCopyBytes) - 8)) + tail; },
          readUserKits },
        { "user kits: one value of escaped four-byte characters alone",
          [&]
          { return head + entry ("kitname0", repeated ("&#x1F600;", (size_t) std::sqrt ((double) SafeXmlText::maxCopyBytes / 4) - 8)) + tail; },
          readUserKits },
        { "user kits: the most entries, the copying left spent on the largest value left",
          [&]
          { return costliest (mostEntries (SettingsFiles::maxEntries - 1), "kitname0"); },
          readUserKits },
        { "wrapper: the most entries and copying, and the worst state",
          [&]
          {
              const auto setup = "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"JACK\"/>\n  </VALUE>\n";
              const auto state = entry ("filterState", stateAroundText (worstStateText (SafeXmlText::maxBytes / 2)));
              return costliest (setup + state + mostEntries (SettingsFiles::maxEntries - 3), "lastStateFile");
          },
          readWrapperSettings },
    };

    double worst = 0.0;
    const char* worstName = "";

    for (const auto& file : files)
    {
        const auto bytes = file.make();
        std::cout << "  " << file.name << "\n";
        printCost (bytes);

        std::vector<Times> times;
        juce::StringArray notices;

        for (int run = 0; run < runsPerFile; ++run)
            times.push_back (file.read (bytes, notices) - (file.read == readUserKits ? processorAlone : Times {}));

        for (const auto& notice : notices)
            std::cout << "    told: " << notice << "\n";

        const auto taken = median (times);
        std::cout << "    read at start in " << taken.cpu * 1000.0 << " ms of CPU time (" << taken.wall * 1000.0
                  << " ms wall-clock; medians of " << runsPerFile << ")\n";

        if (taken.cpu > worst)
        {
            worst = taken.cpu;
            worstName = file.name;
        }
    }

    std::cout << "worst settings file read at start: " << worst * 1000.0 << " ms of CPU time (" << worstName << ")\n";
    return worst;
}
