// The access list the programs give their folders, as the security descriptor built (SDDL), and real
// descriptors read back as the folder rule sees them. Wine keeps no access lists on files, so what the
// system stores after the calls cannot be checked here; that the calls succeed on a real folder can.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "core/program_folder_guard.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_folder_security.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

// Checks the exact SDDL. It sets Administrators as owner and a protected list (P) that takes
// nothing from the parent. It gives full access to SYSTEM and Administrators and the given mask to
// Users, each passed on to subfolders and files (OICI).
TEST(Win32FolderSecurity, TheProtectedDescriptorIsProgramFilesLike) {
    EXPECT_EQ(win32::protected_folder_sddl(),
              L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
}

// others_can_change is the verdict expected from the folder rule; why labels the failures.
struct DescriptorCase {
    const wchar_t* sddl;
    bool others_can_change;
    const char* why;
};

// Each SDDL becomes a real descriptor through the system, is read by describe_access and is judged
// by others_can_change. The inherited list, Everyone's inherit-only write, Users' right to change
// the list, and an owner that is Users or another account all make it true. A deny entry, CREATOR
// OWNER and Everyone's read leave it false.
TEST(Win32FolderSecurity, RealDescriptorsReadAsTheRuleNeedsThem) {
    const DescriptorCase cases[] = {
        {L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", false, "the protected list"},
        {L"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1301bf;;;AU)(A;OICIID;0x1200a9;;;BU)",
         true, "as a folder under C:\\ inherits it: Authenticated Users modify"},
        {L"O:BAD:(A;OICIIO;GW;;;WD)(A;;FA;;;BA)", true, "Everyone generic write, passed on only"},
        {L"O:BAD:(A;;0x40000;;;BU)(A;;FA;;;BA)", true, "Users may change the list"},
        {L"O:BUD:P(A;OICI;FA;;;BA)", true, "owned by Users"},
        {L"O:SYD:P(D;OICI;FA;;;BU)(A;OICI;FA;;;BA)(A;OICI;FA;;;CO)(A;OICI;FR;;;WD)", false,
         "a deny, CREATOR OWNER and Everyone read"},
        {L"O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;BA)", true, "owned by another account"},
    };
    for (const DescriptorCase& c : cases) {
        test::OwnedLocal<PSECURITY_DESCRIPTOR> descriptor;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl, SDDL_REVISION_1,
                                                                         test::out(descriptor), nullptr))
            << c.why << ": " << GetLastError();
        FolderAccess access;
        EXPECT_EQ(win32::describe_access(descriptor.get(), access), 0u) << c.why;
        EXPECT_EQ(others_can_change(access), c.others_can_change) << c.why;
    }

    // No list at all (a null DACL) lets everyone do everything. Built by hand: Wine reads the SDDL for it
    // as an empty list.
    SECURITY_DESCRIPTOR open{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    // A present flag of TRUE with a null list gives a null DACL, not an empty one.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    // With Administrators as owner, only the missing list can make others_can_change true.
    ASSERT_TRUE(SetSecurityDescriptorOwner(&open, administrators, FALSE));
    FolderAccess no_list;
    EXPECT_EQ(win32::describe_access(&open, no_list), 0u);
    EXPECT_TRUE(others_can_change(no_list)) << "no list at all";

    test::OwnedLocal<PSECURITY_DESCRIPTOR> built;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        win32::protected_folder_sddl().c_str(), SDDL_REVISION_1, test::out(built), nullptr));
    FolderAccess access;
    EXPECT_EQ(win32::describe_access(built.get(), access), 0u);
    EXPECT_EQ(access, protected_folder_access()) << "the built list reads back as the portable one";
}

TEST(Win32FolderSecurity, CreatesListsAndProtectsARealFolder) {
    const std::wstring folder = L"C:\\movra_security_" + test::unique_name();
    Win32FolderSecurity security;
    security.create_protected_folder(win32::from_wide(folder));
    EXPECT_TRUE(CreateDirectoryW((folder + L"\\install").c_str(), nullptr));
    test::write_raw(folder + L"\\Movra_users.ini", "x");
    test::write_raw(folder + L"\\install\\install20240101101I1.log", "log");

    std::vector<FolderItem> items;
    // The listing holds the file and the subfolder but not the log inside the subfolder, so it
    // goes one level deep.
    ASSERT_EQ(security.list_folder(win32::from_wide(folder), items), 0u);
    ASSERT_EQ(items.size(), 2u);
    for (const FolderItem& item : items)
        EXPECT_EQ(item.is_folder, item.name == u"install") << win32::wide(item.name).size();
    FolderAccess access;
    EXPECT_EQ(security.read_access(win32::from_wide(folder), access), 0u);
    EXPECT_FALSE(access.is_link);
    // Protecting an existing folder again does not throw.
    EXPECT_NO_THROW(security.protect_folder(win32::from_wide(folder)));

    // A missing folder is reported by returning ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(security.read_access(win32::from_wide(folder + L"\\missing"), access), ERROR_FILE_NOT_FOUND);
    // Unlike protect_folder, create_protected_folder refuses a folder that already exists.
    EXPECT_THROW(security.create_protected_folder(win32::from_wide(folder)), IoError) << "already there";

    // Children go first, since RemoveDirectoryW removes only empty folders; only the last removal
    // is checked.
    DeleteFileW((folder + L"\\install\\install20240101101I1.log").c_str());
    DeleteFileW((folder + L"\\Movra_users.ini").c_str());
    RemoveDirectoryW((folder + L"\\install").c_str());
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

}  // namespace
}  // namespace movra
