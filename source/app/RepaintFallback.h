#pragma once

#include <JuceHeader.h>

//==============================================================================
/** Whether a window's vertical blanks are arriving. JUCE holds every repaint
    for the display's next blank, so a window whose blanks never come is drawn
    once and never again: Windows programs under Wine get none, as Wine leaves
    DXGI's wait for the blank unimplemented. Plain bookkeeping of times in
    milliseconds, so that the tests can give the times.
*/
class BlankWatch
{
public:
    /** Blanks count as missing once none came for longer than `boundMs`
        since the last one, or since `startMs` before the first.
    */
    BlankWatch (double startMs, double boundMs) noexcept;

    void blankArrived (double nowMs) noexcept;

    bool blanksMissing (double nowMs) const noexcept;

private:
    double lastBlankMs;
    double boundMs;
};

//==============================================================================
/** Paints what JUCE holds for the next blank, at the display's rate, in every
    window of the app, for as long as the given window gets no blanks. While
    blanks come it does nothing, and JUCE's own timing rules.
*/
class RepaintFallback : private juce::Timer
{
public:
    /** Long enough that a message thread busy for a moment is not taken for
        a display without blanks (that would only paint a little early), short
        enough that the window follows the first clicks after the start.
    */
    static constexpr double missingBlankBoundMs = 250.0;

    /** `window` must outlive this object. */
    explicit RepaintFallback (juce::Component& window);
    ~RepaintFallback() override;

private:
    void timerCallback() override;
    static int displayRateHz();
    static void paintWhatIsPending();

    BlankWatch watch;
    juce::VBlankAttachment blanks;

    JUCE_DECLARE_NON_COPYABLE (RepaintFallback)
};
