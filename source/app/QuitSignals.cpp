#include "app/QuitSignals.h"

#if JUCE_LINUX
    #include <array>
    #include <atomic>
    #include <cerrno>
    #include <csignal>
    #include <fcntl.h>
    #include <unistd.h>

namespace
{
constexpr std::array<int, 3> quitSignals { SIGINT, SIGTERM, SIGHUP };

// What the handler touches: set before it is installed, cleared after it is
// gone; the atomic is lock-free, so the handler may use it.
int pipeEnds[2] = { -1, -1 };
std::atomic<unsigned> signalsNotTaken { 0 };
static_assert (std::atomic<unsigned>::is_always_lock_free);

std::array<struct sigaction, quitSignals.size()> previousActions {};
bool installed = false;

unsigned bitFor (int signal) { return 1u << (unsigned) signal; }

extern "C" void handOverQuitSignal (int signal)
{
    const auto savedErrno = errno;

    if ((signalsNotTaken.fetch_or (bitFor (signal)) & bitFor (signal)) != 0)
    {
        // Sent twice, and the message thread did not take it: ended at once.
        ::signal (signal, SIG_DFL);
        ::raise (signal);
    }
    else
    {
        const auto byte = (char) signal;
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    }

    errno = savedErrno;
}

void takeQuitSignals (int readEnd, const std::function<void()>& onQuit)
{
    char bytes[16];

    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
    {
    }

    signalsNotTaken.store (0);

    if (onQuit != nullptr)
        onQuit();
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequest)
    : onQuit (std::move (onQuitRequest))
{
    jassert (! installed); // one at a time

    if (installed || ::pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int readEnd)
                                              { takeQuitSignals (readEnd, onQuit); });

    struct sigaction action
    {
    };
    action.sa_handler = handOverQuitSignal;
    action.sa_flags = SA_RESTART; // nothing else on the way is cut short
    sigemptyset (&action.sa_mask);

    for (auto signal : quitSignals)
        sigaddset (&action.sa_mask, signal);

    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &action, &previousActions[i]);

    installed = true;
    handing = true;
}

QuitSignals::~QuitSignals()
{
    if (! handing)
        return;

    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &previousActions[i], nullptr);

    installed = false;
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);

    for (auto& end : pipeEnds)
    {
        ::close (end);
        end = -1;
    }

    signalsNotTaken.store (0);
}

#else
QuitSignals::QuitSignals (std::function<void()> onQuitRequest)
    : onQuit (std::move (onQuitRequest))
{
}

QuitSignals::~QuitSignals() = default;
#endif
