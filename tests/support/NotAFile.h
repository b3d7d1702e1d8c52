#pragma once

#include <JuceHeader.h>

#include "support/Waiting.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#if ! JUCE_WINDOWS
    #include <fcntl.h>
    #include <sys/socket.h>
    #include <sys/stat.h>
    #include <sys/un.h>
    #include <unistd.h>
#endif

namespace support
{
/** Something other than a regular file, put where a settings file belongs,
    and taken away again when it goes: a folder, and on Linux a named pipe, a
    socket, or a link to a pipe or a device. Opening the pipe for reading
    waits until a writer comes: should anything open it, a watcher comes as
    that writer after a generous time, so that the test fails instead of
    hanging (wasOpenedForReading then says so).
*/
class NotAFile
{
public:
    enum class Kind
    {
        folder,
        pipe,
        linkToPipe,
        socket,
        linkToDevice
    };

    NotAFile (const juce::File& placeToTake, Kind kindToMake)
        : place (placeToTake)
        , kind (kindToMake)
    {
        place.getParentDirectory().createDirectory();
        why = make();
    }

    ~NotAFile()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        woken.notify_all();

        if (watcher.joinable())
            watcher.join();

#if ! JUCE_WINDOWS
        if (socketHandle >= 0)
            ::close (socketHandle);
#endif
        place.deleteRecursively();
        target.deleteFile();
    }

    /** Empty when it was made, otherwise why it could not be. */
    const std::string& whyNotMade() const noexcept { return why; }

    /** True while what was made still stands there, untouched. */
    bool isStillThere() const
    {
        if (kind == Kind::folder)
            return place.isDirectory();

#if JUCE_WINDOWS
        return false;
#else
        struct stat info
        {
        };
        struct stat linked
        {
        };
        const auto path = place.getFullPathName().toRawUTF8();

        if (::lstat (path, &info) != 0)
            return false;

        switch (kind)
        {
            case Kind::pipe:
                return S_ISFIFO (info.st_mode);
            case Kind::socket:
                return S_ISSOCK (info.st_mode);
            case Kind::linkToPipe:
                return S_ISLNK (info.st_mode) && ::stat (path, &linked) == 0 && S_ISFIFO (linked.st_mode);
            case Kind::linkToDevice:
                return S_ISLNK (info.st_mode) && ::stat (path, &linked) == 0 && S_ISCHR (linked.st_mode);
            case Kind::folder:
                break;
        }

        return false;
#endif
    }

    /** True when something opened the pipe for reading and had to be let go. */
    bool wasOpenedForReading() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return letGo;
    }

    const char* describe() const
    {
        const char* names[] = { "a folder", "a named pipe", "a link to a named pipe", "a socket", "a link to a device" };
        return names[(int) kind];
    }

private:
    std::string make()
    {
        if (kind == Kind::folder)
            return place.createDirectory() ? std::string() : "no folder could be made";

#if JUCE_WINDOWS
        return "no named pipes, sockets or links in the file system here";
#else
        const auto path = place.getFullPathName();

        switch (kind)
        {
            case Kind::pipe:
            case Kind::linkToPipe:
            {
                const auto pipe = kind == Kind::pipe ? place : (target = place.getSiblingFile (place.getFileName() + ".pipe"));

                if (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) != 0)
                    return "mkfifo failed";

                if (kind == Kind::linkToPipe && ::symlink (pipe.getFullPathName().toRawUTF8(), path.toRawUTF8()) != 0)
                    return "symlink failed";

                watchPipe (pipe);
                return {};
            }
            case Kind::socket:
            {
                sockaddr_un address {};
                address.sun_family = AF_UNIX;

                if (path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
                    return "the path is too long for a socket";

                path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
                socketHandle = ::socket (AF_UNIX, SOCK_STREAM, 0);

                if (socketHandle < 0 || ::bind (socketHandle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
                    return "no socket could be bound there";

                return {};
            }
            case Kind::linkToDevice:
                return ::symlink ("/dev/null", path.toRawUTF8()) == 0 ? std::string() : "symlink failed";
            case Kind::folder:
                break;
        }

        return "nothing to make";
#endif
    }

#if ! JUCE_WINDOWS
    void watchPipe (const juce::File& pipe)
    {
        watcher = std::thread ([this, pipe]
                               {
                                   std::unique_lock<std::mutex> lock (mutex);

                                   // Only a cap for a reader stuck in open(), never a wait for success.
                                   if (woken.wait_for (lock, std::chrono::milliseconds (hangLimitMs), [this] { return finished; }))
                                       return;

                                   // Writers that come and go: a reader waiting in open() is let go
                                   // and reads an empty file, as often as it opens the pipe again.
                                   // Opening fails while no reader waits.
                                   do
                                   {
                                       const auto writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                                       if (writer >= 0)
                                       {
                                           letGo = true;
                                           ::close (writer);
                                       }
                                   } while (! woken.wait_for (lock, std::chrono::milliseconds (50), [this] { return finished; })); });
    }
#endif

    juce::File place, target;
    Kind kind;
    std::string why;
    int socketHandle = -1;

    mutable std::mutex mutex;
    std::condition_variable woken;
    bool finished = false, letGo = false;
    std::thread watcher;
};
} // namespace support
