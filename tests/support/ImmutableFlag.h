#pragma once

#include <JuceHeader.h>

#if JUCE_LINUX
    #include <fcntl.h>
    #include <linux/fs.h>
    #include <sys/ioctl.h>
    #include <unistd.h>
#endif

namespace support
{
/** Sets or clears the immutable flag of a file or folder: the one way to make
    one that even root cannot change. False where the file system or the
    process's rights do not allow it.
*/
inline bool setImmutable (const juce::File& f, bool immutable)
{
#if ! JUCE_LINUX
    juce::ignoreUnused (f, immutable);
    return false;
#else
    const auto fd = ::open (f.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

    if (fd < 0)
        return false;

    int flags = 0;
    bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

    if (done)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    ::close (fd);
    return done;
#endif
}

/** Makes a file or folder immutable for as long as it lives. */
class ScopedImmutable
{
public:
    explicit ScopedImmutable (const juce::File& f)
        : target (f)
        , done (setImmutable (f, true))
    {
    }

    ~ScopedImmutable()
    {
        if (done)
            setImmutable (target, false);
    }

    /** False when the flag could not be set here: the test should be skipped. */
    bool isSet() const noexcept { return done; }

private:
    juce::File target;
    bool done;

    JUCE_DECLARE_NON_COPYABLE (ScopedImmutable)
};
} // namespace support
