#include "app/SettingsFileClaim.h"

#if JUCE_LINUX
    #include <algorithm>
    #include <cerrno>
    #include <climits>
    #include <cstddef>
    #include <cstring>
    #include <fcntl.h>
    #include <poll.h>
    #include <string>
    #include <sys/socket.h>
    #include <sys/stat.h>
    #include <sys/un.h>
    #include <unistd.h>

namespace
{
constexpr char cameForwardAnswer = 'F';
constexpr int requestsQueued = 16;
constexpr int retryIntervalMs = 50;

/** A descriptor that is closed when it goes. */
class OwnedDescriptor
{
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor (int fdIn)
        : fd (fdIn)
    {
    }
    ~OwnedDescriptor() { reset(); }

    int get() const noexcept { return fd; }

    void reset (int newFd = -1)
    {
        if (fd >= 0)
            ::close (fd);

        fd = newFd;
    }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (OwnedDescriptor)
};

int millisecondsUntil (SettingsFileClaim::Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
    return (int) std::clamp<decltype (left)> (left, 0, INT_MAX);
}

/** The account on the other end of a connection, as the kernel recorded it
    when that end connected or began to listen: nobody can pretend to be
    another account here.
*/
bool isOwnAccount (int connection)
{
    ucred peer {};
    socklen_t size = sizeof (peer);
    return ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

/** A caller that stopped waiting has closed its end; nothing is brought
    forward for it.
*/
bool callerStillWaits (int caller)
{
    char byte = 0;
    const auto read = ::recv (caller, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return read > 0 || (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

/** The address of `name` in the folder open as `folderFd`: its path when
    that fits a socket address (108 bytes), else the same place reached
    through the folder's descriptor, which any length of path fits.
*/
bool makeAddress (const juce::File& folder, int folderFd, const juce::String& name, sockaddr_un& address, socklen_t& length)
{
    address = {};
    address.sun_family = AF_UNIX;
    auto path = folder.getChildFile (name).getFullPathName().toStdString();

    if (path.size() >= sizeof (address.sun_path))
        path = "/proc/self/fd/" + std::to_string (folderFd) + "/" + name.toStdString();

    if (path.size() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    length = (socklen_t) (offsetof (sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

const sockaddr* asAddress (const sockaddr_un& address) { return reinterpret_cast<const sockaddr*> (&address); }
} // namespace

//==============================================================================
struct SettingsFileClaim::Platform
{
    explicit Platform (const juce::File& settingsFile)
    {
        const auto lockFile = lockFileFor (settingsFile);
        folderFile = lockFile.getParentDirectory();
        lockName = lockFile.getFileName();
        socketName = requestSocketFor (settingsFile).getFileName();
        claim();
    }

    ~Platform()
    {
        if (listener.get() >= 0)
            juce::LinuxEventLoop::unregisterFdCallback (listener.get());

        listener.reset();

        // Removed while the lock is still held: nobody else binds it meanwhile.
        if (bound)
            ::unlinkat (folder.get(), socketName.toRawUTF8(), 0);

        lock.reset();
    }

    void claim()
    {
        // Made now, as the first save would make it.
        if (! folderPath().isDirectory() && ! folderPath().createDirectory())
            return; // nothing can be saved there, so nothing can be lost to a second copy

        folder.reset (::open (folderPath().getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC));

        if (folder.get() < 0)
            return;

        // Close-on-exec: a child process (a sound server started on demand)
        // must not keep the claim after the app is gone.
        lock.reset (::openat (folder.get(), lockName.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));

        if (lock.get() < 0)
        {
            whyNot = whyTheLockFileCannotBeOpened (errno);
            return;
        }

        struct stat status
        {
        };

        if (::fstat (lock.get(), &status) != 0 || ! S_ISREG (status.st_mode) || status.st_uid != ::geteuid())
        {
            whyNot = lockFilePath() + " is not a plain file of this user account";
            lock.reset();
            return;
        }

        // Nobody else may even read it: a reader's lock would keep this one
        // out as well.
        if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::fchmod (lock.get(), S_IRUSR | S_IWUSR);

        // A lock of the open file, not of the process: a second claim in
        // the same process is refused like any other, and the lock goes with
        // the last descriptor, at exit whatever ends the process.
        struct flock whole
        {
        };
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;

        if (::fcntl (lock.get(), F_OFD_SETLK, &whole) == 0)
            outcome = Outcome::claimed;
        else if (errno == EAGAIN || errno == EACCES)
            outcome = Outcome::heldElsewhere;
        else
            whyNot = "the file system of " + folderPath().getFullPathName() + " does not lock files (" + juce::String (std::strerror (errno)) + ")";
    }

    juce::String whyTheLockFileCannotBeOpened (int error) const
    {
        struct stat status
        {
        };

        // Not there and not to be made: the folder cannot be written, nor
        // then the settings file.
        if (::fstatat (folder.get(), lockName.toRawUTF8(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return {};

        if (! S_ISREG (status.st_mode) || status.st_uid != ::geteuid())
            return lockFilePath() + " is not a plain file of this user account";

        return lockFilePath() + " cannot be opened (" + juce::String (std::strerror (error)) + ")";
    }

    void startAnswering()
    {
        listener.reset (::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));

        if (listener.get() < 0)
            return;

        // Only this account may connect: the socket's mode becomes the bound
        // file's.
        ::fchmod (listener.get(), S_IRUSR | S_IWUSR);

        // Only the lock's holder binds or removes the socket, so one found
        // here was left by a copy that ended without removing it.
        struct stat status
        {
        };

        if (::fstatat (folder.get(), socketName.toRawUTF8(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK (status.st_mode))
            ::unlinkat (folder.get(), socketName.toRawUTF8(), 0);

        sockaddr_un address {};
        socklen_t length = 0;

        if (! makeAddress (folderPath(), folder.get(), socketName, address, length)
            || ::bind (listener.get(), asAddress (address), length) != 0)
        {
            listener.reset();
            return;
        }

        bound = true;

        if (::listen (listener.get(), requestsQueued) != 0)
        {
            listener.reset();
            return;
        }

        juce::LinuxEventLoop::registerFdCallback (listener.get(), [this] (int)
                                                  { answerWaitingCallers(); });
    }

    void answerWaitingCallers()
    {
        for (;;)
        {
            OwnedDescriptor caller (::accept4 (listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));

            if (caller.get() < 0)
                return;

            if (! isOwnAccount (caller.get()) || ! callerStillWaits (caller.get()))
                continue;

            if (onRequest != nullptr)
                onRequest();

            ::send (caller.get(), &cameForwardAnswer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    bool askHolder (Deadline deadline)
    {
        sockaddr_un address {};
        socklen_t length = 0;

        if (outcome != Outcome::heldElsewhere || ! makeAddress (folderPath(), folder.get(), socketName, address, length))
            return false;

        OwnedDescriptor connection;

        for (;;)
        {
            connection.reset (::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));

            if (connection.get() < 0)
                return false;

            if (::connect (connection.get(), asAddress (address), length) == 0)
                break;

            // Not listening yet (the holder is starting, or left its socket
            // behind) or a full queue (it is stuck): tried again until the
            // deadline.
            const auto error = errno;
            const auto left = millisecondsUntil (deadline);

            if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || left == 0)
                return false;

            ::poll (nullptr, 0, std::min (left, retryIntervalMs));
        }

        // Only the user's own copy may say that it came forward.
        if (! isOwnAccount (connection.get()))
            return false;

        for (;;)
        {
            pollfd answer { connection.get(), POLLIN, 0 };
            const auto ready = ::poll (&answer, 1, millisecondsUntil (deadline));

            if (ready > 0)
            {
                char said = 0;
                return ::recv (connection.get(), &said, 1, MSG_DONTWAIT) == 1 && said == cameForwardAnswer;
            }

            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    juce::File folderPath() const { return folderFile; }
    juce::String lockFilePath() const { return folderFile.getChildFile (lockName).getFullPathName(); }

    juce::File folderFile;
    OwnedDescriptor folder;
    OwnedDescriptor lock;
    OwnedDescriptor listener;
    juce::String lockName, socketName;
    bool bound = false;
    Outcome outcome = Outcome::cannotTell;
    juce::String whyNot;
    std::function<void()> onRequest;
};

//==============================================================================
SettingsFileClaim::SettingsFileClaim (const juce::String&, const juce::File& settingsFile)
    : platform (std::make_unique<Platform> (settingsFile))
{
}

SettingsFileClaim::~SettingsFileClaim() = default;

SettingsFileClaim::Outcome SettingsFileClaim::getOutcome() const noexcept { return platform->outcome; }

juce::String SettingsFileClaim::whyNotClaimed() const { return platform->whyNot; }

void SettingsFileClaim::answerRequests (std::function<void()> onRequest)
{
    if (platform->outcome != Outcome::claimed || platform->listener.get() >= 0)
        return;

    platform->onRequest = std::move (onRequest);
    platform->startAnswering();
}

bool SettingsFileClaim::askHolderToComeForward (Deadline deadline) { return platform->askHolder (deadline); }
#endif
