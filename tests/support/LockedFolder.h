#pragma once

#include <JuceHeader.h>

#include <string>

#include "support/ImmutableFlag.h"

#if JUCE_WINDOWS
    #include <aclapi.h>
#endif

namespace support
{
/** Makes a folder that nothing can be added to, removed from or renamed in,
    by anyone, administrator or root included, for as long as it lives. On
    Linux the folder's immutable flag; on Windows an access-list entry that
    denies everyone those rights, checked by trying to write there, since not
    every system enforces it (Wine does not).
*/
class LockedFolder
{
public:
    explicit LockedFolder (const juce::File& folderToLock)
        : folder (folderToLock)
    {
        why = lock();
    }

    ~LockedFolder()
    {
        if (why.empty())
            unlock();
#if JUCE_WINDOWS
        if (saved != nullptr)
            ::LocalFree (saved);
#endif
    }

    /** Empty when the folder is locked, otherwise why it could not be. */
    const std::string& whyNotLocked() const noexcept { return why; }

private:
#if JUCE_WINDOWS
    std::string lock()
    {
        const auto* path = folderPath.toWideCharPointer();

        if (::GetNamedSecurityInfoW (path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &savedAccess,
                                     nullptr, &saved)
            != ERROR_SUCCESS)
            return "the folder's access list cannot be read";

        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;

        if (! ::AllocateAndInitializeSid (&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
            return "no identifier for everyone";

        EXPLICIT_ACCESSW deny {};
        deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE;
        deny.grfAccessMode = DENY_ACCESS;
        deny.grfInheritance = NO_INHERITANCE;
        deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        deny.Trustee.ptstrName = static_cast<LPWSTR> (everyone);

        PACL denying = nullptr;
        auto done = ::SetEntriesInAclW (1, &deny, savedAccess, &denying) == ERROR_SUCCESS
                    && ::SetNamedSecurityInfoW (const_cast<LPWSTR> (path), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                                nullptr, nullptr, denying, nullptr)
                           == ERROR_SUCCESS;
        ::FreeSid (everyone);

        if (denying != nullptr)
            ::LocalFree (denying);

        if (! done)
            return "the folder's access list cannot be changed";

        const auto probe = folder.getChildFile ("written-in-spite-of-the-lock");

        if (probe.create().wasOk())
        {
            probe.deleteFile();
            unlock();
            return "this system does not enforce a folder's access list (Wine does not)";
        }

        return {};
    }

    void unlock()
    {
        ::SetNamedSecurityInfoW (const_cast<LPWSTR> (folderPath.toWideCharPointer()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION, nullptr, nullptr, savedAccess, nullptr);
    }

    PACL savedAccess = nullptr;           // inside saved
    PSECURITY_DESCRIPTOR saved = nullptr; // freed with LocalFree
#else
    std::string lock()
    {
        return setImmutable (folder, true) ? std::string() : "no way to make a folder unchangeable here";
    }
    void unlock() { setImmutable (folder, false); }
#endif

    juce::File folder;
    juce::String folderPath = folder.getFullPathName(); // keeps the wide text the calls are given
    std::string why;

    JUCE_DECLARE_NON_COPYABLE (LockedFolder)
};
} // namespace support
