/*
 * Builds one fixed protected security descriptor and applies it to folders, and reads a folder's
 * owner and access list back as Trustee values. The descriptor makes Administrators the owner and
 * gives SYSTEM and Administrators full control and Users read and execute, all inheritable, with
 * the parent's entries blocked. create_protected_folder applies it when the folder is made.
 * protect_folder applies it to an existing folder first and only then walks the contents, so the
 * items can inherit from it. Each item gets Administrators as owner and an empty unprotected list.
 * read_access refuses links, then maps every allow or deny entry's SID through a fixed order of
 * known accounts.
 */
#include "platform/win32/win32_folder_security.h"

// <windows.h> comes first through the header; these need its types.
#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <vector>

#include "platform/errors.h"
#include "platform/utf8.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace movra {
namespace {

// Puts the call's description, the path as UTF-8 and the numeric code into the message, and also
// carries the code in the IoError.
[[noreturn]] void throw_io(const char* what, std::u16string_view path, DWORD code) {
    throw IoError(std::string(what) + ": " + to_utf8(path) + " (code " + std::to_string(code) + ")", code);
}

using SidBuffer = std::array<BYTE, SECURITY_MAX_SID_SIZE>;

// The returned SID lives in the caller's buffer and stays valid only while that buffer does;
// SECURITY_MAX_SID_SIZE fits every well-known SID.
PSID well_known_sid(WELL_KNOWN_SID_TYPE type, SidBuffer& buffer) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!CreateWellKnownSid(type, nullptr, buffer.data(), &size))
        throw IoError("CreateWellKnownSid (code " + std::to_string(GetLastError()) + ")", GetLastError());
    return buffer.data();
}

// Owner Administrators; SYSTEM and Administrators full control, Users read and execute, each passed on to
// files and subfolders; the list protected from what the parent passes on. Built once per use and never
// copied: the descriptor points into the object's own buffers.
class ProtectedDescriptor {
  public:
    ProtectedDescriptor() {
        const PSID system = well_known_sid(WinLocalSystemSid, system_);
        const PSID administrators = well_known_sid(WinBuiltinAdministratorsSid, administrators_);
        const PSID users = well_known_sid(WinBuiltinUsersSid, users_);
        const struct {
            PSID sid;
            DWORD rights;
        } entries[] = {{system, FILE_ALL_ACCESS},
                       {administrators, FILE_ALL_ACCESS},
                       {users, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
        // Exact list size: the ACL header plus, per entry, the allow structure without its
        // SidStart placeholder DWORD plus the real SID. With an 8-byte header, a 12-byte allow
        // structure, SYSTEM's 12-byte SID and 16-byte SIDs for Administrators and Users, this
        // gives 8 + 20 + 24 + 24 = 76 bytes.
        DWORD size = sizeof(ACL);
        for (const auto& entry : entries)
            size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(entry.sid);
        acl_.resize(size);
        // The list is initialised at exactly the computed size, so adding the three entries fills
        // it with no room to spare.
        check(InitializeAcl(acl(), size, ACL_REVISION), "InitializeAcl");
        for (const auto& entry : entries)
            check(AddAccessAllowedAceEx(acl(), ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                        entry.rights, entry.sid),
                  "AddAccessAllowedAceEx");
        check(InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION),
              "InitializeSecurityDescriptor");
        // FALSE marks the owner as set explicitly, not defaulted; the pointer refers to
        // administrators_, which must outlive the descriptor.
        check(SetSecurityDescriptorOwner(&descriptor_, administrators, FALSE), "SetSecurityDescriptorOwner");
        // TRUE means a list is present, so the descriptor carries these three entries rather than
        // a null list, which would allow everyone everything.
        check(SetSecurityDescriptorDacl(&descriptor_, TRUE, acl(), FALSE), "SetSecurityDescriptorDacl");
        // Both mask and value are SE_DACL_PROTECTED, so only that control bit changes, and it is
        // switched on.
        check(SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED),
              "SetSecurityDescriptorControl");
        // An empty list that is not protected: what a file inside gets, so that it keeps only what the
        // folder passes on.
        check(InitializeAcl(empty_acl(), sizeof empty_, ACL_REVISION), "InitializeAcl");
    }
    ProtectedDescriptor(const ProtectedDescriptor&) = delete;
    ProtectedDescriptor& operator=(const ProtectedDescriptor&) = delete;

    PSECURITY_DESCRIPTOR descriptor() { return &descriptor_; }
    PACL acl() { return reinterpret_cast<PACL>(acl_.data()); }
    PACL empty_acl() { return reinterpret_cast<PACL>(&empty_); }
    // The same Administrators SID the descriptor names as owner; reset_contents gives it to every
    // item inside.
    PSID owner() { return administrators_.data(); }

  private:
    // Any failed step in the constructor throws, so a ProtectedDescriptor that exists is always
    // complete.
    static void check(BOOL done, const char* call) {
        if (!done)
            throw IoError(std::string(call) + " (code " + std::to_string(GetLastError()) + ")",
                          GetLastError());
    }

    // Each SID buffer is filled once by the constructor, and the descriptor and ACL entries point
    // into these buffers.
    SidBuffer system_{}, administrators_{}, users_{};
    std::vector<BYTE> acl_;
    ACL empty_{};
    SECURITY_DESCRIPTOR descriptor_{};
};

// The account this process runs as; empty when it cannot be read (then no owner counts as it).
const std::vector<BYTE>& running_user_sid() {
    // Computed once per process on first use; a failed read is cached as empty and never retried.
    static const std::vector<BYTE> sid = [] {
        std::vector<BYTE> result;
        HANDLE opened = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
            return result;
        const win32::KernelHandle token(opened);
        DWORD size = 0;
        // The sizing call is expected to fail and only reports the needed size; a size of 0 means
        // the query itself failed, leaving the result empty.
        GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size && GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
            // The SID is copied out because it points into the local token buffer, which is freed
            // on return.
            const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
            const BYTE* start = static_cast<const BYTE*>(user);
            result.assign(start, start + GetLengthSid(user));
        }
        return result;
    }();
    return sid;
}

bool is_trusted_installer(PSID sid) {
    // Converted once; if the conversion fails the holder is empty, and the check then answers
    // false for every SID.
    static const win32::LocalMemory<PSID> trusted_installer = [] {
        PSID converted = nullptr;
        ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &converted);
        return win32::LocalMemory<PSID>(converted);
    }();
    return trusted_installer && EqualSid(sid, trusted_installer.get());
}

// The checks run in order, so an account that is both a well-known one and the running user, such
// as SYSTEM, is reported as Trustee::system.
Trustee trustee_of(PSID sid) {
    const struct {
        WELL_KNOWN_SID_TYPE type;
        Trustee trustee;
    } known[] = {{WinLocalSystemSid, Trustee::system},
                 {WinBuiltinAdministratorsSid, Trustee::administrators},
                 {WinCreatorOwnerSid, Trustee::creator_owner},
                 {WinBuiltinUsersSid, Trustee::users},
                 {WinAuthenticatedUserSid, Trustee::authenticated_users},
                 {WinWorldSid, Trustee::everyone}};
    for (const auto& [type, trustee] : known)
        if (IsWellKnownSid(sid, type))
            return trustee;
    if (is_trusted_installer(sid))
        return Trustee::trusted_installer;
    const std::vector<BYTE>& user = running_user_sid();
    if (!user.empty() && EqualSid(sid, const_cast<BYTE*>(user.data())))
        return Trustee::running_user;
    return Trustee::other;
}

}  // namespace

namespace win32 {

// The returned wstring copies the text before owned frees it at the end of the statement.
std::wstring protected_folder_sddl() {
    ProtectedDescriptor built;
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            built.descriptor(), SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &text, nullptr))
        throw IoError("ConvertSecurityDescriptorToStringSecurityDescriptorW (code " +
                          std::to_string(GetLastError()) + ")",
                      GetLastError());
    const win32::LocalMemory<LPWSTR> owned(text);
    return text;
}

std::uint32_t describe_access(PSECURITY_DESCRIPTOR descriptor, FolderAccess& access) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted))
        return GetLastError();
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
        return GetLastError();
    // A descriptor with no owner reports the owner as Trustee::other.
    access.owner = owner ? trustee_of(owner) : Trustee::other;
    access.entries.clear();
    // An absent or null list is reported as one allow-everything entry for everyone, which is how
    // Windows treats it.
    if (!present || !dacl) {
        access.entries.push_back({Trustee::everyone, true, access_right::generic_all});
        return 0;
    }
    // Generic bits are folded into file rights, so for example GENERIC_READ becomes
    // FILE_GENERIC_READ, letting callers compare against file rights only.
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    // Entries keep their list order, which matters for deny-before-allow evaluation; skipped types
    // mean there can be fewer entries than AceCount.
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        if (!GetAce(dacl, index, &ace))
            return GetLastError();
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Allowed and denied entries (plain or conditional) share this layout; object entries belong to
        // directory objects, not files.
        const bool allow =
            header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE;
        const bool deny =
            header->AceType == ACCESS_DENIED_ACE_TYPE || header->AceType == ACCESS_DENIED_CALLBACK_ACE_TYPE;
        if (!allow && !deny)
            continue;
        // The allowed layout is read for deny entries too; SidStart is the first DWORD of the
        // entry's SID.
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        DWORD rights = entry->Mask;
        MapGenericMask(&rights, &mapping);
        access.entries.push_back({trustee_of(reinterpret_cast<PSID>(&entry->SidStart)), allow, rights});
    }
    return 0;
}

}  // namespace win32

std::uint32_t Win32FolderSecurity::read_access(std::u16string_view folder, FolderAccess& access) const {
    const std::wstring path = win32::wide(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    // A link is refused as it is: whatever it leads to is not looked at.
    access.is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // For a link, owner and entries are left as the caller passed them; only is_link is set.
    if (access.is_link)
        return 0;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (const DWORD code = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                                 nullptr, nullptr, nullptr, nullptr, &descriptor))
        return code;
    // owned frees the descriptor only after describe_access has finished with it.
    const win32::LocalMemory<PSECURITY_DESCRIPTOR> owned(descriptor);
    return win32::describe_access(descriptor, access);
}

// Unlike list_folders, this keeps hidden items and files and flags links; an empty or missing
// folder returns its system code rather than 0.
std::uint32_t Win32FolderSecurity::list_folder(std::u16string_view folder,
                                               std::vector<FolderItem>& items) const {
    items.clear();
    WIN32_FIND_DATAW found;
    const win32::FindHandle find(FindFirstFileW((win32::wide(folder) + L"\\*").c_str(), &found));
    if (!find)
        return GetLastError();
    DWORD code = 0;
    do {
        const std::wstring name = found.cFileName;
        // continue in a do-while jumps to the condition, so FindNextFileW still runs and the loop
        // advances.
        if (name == L"." || name == L"..")
            continue;
        items.push_back({win32::from_wide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                         (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileW(find.get(), &found));
    // The loop ends only when FindNextFileW fails, so ERROR_NO_MORE_FILES is the normal end and
    // maps to 0.
    code = GetLastError();
    return code == ERROR_NO_MORE_FILES ? 0 : code;
}

void Win32FolderSecurity::create_protected_folder(std::u16string_view folder) {
    ProtectedDescriptor built;
    // FALSE keeps the handle uninheritable; the descriptor is used only while built is alive, and
    // the directory takes its own copy.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, built.descriptor(), FALSE};
    if (!CreateDirectoryW(win32::wide(folder).c_str(), &attributes))
        throw_io("Map kan niet worden aangemaakt", folder, GetLastError());
}

namespace {

// Everything inside gets Administrators as owner and only what its folder passes on. Links are not
// followed (the rule refuses a folder holding one before it gets here).
void reset_contents(ProtectedDescriptor& built, const Win32FolderSecurity& security,
                    const std::u16string& folder) {
    // The recursion goes as deep as the folder nesting. The first failure throws, leaving the
    // items already reset changed.
    std::vector<FolderItem> items;
    if (const std::uint32_t code = security.list_folder(folder, items))
        throw_io("Inhoud van de map kan niet worden gelezen", folder, code);
    for (const FolderItem& item : items) {
        if (item.is_link)
            continue;
        const std::u16string path = folder + u"\\" + item.name;
        std::wstring wide_path = win32::wide(path);
        // The empty list is unprotected, so SetNamedSecurityInfoW recomputes the item's inherited
        // entries from its parent, leaving only those.
        if (const DWORD code = SetNamedSecurityInfoW(wide_path.data(), SE_FILE_OBJECT,
                                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                                         UNPROTECTED_DACL_SECURITY_INFORMATION,
                                                     built.owner(), nullptr, built.empty_acl(), nullptr))
            throw_io("Toegangsrechten kunnen niet worden ingesteld", path, code);
        // A subfolder is reset before its children, so they inherit from its new list.
        if (item.is_folder)
            reset_contents(built, security, path);
    }
}

}  // namespace

void Win32FolderSecurity::protect_folder(std::u16string_view folder) {
    ProtectedDescriptor built;
    std::wstring path = win32::wide(folder);
    // path is a mutable copy because SetNamedSecurityInfoW takes a non-const string pointer.
    if (const DWORD code = SetNamedSecurityInfoW(
            path.data(), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
            built.owner(), nullptr, built.acl(), nullptr))
        throw_io("Toegangsrechten kunnen niet worden ingesteld", folder, code);
    // The contents are reset only after the folder's own list is in place, so they inherit from
    // the protected list.
    reset_contents(built, *this, std::u16string(folder));
}

}  // namespace movra
