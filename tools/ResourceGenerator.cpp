// Writes the embedded resources: the thirteen instrument samples and the
// background picture. Nothing here depends on time or on outside randomness,
// so running it again reproduces the committed files byte for byte.
//
//   ResourceGenerator <output-folder> [--layout-check <file.png>]
//   ResourceGenerator --dump-layout <file.json>
//
// The second form writes only the editor's layout and the engine's debug
// lines, for the end-to-end run.

#include <JuceHeader.h>

#include "BackdropPainter.h"
#include "LayoutDump.h"
#include "SampleSynthesis.h"
#include "WavEncoder.h"

namespace
{
bool writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    if (! file.replaceWithData (data.getData(), data.getSize()))
    {
        std::cerr << "Could not write " << file.getFullPathName() << std::endl;
        return false;
    }

    std::cout << file.getFileName() << ": " << data.getSize() << " bytes" << std::endl;
    return true;
}

// Reads a written sample back through JUCE's own decoder, the one the app uses.
bool decodesAsDesigned (const juce::MemoryBlock& wav, const samples::SampleRecipe& entry)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (wav, false), true));

    return reader != nullptr
           && (int) reader->numChannels == entry.channels
           && (int) reader->sampleRate == entry.sampleRate
           && reader->lengthInSamples == entry.frames
           && reader->bitsPerSample == 16;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryBlock block;

    {
        juce::MemoryOutputStream out (block, false);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    return block;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: ResourceGenerator <output-folder> [--layout-check <file.png>]" << std::endl
                  << "       ResourceGenerator --dump-layout <file.json>" << std::endl;
        return 2;
    }

    if (juce::String (argv[1]) == "--dump-layout")
    {
        if (argc < 3)
        {
            std::cerr << "--dump-layout needs the file to write" << std::endl;
            return 2;
        }

        const auto json = painting::layoutAsJson();
        juce::MemoryBlock bytes (json.toRawUTF8(), json.getNumBytesAsUTF8());
        return writeFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), bytes) ? 0 : 1;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    for (const auto& entry : samples::allSamples())
    {
        const auto wav = encodeWav (entry.channels, entry.sampleRate, samples::render (entry), entry.junkChunk);

        if (! decodesAsDesigned (wav, entry))
        {
            std::cerr << entry.fileName << " does not decode as intended" << std::endl;
            return 1;
        }

        if (! writeFile (folder.getChildFile (entry.fileName), wav))
            return 1;
    }

    const auto backdrop = painting::paintBackdrop();

    if (! writeFile (folder.getChildFile ("batback6.png"), encodePng (backdrop)))
        return 1;

    if (argc >= 4 && juce::String (argv[2]) == "--layout-check")
    {
        if (! writeFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]), encodePng (painting::paintLayoutCheck (backdrop))))
            return 1;

        for (const auto& head : painting::drawnHeads())
            std::cout << "track " << head.track << ", " << head.name << ": head " << juce::String (head.width, 1) << " x " << juce::String (head.height, 1)
                      << ", height over width " << juce::String (head.height / head.width, 2) << std::endl;
    }

    return 0;
}
