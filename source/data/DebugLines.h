#pragma once

#include <cstdio>

/** The two lines the engine writes to standard output, without a line break:
    one each time a processor is built, one when a restored state carries no
    trigger notes.
*/
namespace DebugLines
{
inline constexpr const char* processorBuilt = "abre pela primeira vezzzzzzzzzzzz linha 373";
inline constexpr const char* stateWithoutNotes = " abre pela primeira vezzzzzzzzzzzz ";

/** Writes a line to standard output at once, as it is. */
inline void write (const char* line)
{
    std::fputs (line, stdout);
    std::fflush (stdout);
}
} // namespace DebugLines
