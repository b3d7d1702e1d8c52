#include "SingleInstance.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace support;

namespace
{
juce::File wrapperFileIn (const TemporaryHome& home)
{
    return home.getFolder().getChildFile (".config/Orvandel.settings");
}
} // namespace

//==============================================================================
TEST (SingleInstance, TheSecondClaimOnTheSameFileIsRefusedUntilTheFirstLetsGo)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);

    auto first = std::make_unique<SingleInstance> ("Orvandel", file);
    EXPECT_TRUE (first->isFirst());
    EXPECT_FALSE (SingleInstance ("Orvandel", file).isFirst());

    first = nullptr;
    EXPECT_TRUE (SingleInstance ("Orvandel", file).isFirst());
}

TEST (SingleInstance, OtherFilesAndTheOtherFlavourAreNotInTheWay)
{
    TemporaryHome home;
    TemporaryHome otherHome;

    SingleInstance orvandel ("Orvandel", wrapperFileIn (home));
    EXPECT_TRUE (orvandel.isFirst());
    EXPECT_TRUE (SingleInstance ("Tessivox", home.getFolder().getChildFile (".config/Tessivox.settings")).isFirst());
    EXPECT_TRUE (SingleInstance ("Orvandel", wrapperFileIn (otherHome)).isFirst());
}

TEST (SingleInstance, TheSameFileReachedThroughALinkIsTheSameClaim)
{
    TemporaryHome home;
    const auto link = home.getFolder().getSiblingFile (home.getFolder().getFileName() + "-link");
    const auto linked = home.getFolder().createSymbolicLink (link, true);

#if JUCE_WINDOWS
    if (! linked)
        GTEST_SKIP() << "Windows makes symbolic links only for those given the right to (Wine makes none)";
#endif

    ASSERT_TRUE (linked);

    const auto name = SingleInstance::claimName ("Orvandel", wrapperFileIn (home));
    EXPECT_EQ (SingleInstance::claimName ("Orvandel", link.getChildFile (".config/Orvandel.settings")), name);
    link.deleteFile();
}

#if JUCE_LINUX
// Elsewhere the request goes out through JUCE's broadcast, with no answer.
TEST (SingleInstance, ASecondStartAsksTheFirstToComeForwardAndHearsThatItDid)
{
    TemporaryHome home;
    SingleInstance first ("Orvandel", wrapperFileIn (home));
    std::atomic<int> asked { 0 };
    first.onAnotherStart = [&]
    { ++asked; };

    // The second start waits for the answer on its own thread while the
    // first one's message loop runs here, as in two processes. The second's
    // own limit ends its wait; an answer from a loop that runs comes far
    // sooner, loaded machine or not.
    SingleInstance second ("Orvandel", wrapperFileIn (home));
    ASSERT_FALSE (second.isFirst());
    auto answer = std::async (std::launch::async, [&]
                              { return second.askFirstToComeForward (5000); });

    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }));
    EXPECT_TRUE (answer.get());
    EXPECT_EQ (asked.load(), 1);
}
#endif

TEST (SingleInstance, NoAnswerWhenTheFirstDoesNotRespondInTime)
{
    TemporaryHome home;
    SingleInstance first ("Orvandel", wrapperFileIn (home));
    SingleInstance second ("Orvandel", wrapperFileIn (home));

    // The first one's message loop does not run: it is busy, or stopped. The
    // time given is the limit under test: the answer never comes, so a short
    // one keeps the test short.
    EXPECT_FALSE (second.askFirstToComeForward (300));
}
