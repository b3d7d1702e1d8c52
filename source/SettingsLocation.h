#pragma once

#include <JuceHeader.h>

/** Where the engine keeps its user kits. The standalone wrapper keeps its own
    settings file, named after the product too, directly in the
    application-data folder on Linux and in its product-named folder on
    Windows; the engine file must never be that file, or each would overwrite
    the other.
*/
namespace SettingsLocation
{
/** The folder of the engine settings file. Orvandel: the product-named folder
    in JUCE's per-user application-data folder. Tessivox: "UserKits" inside the
    product-named folder of the per-user application-data folder (the roaming
    application data on Windows, the XDG configuration folder on Linux).
*/
juce::File engineSettingsFolder();
} // namespace SettingsLocation
