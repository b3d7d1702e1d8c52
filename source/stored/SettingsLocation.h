#pragma once

#include <JuceHeader.h>

#include <optional>

/** Where the two settings files live and the options each is opened with:
    the engine's user kits and the standalone wrapper's own file, both named
    after the product. The engine's file must never be the wrapper's, or each
    would write over the other.
*/
namespace SettingsLocation
{
/** The per-user application-data folder, or an empty path when there is none:
    JUCE's (on Windows the shell's roaming application data, CSIDL_APPDATA,
    not created); for Tessivox on Linux the XDG configuration folder.
*/
juce::File applicationDataFolder();

/** Orvandel: its product-named folder there. Tessivox: "UserKits" inside that,
    as the wrapper's file lies in the product-named folder on Windows.
*/
juce::File engineSettingsFolder();

/** The user kits' file in engineSettingsFolder(), written about three seconds
    after a change and whenever a kit is saved or deleted.
*/
juce::PropertiesFile::Options engineSettingsOptions();

/** JUCE's standalone wrapper's own file, where JUCE keeps it ("~/.config" on
    Linux, the product-named folder of the roaming application data on
    Windows), or the same place under a folder tests put in its stead.
*/
juce::PropertiesFile::Options wrapperSettingsOptions();

/** For tests only, so that nothing they do reaches the user's own settings:
    while one lives, both files are placed under the given folder as under the
    per-user application-data folder, on every system; an empty folder stands
    for a lookup that found none. Made and destroyed on the message thread,
    innermost first.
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
