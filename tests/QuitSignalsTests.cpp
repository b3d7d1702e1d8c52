/*
 * Tests QuitSignals on Linux, which turns SIGINT, SIGTERM and SIGHUP into calls of a quit callback
 * on the JUCE message thread. runMessageLoopUntil pumps the message loop until the callback has
 * run. The tests check one request for each signal, that the same signal twice before the first is
 * taken ends the process, and that destroying the object restores each signal's handler.
 */
#include "app/QuitSignals.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
    #include <csignal>
    #include <sys/wait.h>
    #include <unistd.h>

using namespace support;

TEST (QuitSignals, EachQuitSignalBecomesOneQuitRequestOnTheMessageThread)
{
    for (const auto signal : { SIGINT, SIGTERM, SIGHUP })
    {
        int requests = 0;
        bool onMessageThread = false;
        QuitSignals signals ([&]
                             {
                                 ++requests;
                                 onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });

        ::raise (signal);
        // The callback arrives through the message loop, not the signal handler, so the loop is
        // pumped until it runs.
        EXPECT_TRUE (runMessageLoopUntil ([&]
                                          { return requests > 0; }))
            << ::strsignal (signal);
        EXPECT_EQ (requests, 1) << ::strsignal (signal);
        EXPECT_TRUE (onMessageThread) << ::strsignal (signal);

        // Taken: the same signal again is one more request, not the end.
        ::raise (signal);
        EXPECT_TRUE (runMessageLoopUntil ([&]
                                          { return requests > 1; }))
            << ::strsignal (signal);
    }
}

TEST (QuitSignals, TheSameSignalTwiceBeforeItIsTakenEndsTheProcess)
{
    // The message thread never takes it here, as in an app that is stuck.
    const auto child = ::fork();

    if (child == 0)
    {
        QuitSignals signals ([] {});
        ::raise (SIGTERM);
        ::raise (SIGTERM);
        ::_exit (0);
    }

    ASSERT_GT (child, 0);
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // The parent expects the child to have died from SIGTERM itself, not to have exited.
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) << "status " << status;
}

TEST (QuitSignals, GoneTheyLeaveTheSignalsAsTheyFoundThem)
{
    struct sigaction before[3] {}, after[3] {};
    const int signals[] = { SIGINT, SIGTERM, SIGHUP };

    for (int i = 0; i < 3; ++i)
        ::sigaction (signals[i], nullptr, &before[i]);

    {
        QuitSignals handed ([] {});
    }

    for (int i = 0; i < 3; ++i)
    {
        ::sigaction (signals[i], nullptr, &after[i]);
        // Only sa_handler is compared, not flags or masks.
        EXPECT_EQ (after[i].sa_handler, before[i].sa_handler) << ::strsignal (signals[i]);
    }
}
#endif
