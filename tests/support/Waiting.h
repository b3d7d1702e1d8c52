#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <thread>

/** How tests wait: for the thing waited for, never for a time. On a loaded
    machine (or under Wine) anything can take longer than a time chosen on an
    idle one; a limit only catches a test that hangs.
*/
namespace support
{
/** Longer than any wait of a test that works takes on the slowest machine it
    runs on (a loaded one, under Wine): reaching it means the test hangs.
*/
constexpr int hangLimitMs = 60000;

inline double millisecondsNow() { return juce::Time::getMillisecondCounterHiRes(); }

/** Waits on this thread, without running the message loop, until another
    thread has brought the condition about (an audio thread that rendered more
    blocks). Returns the condition, and fails the test at the caller's line
    when it never held.
*/
template <typename Condition>
bool waitUntil (Condition condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    const auto deadline = millisecondsNow() + hangLimitMs;

    while (! condition())
    {
        if (millisecondsNow() > deadline)
        {
            ADD_FAILURE_AT (file, line) << "waited " << hangLimitMs / 1000 << " s for another thread: the test hangs";
            return false;
        }

        std::this_thread::yield();
    }

    return true;
}
} // namespace support
