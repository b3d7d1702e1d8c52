#include "SingleInstance.h"

#if JUCE_LINUX
    #include <cerrno>
    #include <cstddef>
    #include <cstdlib>
    #include <cstring>
    #include <poll.h>
    #include <sys/socket.h>
    #include <sys/un.h>
    #include <unistd.h>
#endif

namespace
{
/** The same text for every way of writing the same place: a home reached
    through a symbolic link is still the same home.
*/
juce::String canonicalPath (const juce::File& file)
{
#if JUCE_LINUX
    auto existing = file;
    juce::String rest;

    while (! existing.exists() && existing.getParentDirectory() != existing)
    {
        rest = "/" + existing.getFileName() + rest;
        existing = existing.getParentDirectory();
    }

    if (auto* resolved = ::realpath (existing.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = juce::String::fromUTF8 (resolved) + rest;
        std::free (resolved);
        return path;
    }
#endif
    return file.getFullPathName();
}
} // namespace

juce::String SingleInstance::claimName (const juce::String& appName, const juce::File& settingsFile)
{
    return appName + "-" + juce::String::toHexString (canonicalPath (settingsFile).hashCode64());
}

#if JUCE_LINUX
//==============================================================================
/** A listening socket in the abstract namespace: the name belongs to whoever
    bound it until that process ends, however it ends, and nothing is left on
    disk. The socket is also how a second start reaches the first.
*/
class SingleInstance::Claim : private juce::Timer
{
public:
    Claim (SingleInstance& ownerIn, const juce::String& name)
        : owner (ownerIn)
    {
        // The user's id as well: the abstract namespace is shared by all
        // users of the machine.
        const auto fullName = name + "." + juce::String ((juce::int64)::getuid());
        const auto bytes = fullName.toStdString();
        address.sun_family = AF_UNIX;
        const auto length = std::min (bytes.size(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, bytes.data(), length); // sun_path[0] == 0: abstract
        addressLength = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);

        // Close-on-exec: a child process (a sound server started on demand)
        // must not inherit the claim and keep it after the app is gone.
        listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (listener < 0)
            return; // cannot tell: better to run than to refuse

        if (::bind (listener, asAddress(), addressLength) == 0 && ::listen (listener, 8) == 0)
        {
            startTimer (answerIntervalMs);
            return;
        }

        first = errno != EADDRINUSE;
        ::close (listener);
        listener = -1;
    }

    ~Claim() override
    {
        stopTimer();

        if (listener >= 0)
            ::close (listener);
    }

    bool isFirst() const noexcept { return first; }

    bool askToComeForward (int timeoutMs)
    {
        const auto s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (s < 0)
            return false;

        auto cameForward = false;

        if (::connect (s, asAddress(), addressLength) == 0)
        {
            pollfd waiting { s, POLLIN, 0 };
            char answer = 0;
            cameForward = ::poll (&waiting, 1, timeoutMs) == 1 && ::recv (s, &answer, 1, 0) == 1 && answer == cameForwardAnswer;
        }

        ::close (s);
        return cameForward;
    }

private:
    static constexpr int answerIntervalMs = 200;
    static constexpr char cameForwardAnswer = 'F';

    const sockaddr* asAddress() const { return reinterpret_cast<const sockaddr*> (&address); }

    void timerCallback() override
    {
        for (;;)
        {
            const auto caller = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

            if (caller < 0)
                return;

            if (isSameUser (caller))
            {
                if (owner.onAnotherStart != nullptr)
                    owner.onAnotherStart();

                // A caller that stopped waiting has gone: no signal for that.
                ::send (caller, &cameForwardAnswer, 1, MSG_NOSIGNAL);
            }

            ::close (caller);
        }
    }

    static bool isSameUser (int caller)
    {
        ucred credentials {};
        socklen_t size = sizeof (credentials);
        return ::getsockopt (caller, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
    }

    SingleInstance& owner;
    sockaddr_un address {};
    socklen_t addressLength = 0;
    int listener = -1;
    bool first = true;
};

#else
//==============================================================================
/** JUCE's InterProcessLock (a named mutex on Windows, a file lock on macOS),
    released by the system when the process ends; a second start is passed on
    through JUCE's broadcast message, which gives no answer back.
*/
class SingleInstance::Claim : private juce::ActionListener
{
public:
    Claim (SingleInstance& ownerIn, const juce::String& name)
        : owner (ownerIn)
        , lock (name)
        , request (name + "/come forward")
    {
        first = lock.enter (0);

        if (first)
            juce::MessageManager::getInstance()->registerBroadcastListener (this);
    }

    ~Claim() override
    {
        if (first)
        {
            juce::MessageManager::getInstance()->deregisterBroadcastListener (this);
            lock.exit();
        }
    }

    bool isFirst() const noexcept { return first; }

    bool askToComeForward (int)
    {
        juce::MessageManager::broadcastMessage (request);
        return false;
    }

private:
    void actionListenerCallback (const juce::String& message) override
    {
        if (message == request && owner.onAnotherStart != nullptr)
            owner.onAnotherStart();
    }

    SingleInstance& owner;
    juce::InterProcessLock lock;
    juce::String request;
    bool first = false;
};
#endif

//==============================================================================
SingleInstance::SingleInstance (const juce::String& appName, const juce::File& settingsFile)
    : claim (std::make_unique<Claim> (*this, claimName (appName, settingsFile)))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isFirst() const noexcept { return claim->isFirst(); }

bool SingleInstance::askFirstToComeForward (int timeoutMs) { return claim->askToComeForward (timeoutMs); }
