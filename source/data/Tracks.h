#pragma once

/** The instrument's tracks: numbered 1 to 20 on screen, in handler names and
    in the selected-track fields; 0 to 19 in arrays, state attributes and
    settings keys.
*/
namespace Tracks
{
constexpr int count = 20;

/** True for a track number (1 to 20): the one range check for every caller
    that is handed a track from outside, a menu or a handler.
*/
constexpr bool isTrack (int track) { return track >= 1 && track <= count; }
} // namespace Tracks
