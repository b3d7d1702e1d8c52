#pragma once

#include <JuceHeader.h>

#include <optional>

/** Where the two settings files live, and the options each is opened with:
    the engine's user kits and the standalone wrapper's own file, both named
    after the product. The wrapper's
    lies directly in the application-data folder on Linux and in its
    product-named folder on Windows; the engine file must never be that file,
    or each would overwrite the other.
*/
namespace SettingsLocation
{
/** The per-user application-data folder, or an empty path when there is none.
    On Windows the roaming application data that the shell's special-folder
    lookup names (CSIDL_APPDATA; the folder is not created); on Linux the XDG
    configuration folder.
*/
juce::File applicationDataFolder();

/** The folder of the engine settings file. Orvandel: the product-named folder
    in JUCE's per-user application-data folder. Tessivox: "UserKits" inside the
    product-named folder of applicationDataFolder().
*/
juce::File engineSettingsFolder();

/** The options the engine opens its settings store with: the file that
    holds the user kits, in engineSettingsFolder(), written about three
    seconds after a change and whenever a kit is saved or deleted.
*/
juce::PropertiesFile::Options engineSettingsOptions();

/** The options JUCE's standalone wrapper opens its own settings file with:
    JUCE's usual place ("~/.config" on Linux, the product-named folder of the
    roaming application data on Windows), or the same place under a folder
    tests put in its stead.
*/
juce::PropertiesFile::Options wrapperSettingsOptions();

//==============================================================================
/** For tests only, so that nothing they do reaches the user's own settings:
    while one lives, both settings files are placed under the given folder as
    they would be under the per-user application-data folder (the engine's and
    the wrapper's alike), on every system. An empty folder stands for a lookup
    that found none. Made and destroyed on the message thread, innermost
    first; the apps never make one.
*/
class ScopedApplicationDataFolder
{
public:
    explicit ScopedApplicationDataFolder (std::optional<juce::File> folder);
    ~ScopedApplicationDataFolder();

private:
    std::optional<juce::File> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedApplicationDataFolder)
};
} // namespace SettingsLocation
