#pragma once

/** The instrument's tracks: numbered 1 to 20 on screen, in handler names and
    in the selected-track fields; 0 to 19 in arrays, state attributes and
    settings keys.
*/
namespace Tracks
{
constexpr int count = 20;
} // namespace Tracks
