#include "app/RepaintFallback.h"

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

//==============================================================================
BlankWatch::BlankWatch (double startMs, double bound) noexcept
    : lastBlankMs (startMs)
    , boundMs (bound)
{
}

void BlankWatch::blankArrived (double nowMs) noexcept { lastBlankMs = nowMs; }

bool BlankWatch::blanksMissing (double nowMs) const noexcept { return nowMs - lastBlankMs > boundMs; }

//==============================================================================
RepaintFallback::RepaintFallback (juce::Component& window)
    : watch (nowMs(), missingBlankBoundMs)
    , blanks (&window, [this]
              { watch.blankArrived (nowMs()); })
{
    startTimerHz (displayRateHz());
}

RepaintFallback::~RepaintFallback() { stopTimer(); }

void RepaintFallback::timerCallback()
{
    if (watch.blanksMissing (nowMs()))
        paintWhatIsPending();
}

int RepaintFallback::displayRateHz()
{
    constexpr int usual = 60;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        // Some systems report no rate, or 0 or 1 Hz.
        const auto hz = juce::roundToInt (display->verticalFrequencyHz.value_or (0.0));
        return hz >= 24 && hz <= 500 ? hz : usual;
    }

    return usual;
}

void RepaintFallback::paintWhatIsPending()
{
    // Every window of the app (menus, message boxes) waits for the blanks
    // the same way. Painting may run other messages, which can close a
    // window, so the count is read again on every turn.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
