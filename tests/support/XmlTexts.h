#pragma once

#include <string>

/** Texts the XML tests build: runs of one piece, and elements nested deep. */
namespace support
{
inline std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}

/** depth elements "a", each inside the one before. */
inline std::string nested (int depth) { return repeated ("<a>", depth) + repeated ("</a>", depth); }
} // namespace support
