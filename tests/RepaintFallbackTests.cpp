/*
 * Tests BlankWatch, which reports vertical blanks as missing once more than a bound has passed
 * without one, counting from its start or from the last blank. Each case makes a new watch at a
 * fixed start, feeds it blank times and asks once.
 */
#include "app/RepaintFallback.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A nonzero start keeps absolute times distinct from the offsets in the cases.
constexpr double start = 1000.0;
constexpr double bound = RepaintFallback::missingBlankBoundMs;

struct BlankCase
{
    const char* what;
    std::vector<double> blanksAt; // ms after the start
    double askedAt;               // ms after the start
    bool missing;
};
} // namespace

//==============================================================================
TEST (BlankWatch, TurnsOnOnlyAfterTheBoundPassesWithoutABlankAndOffWithTheNextBlank)
{
    // A 60 Hz frame is about 16.67 ms, so 600 frames cover ten seconds.
    const double frame = 1000.0 / 60.0;
    std::vector<double> everyFrame;

    for (int i = 1; i <= 600; ++i)
        everyFrame.push_back (i * frame);

    // The bound is inclusive. With a blank at bound + 50, asking at 2 * bound + 50 is not missing,
    // but one millisecond later is.
    const BlankCase cases[] = {
        { "at the start, within the bound", {}, bound, false },
        { "no blank since the start", {}, bound + 1.0, true },
        { "no blank for a long time", {}, 60'000.0, true },
        { "a blank ends the wait", { bound + 50.0 }, bound + 51.0, false },
        { "a blank, then none for the bound", { bound + 50.0 }, 2 * bound + 50.0, false },
        { "a blank, then none for longer", { bound + 50.0 }, 2 * bound + 51.0, true },
        { "blanks at 60 Hz", everyFrame, 600 * frame + frame / 2, false },
        { "blanks at 60 Hz that stopped", everyFrame, 600 * frame + bound + 1.0, true },
        { "one late frame of a busy message thread", { frame, 2 * frame, 2 * frame + bound - 1.0 }, 2 * frame + bound, false },
    };

    for (const auto& c : cases)
    {
        BlankWatch watch (start, bound);

        for (auto at : c.blanksAt)
            watch.blankArrived (start + at);

        EXPECT_EQ (watch.blanksMissing (start + c.askedAt), c.missing) << c.what;
    }
}
