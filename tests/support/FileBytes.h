#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <string>

/** A file's exact bytes, as tests plant and read them back. */
namespace support
{
/** Where a damaged settings file is kept once it has been moved out of the way. */
inline juce::File asideOf (const juce::File& file) { return juce::File (file.getFullPathName() + ".unreadable"); }

/** Writes exactly these bytes, creating the folder; the test stops when it cannot. */
inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
}

inline std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}
} // namespace support
