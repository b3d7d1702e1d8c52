#include "app/SingleInstance.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#if JUCE_LINUX
    #include <csignal>
    #include <poll.h>
    #include <sys/socket.h>
    #include <sys/stat.h>
    #include <sys/un.h>
    #include <sys/wait.h>
    #include <unistd.h>
#endif

using namespace support;

namespace
{
juce::File wrapperFileIn (const TemporaryHome& home)
{
    return home.getFolder().getChildFile (".config/Orvandel.settings");
}

juce::File engineFileIn (const TemporaryHome& home)
{
    return home.getFolder().getChildFile (".config/Orvandel/Orvandel.settings");
}

bool isFirstOn (const juce::Array<juce::File>& files)
{
    return SingleInstance ("Orvandel", files).isFirst();
}
} // namespace

//==============================================================================
TEST (SingleInstance, TheSecondClaimOnTheSameFileIsRefusedUntilTheFirstLetsGo)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);

    auto first = std::make_unique<SingleInstance> ("Orvandel", juce::Array<juce::File> { file });
    EXPECT_TRUE (first->isFirst());
    EXPECT_FALSE (isFirstOn ({ file }));

    first = nullptr;
    EXPECT_TRUE (isFirstOn ({ file }));
}

TEST (SingleInstance, OtherFilesAndTheOtherFlavourAreNotInTheWay)
{
    TemporaryHome home;
    TemporaryHome otherHome;

    SingleInstance orvandel ("Orvandel", { wrapperFileIn (home), engineFileIn (home) });
    EXPECT_TRUE (orvandel.isFirst());
    EXPECT_TRUE (SingleInstance ("Tessivox", { home.getFolder().getChildFile (".config/Tessivox.settings") }).isFirst());
    EXPECT_TRUE (isFirstOn ({ wrapperFileIn (otherHome), engineFileIn (otherHome) }));
}

TEST (SingleInstance, AnyOneFileHeldElsewhereMakesAStartGiveWay)
{
    // Two homes may share the engine's file (one XDG_CONFIG_HOME), two
    // configuration folders the wrapper's.
    TemporaryHome home;
    TemporaryHome otherHome;
    SingleInstance first ("Orvandel", { wrapperFileIn (home), engineFileIn (home) });
    ASSERT_TRUE (first.isFirst());

    EXPECT_FALSE (isFirstOn ({ wrapperFileIn (otherHome), engineFileIn (home) }));
    EXPECT_FALSE (isFirstOn ({ wrapperFileIn (home), engineFileIn (otherHome) }));

    // What a start that gave way took on its way is free again.
    EXPECT_TRUE (isFirstOn ({ wrapperFileIn (otherHome), engineFileIn (otherHome) }));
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

    {
        SingleInstance first ("Orvandel", { wrapperFileIn (home) });
        ASSERT_TRUE (first.isFirst());
        EXPECT_FALSE (isFirstOn ({ link.getChildFile (".config/Orvandel.settings") }));
    }

    link.deleteFile();
}

TEST (SingleInstance, WhereNoLockCanBeMadeTheAppRunsAndSaysWhyOnlyWhenTheFileCouldBeWritten)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& settingsFile)> prepare;
        bool saysWhy;
    };

    const Case cases[] = {
        // Nothing can be saved there either: nothing to lose to a second copy.
        { "a file where the settings folder belongs", [] (const juce::File& f)
          { f.getParentDirectory().getParentDirectory().createDirectory();
              f.getParentDirectory().replaceWithText ("in the way"); },
          false },
        { "a folder where the lock file belongs", [] (const juce::File& f)
          { SettingsFileClaim::lockFileFor (f).createDirectory(); },
          true },
    };

    for (const auto& c : cases)
    {
        TemporaryHome home;
        const auto file = engineFileIn (home);
        c.prepare (file);

        SingleInstance first ("Orvandel", { file });
        EXPECT_TRUE (first.isFirst()) << c.what;
        EXPECT_TRUE (isFirstOn ({ file })) << c.what;

        if (c.saysWhy)
            EXPECT_TRUE (first.whyNotClaimed().contains (SettingsFileClaim::lockFileFor (file).getFullPathName())) << c.what << ": " << first.whyNotClaimed();
        else
            EXPECT_EQ (first.whyNotClaimed(), juce::String()) << c.what;
    }
}

TEST (SingleInstance, NoAnswerWhenTheFirstDoesNotRespondInTime)
{
    TemporaryHome home;
    SingleInstance first ("Orvandel", { wrapperFileIn (home) });
    SingleInstance second ("Orvandel", { wrapperFileIn (home) });

    // The first one's message loop does not run: it is busy, or stopped. The
    // time given is the limit under test: the answer never comes, so a short
    // one keeps the test short.
    EXPECT_FALSE (second.askFirstToComeForward (300));
}

#if JUCE_LINUX
// Elsewhere the request goes out through JUCE's broadcast, with no answer.
namespace
{
/** A second start asks while the first one's message loop runs here, as in
    two processes: whether the first said it came forward, and how often it
    was asked.
*/
std::pair<bool, int> askWhileTheFirstRuns (const juce::File& file)
{
    SingleInstance first ("Orvandel", { file });
    std::atomic<int> asked { 0 };
    first.onAnotherStart = [&]
    { ++asked; };

    SingleInstance second ("Orvandel", { file });

    if (! first.isFirst() || second.isFirst())
        return { false, -1 };

    auto answer = std::async (std::launch::async, [&]
                              { return second.askFirstToComeForward (10000); });
    runMessageLoopUntil ([&]
                         { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
    return { answer.get(), asked.load() };
}

juce::String requestSocket (const juce::File& file) { return SettingsFileClaim::requestSocketFor (file).getFullPathName(); }

/** A child process of the test; killed when it goes. `body` runs in the
    child, which never returns from it.
*/
class ForkedChild
{
public:
    template <typename Body>
    explicit ForkedChild (Body body)
    {
        int ends[2] = { -1, -1 };

        if (::pipe (ends) != 0)
            return;

        pid = ::fork();

        if (pid == 0)
        {
            ::close (ends[0]);
            body (ends[1]);
            ::_exit (0);
        }

        ::close (ends[1]);
        reports = ends[0];
    }

    ~ForkedChild()
    {
        if (pid > 0 && ! ended)
            kill (SIGKILL);

        if (reports >= 0)
            ::close (reports);
    }

    /** What the child reported, one byte; 0 when it said nothing within a
        generous time (it hangs) or ended.
    */
    char report()
    {
        pollfd waiting { reports, POLLIN, 0 };
        char said = 0;
        return ::poll (&waiting, 1, 20000) == 1 && ::read (reports, &said, 1) == 1 ? said : 0;
    }

    bool hasEnded()
    {
        if (! ended && ::waitpid (pid, &status, WNOHANG) == pid)
            ended = true;

        return ended;
    }

    /** Its exit status, once it ended by itself; -1 otherwise. */
    int exitStatus() const { return ended && WIFEXITED (status) ? WEXITSTATUS (status) : -1; }

    void kill (int signal)
    {
        ::kill (pid, signal);
        ::waitpid (pid, &status, 0);
        ended = true;
    }

    bool started() const noexcept { return pid > 0 && reports >= 0; }

private:
    pid_t pid = -1;
    int reports = -1;
    int status = 0;
    bool ended = false;
};

void say (int reportEnd, char what) { [[maybe_unused]] auto written = ::write (reportEnd, &what, 1); }

void becomeAnotherAccount()
{
    // nobody and nogroup on Debian
    if (::setgid (65534) != 0 || ::setuid (65534) != 0)
        ::_exit (99);
}

/** Lets another account reach the folder of `file` and, when `writable`,
    write in it, as a careless set-up could.
*/
void openUpForOthers (const TemporaryHome& home, const juce::File& file, bool writable)
{
    ::chmod (home.getFolder().getFullPathName().toRawUTF8(), 0755);
    ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), writable ? 0777 : 0755);
}

sockaddr_un addressOf (const juce::String& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    return address;
}
} // namespace

TEST (SingleInstance, ASecondStartAsksTheFirstToComeForwardAndHearsThatItDid)
{
    TemporaryHome home;
    const auto [cameForward, asked] = askWhileTheFirstRuns (wrapperFileIn (home));
    EXPECT_TRUE (cameForward);
    EXPECT_EQ (asked, 1);
}

TEST (SingleInstance, ASettingsFolderTooDeepForASocketAddressStillAnswers)
{
    TemporaryHome home;
    auto folder = home.getFolder();

    for (int level = 0; level < 4; ++level)
        folder = folder.getChildFile (juce::String::repeatedString ("deep", 10));

    const auto file = folder.getChildFile ("Orvandel.settings");
    ASSERT_GT (requestSocket (file).getNumBytesAsUTF8(), sizeof (sockaddr_un::sun_path));

    const auto [cameForward, asked] = askWhileTheFirstRuns (file);
    EXPECT_TRUE (cameForward);
    EXPECT_EQ (asked, 1);
}

TEST (SingleInstance, OnlyTheUserCanOpenTheLockOrTheSocket)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);
    const auto lock = SettingsFileClaim::lockFileFor (file);

    // Left readable to all, as a restored backup may be: a reader's lock
    // would keep the app's out.
    lock.getParentDirectory().createDirectory();
    lock.create();
    ::chmod (lock.getFullPathName().toRawUTF8(), 0644);

    auto first = std::make_unique<SingleInstance> ("Orvandel", juce::Array<juce::File> { file });
    ASSERT_TRUE (first->isFirst());

    struct stat status
    {
    };
    ASSERT_EQ (::stat (lock.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    EXPECT_EQ (status.st_uid, ::geteuid());

    ASSERT_EQ (::stat (requestSocket (file).toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISSOCK (status.st_mode));
    EXPECT_EQ (status.st_mode & 0777, 0600u);

    // The socket goes with the claim; the lock file stays, for a lock file
    // removed could be locked by one start while another locks a new one.
    first = nullptr;
    EXPECT_FALSE (juce::File (requestSocket (file)).exists());
    EXPECT_TRUE (lock.existsAsFile());
}

TEST (SingleInstance, AChildProcessCannotClaimWhatItsParentHolds)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);
    SingleInstance parent ("Orvandel", { file });
    ASSERT_TRUE (parent.isFirst());

    ForkedChild child ([&] (int report)
                       { say (report, isFirstOn ({ file }) ? 'y' : 'n'); });
    ASSERT_TRUE (child.started());
    EXPECT_EQ (child.report(), 'n');
}

TEST (SingleInstance, TheClaimIsFreeOnceItsHolderIsKilledOutright)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);

    ForkedChild holder ([&] (int report)
                        {
                             SingleInstance held ("Orvandel", { file });
                             say (report, held.isFirst() ? 'y' : 'n');

                             for (;;)
                                 ::pause(); });
    ASSERT_TRUE (holder.started());
    ASSERT_EQ (holder.report(), 'y');
    EXPECT_FALSE (isFirstOn ({ file }));

    holder.kill (SIGKILL);
    EXPECT_TRUE (isFirstOn ({ file }));
}

TEST (SingleInstance, AStuckFirstHoldsUpNoLaterStart)
{
    TemporaryHome home;
    const auto file = wrapperFileIn (home);
    SingleInstance first ("Orvandel", { file });
    ASSERT_TRUE (first.isFirst());

    // The first one's loop never runs here, as when it is stopped: its
    // queue fills, and every later start still has its answer in time.
    for (int start = 0; start < 40; ++start)
    {
        SingleInstance later ("Orvandel", { file });
        ASSERT_FALSE (later.isFirst());
        EXPECT_FALSE (later.askFirstToComeForward (50)) << start;
    }
}

TEST (SingleInstance, ARequestFromAnotherAccountIsNotAnswered)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another account";

    TemporaryHome home;
    const auto file = wrapperFileIn (home);
    SingleInstance first ("Orvandel", { file });
    ASSERT_TRUE (first.isFirst());
    std::atomic<int> asked { 0 };
    first.onAnotherStart = [&]
    { ++asked; };

    // The socket itself is open to the user alone; opened here, so that the
    // answer is what is tried.
    openUpForOthers (home, file, false);
    ::chmod (requestSocket (file).toRawUTF8(), 0666);

    ForkedChild other ([&] (int)
                       {
                            becomeAnotherAccount();
                            const auto s = ::socket (AF_UNIX, SOCK_STREAM, 0);
                            const auto address = addressOf (requestSocket (file));

                            if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
                                ::_exit (2);

                            pollfd answer { s, POLLIN, 0 };
                            char said = 0;
                            const auto cameForward = ::poll (&answer, 1, 20000) == 1 && ::recv (s, &said, 1, 0) == 1 && said == 'F';
                            ::_exit (cameForward ? 1 : 0); });
    ASSERT_TRUE (other.started());

    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return other.hasEnded(); }));
    EXPECT_EQ (other.exitStatus(), 0) << "1: it was told the window came forward; 2: it could not connect";
    EXPECT_EQ (asked.load(), 0);
}

TEST (SingleInstance, AnAnswerFromAnotherAccountIsNotBelieved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another account";

    TemporaryHome home;
    const auto file = wrapperFileIn (home);
    SingleInstance first ("Orvandel", { file });
    ASSERT_TRUE (first.isFirst());

    // Another account that can write the folder puts a socket of its own
    // where the first one's was, and says "came forward" to everybody.
    openUpForOthers (home, file, true);
    ::unlink (requestSocket (file).toRawUTF8());

    ForkedChild other ([&] (int report)
                       {
                            becomeAnotherAccount();
                            const auto s = ::socket (AF_UNIX, SOCK_STREAM, 0);
                            const auto address = addressOf (requestSocket (file));

                            if (::bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 || ::listen (s, 8) != 0)
                                ::_exit (2);

                            ::chmod (requestSocket (file).toRawUTF8(), 0666);
                            say (report, 'r');

                            for (;;)
                            {
                                const auto caller = ::accept (s, nullptr, nullptr);
                                ::send (caller, "F", 1, MSG_NOSIGNAL);
                                ::close (caller);
                            } });
    ASSERT_TRUE (other.started());
    ASSERT_EQ (other.report(), 'r');

    SingleInstance second ("Orvandel", { file });
    ASSERT_FALSE (second.isFirst());
    EXPECT_FALSE (second.askFirstToComeForward (10000));
}
#endif
