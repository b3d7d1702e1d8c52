/*
 * Writes the text to standard output and flushes it at once.
 */
#include "DebugLines.h"

#include <cstdio>

void DebugLines::write (const char* line)
{
    std::fputs (line, stdout);
    std::fflush (stdout);
}
