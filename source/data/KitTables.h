#pragma once

#include "data/Tracks.h"

/** The kits the app ships with. An instrument key names an embedded sample
    (Images::samplesByKey); a note is a MIDI note number. Track 1 comes first.
*/
namespace KitTables
{
/** Each track's trigger note until the user chooses another. */
inline constexpr int defaultNotes[Tracks::count] = { 36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69 };

/** The instruments every new processor starts with: the kit the picture shows. */
inline constexpr const char* defaultKitKeys[Tracks::count] = {
    "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1", "Cuica2", "Surdo", "Bdrum",
    "Agogo1", "HiHat", "Crash", "Shaker", "Cuica1", "Cuica2",
#if ORVANDEL_TESSIVOX
    "Pand2", // this flavour ships without the cajón sample
#else
    "Cajon1",
#endif
    "Agogo2", "Cuica1", "Cuica2"
};

inline constexpr const char* defaultKitName = "Samba Lento";

/** The one factory kit with contents, the first of the factory-kit menu:
    the default kit's instruments under its English name. A factory kit sets
    the instruments and the kit name, not the trigger notes.
*/
inline constexpr int slowSambaMenuId = 1;
inline constexpr const char* slowSambaName = "Slow Samba";
inline constexpr const auto& slowSambaKeys = defaultKitKeys;
} // namespace KitTables
