/*
 * Finds where the settings files live and builds the options each is opened with. Every path
 * starts from applicationDataFolder(), unless a ScopedApplicationDataFolder has put a test folder
 * in the file-wide slot; that slot then wins on every system. Each scope saves the slot's old
 * value and puts it back when destroyed, so nested scopes must end innermost first.
 */
#include "SettingsLocation.h"

#if JUCE_WINDOWS
    #include <shlobj.h>
#endif

#include <cstdlib>

namespace
{
/** The folder tests put in place of the per-user application data, if any. */
std::optional<juce::File> folderForTests;

#if JUCE_WINDOWS
/** The roaming application data, as the shell names it; empty when it cannot. */
juce::File roamingApplicationData()
{
    wchar_t path[MAX_PATH + 1] = {};

    // FALSE asks the shell not to create the folder; a failed lookup gives an empty path.
    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return {};

    return juce::File (juce::String (path));
}
#elif ORVANDEL_TESSIVOX
/** The XDG configuration folder, the Linux build's counterpart of the
    roaming application data.
*/
juce::File xdgConfigurationFolder()
{
    // Unset gives a null pointer, so the home fallback below is used.
    if (auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (configHome);

        // Relative values are invalid by the XDG rules and must be ignored.
        if (juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~'))
            return juce::File (path);
    }

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // With no known home there is no folder at all, rather than a relative ".config".
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
}
#endif
} // namespace

//==============================================================================
juce::File SettingsLocation::applicationDataFolder()
{
    // An empty test folder is returned as it is, as if the lookup had found nothing.
    if (folderForTests.has_value())
        return *folderForTests;

#if JUCE_WINDOWS
    return roamingApplicationData();
#elif ORVANDEL_TESSIVOX
    return xdgConfigurationFolder();
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File SettingsLocation::engineSettingsFolder()
{
#if ORVANDEL_TESSIVOX
    // With home "/h" this gives "/h/.config/<name>/UserKits/<name>.settings", never the wrapper's
    // "/h/.config/<name>.settings".
    return applicationDataFolder().getChildFile (JucePlugin_Name).getChildFile ("UserKits");
#else
    return applicationDataFolder().getChildFile (JucePlugin_Name);
#endif
}

juce::PropertiesFile::Options SettingsLocation::engineSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = engineSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::PropertiesFile::Options SettingsLocation::wrapperSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The test folder stands in for "~/.config" directly, so the wrapper's file sits where it
    // would under the real folder.
    options.folderName = folderForTests.has_value() ? folderForTests->getFullPathName() : juce::String ("~/.config");
#else
    // An empty folder name leaves the place to JUCE's own default.
    options.folderName = folderForTests.has_value() ? folderForTests->getChildFile (JucePlugin_Name).getFullPathName() : juce::String();
#endif
    return options;
}

//==============================================================================
SettingsLocation::ScopedApplicationDataFolder::ScopedApplicationDataFolder (std::optional<juce::File> folder)
    : previous (folderForTests)
{
    folderForTests = std::move (folder);
}

SettingsLocation::ScopedApplicationDataFolder::~ScopedApplicationDataFolder() { folderForTests = previous; }
