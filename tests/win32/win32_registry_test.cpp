// The registry contract against the real registry (and the fake beside it), plus what only Windows can
// show: the 32-bit view and the status codes that reach the error texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_registry.h"
#include "tests/registry_contract.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

using test::check_status;
using test::OwnedKey;
using win32::from_wide;
using win32::wide;

HKEY root_handle(RegRoot root) {
    return root == RegRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Inspects the registry straight through advapi32, in the same view as the code under test, and removes
// its scratch key from both roots when the test ends.
class Win32RegistryBackend {
  public:
    Win32RegistryBackend() : scratch_(u"Software\\MovraTest\\" + from_wide(test::unique_name())) {}

    ~Win32RegistryBackend() {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            const LSTATUS tree = RegDeleteTreeW(root, wide(scratch_).c_str());
            EXPECT_TRUE(tree == ERROR_SUCCESS || tree == ERROR_FILE_NOT_FOUND) << "RegDeleteTreeW: " << tree;
            // The shared parent goes only when no other run still has a key in it.
            const LSTATUS parent = RegDeleteKeyW(root, L"Software\\MovraTest");
            EXPECT_TRUE(parent == ERROR_SUCCESS || parent == ERROR_FILE_NOT_FOUND ||
                        parent == ERROR_ACCESS_DENIED)
                << "RegDeleteKeyW: " << parent;
        }
    }

    Registry& registry() { return registry_; }
    std::u16string scratch() const { return scratch_; }

    std::optional<RawRegValue> raw(RegRoot root, std::u16string_view path, std::u16string_view name) const {
        OwnedKey key;
        const LSTATUS opened =
            RegOpenKeyExW(root_handle(root), wide(path).c_str(), 0, KEY_READ, test::out(key));
        if (opened == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        check_status(opened, "RegOpenKeyExW");
        RawRegValue value{};
        DWORD size = 0;
        const std::wstring value_name = wide(name);
        const LSTATUS sized =
            RegQueryValueExW(key.get(), value_name.c_str(), nullptr, nullptr, nullptr, &size);
        if (sized == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        check_status(sized, "RegQueryValueExW for the size");
        value.bytes.resize(size);
        DWORD type = 0;
        check_status(
            RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, value.bytes.data(), &size),
            "RegQueryValueExW");
        value.bytes.resize(size);
        value.type = type;
        return value;
    }

    void put_raw(RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t type,
                 std::vector<std::uint8_t> bytes) {
        OwnedKey key;
        create(root, path, key);
        check_status(RegSetValueExW(key.get(), wide(name).c_str(), 0, type, bytes.data(),
                                    static_cast<DWORD>(bytes.size())),
                     "RegSetValueExW");
    }

    void add_key(RegRoot root, std::u16string_view path) {
        OwnedKey key;
        create(root, path, key);
    }

    std::vector<std::u16string> subkeys(RegRoot root, std::u16string_view path) const {
        OwnedKey key;
        check_status(RegOpenKeyExW(root_handle(root), wide(path).c_str(), 0, KEY_READ, test::out(key)),
                     "RegOpenKeyExW");
        std::vector<std::u16string> names;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            DWORD length = 256;
            const LSTATUS status =
                RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) {
                return names;
            }
            check_status(status, "RegEnumKeyExW");
            names.push_back(from_wide(std::wstring_view(name, length)));
        }
    }

  private:
    static void create(RegRoot root, std::u16string_view path, OwnedKey& key) {
        check_status(
            RegCreateKeyExW(root_handle(root), wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, test::out(key), nullptr),
            "RegCreateKeyExW");
    }

    Win32Registry registry_;
    std::u16string scratch_;
};

}  // namespace

using RegistryBackends = ::testing::Types<Win32RegistryBackend, MemoryRegistryBackend>;
INSTANTIATE_TYPED_TEST_SUITE_P(Both, RegistryContract, RegistryBackends);

namespace {

class Win32RegistryTest : public ::testing::Test {
  protected:
    Win32RegistryBackend backend;
    Win32Registry registry;
    const std::u16string scratch = backend.scratch();
};

// The host program is 32-bit and looks in the 32-bit view; a 64-bit reg.exe must find our HKLM values
// under Wow6432Node and not at the plain path, or we wrote somewhere the host never looks.
TEST_F(Win32RegistryTest, LocalMachineValueLandsInThe32BitViewThatA64BitProgramSeesUnderWow6432Node) {
    registry.create_key(RegRoot::local_machine, scratch + u"\\Plugin\\")->write_dword(u"Context", 42);

    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH) << GetLastError();
    // A 32-bit process reaches the 64-bit system folder only through "sysnative".
    const std::wstring reg = L"\"" + std::wstring(windows, length) + L"\\sysnative\\reg.exe\" query ";
    const std::wstring below_software = wide(scratch).substr(std::wstring(L"Software\\").size());

    const auto redirected = test::run_process(reg + L"\"HKLM\\Software\\Wow6432Node\\" + below_software +
                                              L"\\Plugin\" /v Context");
    EXPECT_EQ(redirected.exit_code, 0u) << redirected.output;
    EXPECT_NE(redirected.output.find("REG_DWORD"), std::string::npos) << redirected.output;
    EXPECT_NE(redirected.output.find("0x2a"), std::string::npos) << redirected.output;

    const auto plain = test::run_process(reg + L"\"HKLM\\" + wide(scratch) + L"\\Plugin\" /v Context");
    EXPECT_EQ(plain.exit_code, 1u) << "a 32-bit reg.exe would find the value here: " << plain.output;
}

// Windows grants only what was asked for: reading needs KEY_READ, so the status must surface, not a
// silent "no value" that would make the caller think the value is missing.
TEST_F(Win32RegistryTest, ReadingThroughAKeyOpenedForWritingFailsWithAccessDenied) {
    registry.create_key(RegRoot::current_user, scratch)->write_text(u"Command", u"x", RegType::sz);
    const auto key = registry.open_key(RegRoot::current_user, scratch, RegAccess::write);
    try {
        key->read_text(u"Command");
        FAIL() << "read_text through a write-only key did not throw";
    } catch (const RegistryError& error) {
        EXPECT_EQ(error.code(), status::access_denied);
        EXPECT_NE(std::string(error.what()).find("Command"), std::string::npos) << error.what();
    }
}

TEST_F(Win32RegistryTest, KeyFailuresNameTheWholeKeyAndCarryTheStatus) {
    struct Case {
        const char* what;
        std::function<void()> provoke;
        std::uint32_t code;
        std::string named;
    };
    registry.create_key(RegRoot::current_user, scratch);
    const std::string key = "HKEY_CURRENT_USER\\" + to_utf8(scratch);
    const std::u16string too_long(300, u'q');  // key names are limited to 255 characters
    const Case cases[] = {
        {"open a missing key",
         [&] { registry.open_key(RegRoot::current_user, scratch + u"\\Missing\\", RegAccess::read); }, 2,
         key + "\\Missing\\"},
        {"create a key with an overlong name",
         [&] { registry.create_key(RegRoot::current_user, scratch + u"\\" + too_long); }, 87, key + "\\qqq"},
        // Wine lets a key opened for reading create subkeys, so the overlong name is what fails here too.
        {"create a subkey with an overlong name",
         [&] {
             registry.create_key(RegRoot::current_user, scratch + u"\\")
                 ->create_subkey(u"Actions\\" + too_long);
         },
         87, key + "\\Actions\\qqq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.provoke();
            ADD_FAILURE() << "did not throw";
        } catch (const RegistryError& error) {
            const std::string message = error.what();
            EXPECT_EQ(error.code(), c.code);
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find("(code " + std::to_string(c.code) + ")"), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace movra
