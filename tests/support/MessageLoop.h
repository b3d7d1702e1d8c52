#pragma once

#include <JuceHeader.h>

namespace support
{
/** Lets queued messages (asynchronous slider updates, posted clicks, timers)
    run, as the message loop would between events.
*/
inline void runMessageLoop (int milliseconds = 5)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the condition holds or the time is up;
    returns the condition.
*/
template <typename Condition>
bool runMessageLoopUntil (Condition condition, int maxMilliseconds = 1000)
{
    for (int waited = 0; waited < maxMilliseconds && ! condition(); waited += 10)
        runMessageLoop (10);

    return condition();
}
} // namespace support
