#include "stored/SettingsLocation.h"

namespace
{
std::optional<juce::File> folderForTests;

juce::PropertiesFile::Options productSettings (const juce::String& folderName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    return options;
}
} // namespace

juce::File SettingsLocation::applicationDataFolder()
{
    if (folderForTests.has_value())
        return *folderForTests;

#if ORVANDEL_TESSIVOX && ! JUCE_WINDOWS
    // JUCE's lookup on Linux never reads XDG_CONFIG_HOME, which Tessivox
    // follows; a relative value is invalid by the XDG rules and ignored.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome) && ! configHome.startsWithChar ('~'))
        return juce::File (configHome);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File SettingsLocation::engineSettingsFolder()
{
    const auto folder = applicationDataFolder().getChildFile (JucePlugin_Name);
    return ORVANDEL_TESSIVOX ? folder.getChildFile ("UserKits") : folder;
}

juce::PropertiesFile::Options SettingsLocation::engineSettingsOptions()
{
    // JUCE's defaults do the rest: per user, keys case-sensitive, XML, saved
    // 3000 ms after a change, no process lock.
    return productSettings (engineSettingsFolder().getFullPathName());
}

juce::PropertiesFile::Options SettingsLocation::wrapperSettingsOptions()
{
    // The options JUCE's own standalone application gives it: an empty folder
    // is the product-named one elsewhere.
#if JUCE_LINUX || JUCE_BSD
    return productSettings (folderForTests ? folderForTests->getFullPathName() : juce::String ("~/.config"));
#else
    return productSettings (folderForTests ? folderForTests->getChildFile (JucePlugin_Name).getFullPathName() : juce::String());
#endif
}

SettingsLocation::ScopedApplicationDataFolder::ScopedApplicationDataFolder (std::optional<juce::File> folder)
    : previous (folderForTests)
{
    folderForTests = std::move (folder);
}

SettingsLocation::ScopedApplicationDataFolder::~ScopedApplicationDataFolder() { folderForTests = previous; }
