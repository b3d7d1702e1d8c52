#include "SettingsLocation.h"

#include <cstdlib>

namespace
{
#if ORVANDEL_TESSIVOX
/** The per-user application-data folder, or an empty path when there is none.
    On Windows this is the roaming application data (CSIDL_APPDATA, not
    created); on Linux the XDG configuration folder.
*/
juce::File perUserApplicationDataFolder()
{
    #if JUCE_LINUX || JUCE_BSD
    if (auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (configHome);

        // Relative values are invalid by the XDG rules and must be ignored.
        if (juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~'))
            return juce::File (path);
    }

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
    #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    #endif
}
#endif
} // namespace

//==============================================================================
juce::File SettingsLocation::engineSettingsFolder()
{
#if ORVANDEL_TESSIVOX
    return perUserApplicationDataFolder().getChildFile (JucePlugin_Name).getChildFile ("UserKits");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (JucePlugin_Name);
#endif
}
