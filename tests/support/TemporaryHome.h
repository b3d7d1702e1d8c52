#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "stored/SettingsLocation.h"

#include <cstdlib>
#include <optional>
#include <string>

#if JUCE_WINDOWS
    #include <process.h>
#endif

/** A fresh temporary home folder for as long as it lives, in which the
    settings files of every processor and wrapper made meanwhile are real
    files, never the user's own: both are placed under its application-data
    folder (see SettingsLocation::ScopedApplicationDataFolder), laid out as
    the system lays out a home (".config" on Linux, "AppData/Roaming" on
    Windows). On Linux HOME points at it too (and XDG_CONFIG_HOME is cleared),
    for whatever else JUCE would keep in the home. The test program keeps one
    for its whole run (see TestMain.cpp); a test that reads the files back
    makes one of its own.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : home (makeUniqueFolder())
        , applicationData (applicationDataUnder (home))
    {
#if ! JUCE_WINDOWS
        setVariable ("HOME", home.getFullPathName());
        setVariable ("XDG_CONFIG_HOME", std::nullopt);
#endif
    }

    ~TemporaryHome()
    {
#if ! JUCE_WINDOWS
        setVariable ("HOME", savedHome);
        setVariable ("XDG_CONFIG_HOME", savedConfigHome);
#endif
        home.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return home; }

    /** Where the per-user application data lies in this home. */
    juce::File getApplicationDataFolder() const { return applicationDataUnder (home); }

    static juce::File applicationDataUnder (const juce::File& folder)
    {
#if JUCE_WINDOWS
        return folder.getChildFile ("AppData").getChildFile ("Roaming");
#else
        return folder.getChildFile (".config");
#endif
    }

#if ! JUCE_WINDOWS
    static void setVariable (const char* name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
#endif

private:
    /** A new folder no other process can be handed: CTest runs the tests in
        parallel processes, and a name merely not taken yet could be taken by
        two of them at once.
    */
    static juce::File makeUniqueFolder()
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
#if JUCE_WINDOWS
        // The process id makes the name one no other live process uses.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto folder = temp.getChildFile ("orvandel-home-" + juce::String (::_getpid()) + "-"
                                                   + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));

            if (! folder.exists() && folder.createDirectory())
                return folder;
        }

        return {};
#else
        auto pattern = temp.getChildFile ("orvandel-home-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
#endif
    }

#if ! JUCE_WINDOWS
    static std::optional<juce::String> readVariable (const char* name)
    {
        if (auto* value = std::getenv (name))
            return juce::String::fromUTF8 (value);

        return std::nullopt;
    }

    std::optional<juce::String> savedHome = readVariable ("HOME");
    std::optional<juce::String> savedConfigHome = readVariable ("XDG_CONFIG_HOME");
#endif
    juce::File home;
    SettingsLocation::ScopedApplicationDataFolder applicationData;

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
    return home.getApplicationDataFolder().getChildFile ("Tessivox/UserKits/Tessivox.settings");
#else
    return home.getApplicationDataFolder().getChildFile ("Orvandel/Orvandel.settings");
#endif
}
} // namespace support
