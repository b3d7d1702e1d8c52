#include "app/SettingsFileClaim.h"

#if JUCE_WINDOWS
    #include <algorithm>
    #include <climits>
    #include <cwchar>
    #include <windows.h>

namespace
{
// JUCE's broadcast messages as its message windows take them
// (juce_win32_Messaging.cpp): sent here with a time limit of our own, where
// JUCE's broadcastMessage waits up to eight seconds for every window.
constexpr ULONG_PTR juceBroadcastMessage = 0xc403;
const wchar_t* const juceMessageWindowTitle = L"JUCEWindow";

int millisecondsUntil (SettingsFileClaim::Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
    return (int) std::clamp<decltype (left)> (left, 0, INT_MAX);
}

BOOL CALLBACK collectMessageWindow (HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId (window, &process);

    if (process == ::GetCurrentProcessId())
        return TRUE;

    wchar_t title[64] = {};
    ::GetWindowTextW (window, title, 63);

    if (std::wcscmp (title, juceMessageWindowTitle) == 0)
        reinterpret_cast<juce::Array<HWND>*> (found)->add (window);

    return TRUE;
}
} // namespace

//==============================================================================
/** A byte-range lock on the file beside the settings file, which Windows
    drops when the process ends: in the user's own application data, which
    no other account can open, and on a shared home as well. (A named mutex
    could be made first by another account, under a name anybody can work
    out.) A later start is passed on through JUCE's broadcast messages,
    which give no answer back.
*/
struct SettingsFileClaim::Platform : private juce::ActionListener
{
    Platform (const juce::String& appName, const juce::File& settingsFile)
        : lockFile (lockFileFor (settingsFile))
        , request (appName + "-" + juce::String::toHexString (lockFile.getFullPathName().toLowerCase().hashCode64()) + "/come forward")
    {
        const auto folder = lockFile.getParentDirectory();

        if (! folder.isDirectory() && ! folder.createDirectory())
            return; // nothing can be saved there, so nothing can be lost to a second copy

        // Not inherited by child processes: the lock must go with the app.
        handle = ::CreateFileW (lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            const auto error = ::GetLastError();

            if (lockFile.exists())
                whyNot = lockFile.getFullPathName() + " cannot be opened (error " + juce::String ((int) error) + ")";

            return;
        }

        OVERLAPPED whole {};

        if (::LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
            outcome = Outcome::claimed;
        else if (::GetLastError() == ERROR_LOCK_VIOLATION)
            outcome = Outcome::heldElsewhere;
        else
            whyNot = "the file system of " + folder.getFullPathName() + " does not lock files";
    }

    ~Platform() override
    {
        if (listening)
            juce::MessageManager::getInstance()->deregisterBroadcastListener (this);

        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle (handle); // and with it the lock
    }

    void startAnswering()
    {
        juce::MessageManager::getInstance()->registerBroadcastListener (this);
        listening = true;
    }

    bool askHolder (Deadline deadline)
    {
        if (outcome != Outcome::heldElsewhere)
            return false;

        juce::Array<HWND> windows;
        ::EnumWindows (collectMessageWindow, (LPARAM) &windows);

        const auto text = request.toUTF32();
        COPYDATASTRUCT data {};
        data.dwData = juceBroadcastMessage;
        data.cbData = (DWORD) (((size_t) request.length() + 1) * sizeof (juce::CharPointer_UTF32::CharType));
        data.lpData = (void*) text.getAddress();

        for (auto window : windows)
        {
            const auto left = millisecondsUntil (deadline);

            if (left == 0)
                break;

            DWORD_PTR result = 0;
            ::SendMessageTimeoutW (window, WM_COPYDATA, 0, (LPARAM) &data, SMTO_BLOCK | SMTO_ABORTIFHUNG, (UINT) left, &result);
        }

        return false; // the holder cannot say that it came forward
    }

    void actionListenerCallback (const juce::String& message) override
    {
        if (message == request && onRequest != nullptr)
            onRequest();
    }

    juce::File lockFile;
    juce::String request;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool listening = false;
    Outcome outcome = Outcome::cannotTell;
    juce::String whyNot;
    std::function<void()> onRequest;
};

//==============================================================================
SettingsFileClaim::SettingsFileClaim (const juce::String& appName, const juce::File& settingsFile)
    : platform (std::make_unique<Platform> (appName, settingsFile))
{
}

SettingsFileClaim::~SettingsFileClaim() = default;

SettingsFileClaim::Outcome SettingsFileClaim::getOutcome() const noexcept { return platform->outcome; }

juce::String SettingsFileClaim::whyNotClaimed() const { return platform->whyNot; }

void SettingsFileClaim::answerRequests (std::function<void()> onRequest)
{
    if (platform->outcome != Outcome::claimed || platform->listening)
        return;

    platform->onRequest = std::move (onRequest);
    platform->startAnswering();
}

bool SettingsFileClaim::askHolderToComeForward (Deadline deadline) { return platform->askHolder (deadline); }
#endif
