#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

/** Points HOME at a fresh temporary folder (and clears XDG_CONFIG_HOME) for as
    long as it lives, so that the engine settings file of every processor built
    meanwhile is a real file under that folder, never in the user's own home.
    JUCE resolves the per-user application-data folder on Linux from HOME
    (~/.config), reading ~/.config/user-dirs.dirs, which a fresh home lacks.
    The test program keeps one for its whole run (see TestMain.cpp); a test
    that reads the files back makes one of its own.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : home (makeUniqueFolder())
    {
        setVariable ("HOME", home.getFullPathName());
        setVariable ("XDG_CONFIG_HOME", std::nullopt);
    }

    ~TemporaryHome()
    {
        setVariable ("HOME", savedHome);
        setVariable ("XDG_CONFIG_HOME", savedConfigHome);
        home.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return home; }

    static void setVariable (const char* name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    /** A new folder no other process can be handed: CTest runs the tests in
        parallel processes, and a name merely not taken yet could be taken by
        two of them at once.
    */
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("orvandel-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
    }

    static std::optional<juce::String> readVariable (const char* name)
    {
        if (auto* value = std::getenv (name))
            return juce::String::fromUTF8 (value);

        return std::nullopt;
    }

    std::optional<juce::String> savedHome = readVariable ("HOME");
    std::optional<juce::String> savedConfigHome = readVariable ("XDG_CONFIG_HOME");
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

//==============================================================================
namespace support
{
/** Where the engine keeps the user kits under a home folder: a stored kit is
    found there at the next start, so the place is as fixed as its contents.
*/
inline juce::File engineSettingsFile (const TemporaryHome& home)
{
#if ORVANDEL_TESSIVOX
    return home.getFolder().getChildFile (".config/Tessivox/UserKits/Tessivox.settings");
#else
    return home.getFolder().getChildFile (".config/Orvandel/Orvandel.settings");
#endif
}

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
