#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "support/Waiting.h"

#include <memory>

namespace juce
{
// Runs the next message waiting on the message thread, or returns false when
// none waits (with 'returnIfNoPendingMessages'). JUCE's own modules reach it
// the same way; its public loop only runs for a time, which is what must not
// decide a test.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Waiting for the message thread's work: for what was posted to it, or for
    something a timer or another thread brings about. Never for a time: on a
    loaded machine a posted click may take longer than any time chosen.
*/
namespace support
{
/** Runs the message loop until everything posted to it so far has run, and
    what that posted in turn: a click posted by triggerClick(), an
    asynchronous slider update, a callAsync(). A marker posted now runs after
    everything posted before it (the queue is first in, first out); work those
    messages post lands behind the marker, so once the marker has run the loop
    goes on until nothing is left waiting. Fails the test at the caller's line
    when that takes longer than any test could need.
*/
inline bool runPostedWork (const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    auto markerRan = std::make_shared<bool> (false); // shared: a hung test leaves the marker queued
    juce::MessageManager::callAsync ([markerRan]
                                     { *markerRan = true; });

    const auto deadline = millisecondsNow() + hangLimitMs;

    while (! *markerRan || juce::dispatchNextMessageOnSystemQueue (true))
    {
        if (millisecondsNow() > deadline)
        {
            ADD_FAILURE_AT (file, line) << "the work posted to the message thread "
                                        << (*markerRan ? "kept posting more" : "did not run")
                                        << " for " << hangLimitMs / 1000 << " s: the test hangs";
            return false;
        }

        if (! *markerRan && ! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1); // the marker is queued: only a system slow to show it gets here
    }

    return true;
}

/** Runs the message loop until the condition holds, for something that is not
    posted from here: a timer's work, an answer from another thread. The limit
    defaults to one only a hung test reaches; a wait that starts with a timer's
    interval adds that interval to it. Returns the condition, and fails the test
    at the caller's line when it never held.
*/
template <typename Condition>
bool runMessageLoopUntil (Condition condition,
                          int limitMs = hangLimitMs,
                          const char* file = __builtin_FILE(),
                          int line = __builtin_LINE())
{
    const auto deadline = millisecondsNow() + limitMs;

    while (! condition())
    {
        if (millisecondsNow() > deadline)
        {
            ADD_FAILURE_AT (file, line) << "waited " << limitMs / 1000.0 << " s on the message loop and it never happened";
            return false;
        }

        // Runs what is waiting, or sleeps a millisecond when nothing is.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}
} // namespace support
