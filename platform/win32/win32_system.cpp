#include "platform/win32/win32_system.h"

#include <objbase.h>
#include <windows.h>

#include <climits>
#include <string>

#include "platform/errors.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace movra {
namespace {

[[noreturn]] void throw_system(const char* what, DWORD code) {
    throw SystemError(std::string(what) + " (code " + std::to_string(code) + ")", code);
}

int checked_length(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw_system("Tekst is te lang om te converteren", ERROR_ARITHMETIC_OVERFLOW);
    }
    return static_cast<int>(size);
}

// Both calls report the size they need, including the NUL, when the buffer is too small, and the length
// they wrote, without the NUL, when it was large enough.
template <class Call>
std::wstring grow_and_call(Call call, const char* what) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD result = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (result == 0) {
            throw_system(what, GetLastError());
        }
        if (result < buffer.size()) {
            buffer.resize(result);
            return buffer;
        }
        buffer.resize(result);
    }
}

}  // namespace

bool Win32System::is_admin() const {
    // What IsUserAnAdmin answers, asked of advapi32 directly: shell32, which IsUserAnAdmin would bring
    // in, is not loaded at start otherwise. A check that cannot be made counts as no administrator, as
    // IsUserAnAdmin answers then.
    SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
    PSID sid = nullptr;
    if (!AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &sid)) {
        return false;
    }
    const win32::AllocatedSid administrators(sid);
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}

std::u16string Win32System::temp_path() const {
    return win32::from_wide(
        grow_and_call([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); },
                      "Tijdelijke map kan niet worden bepaald"));
}

std::uint32_t Win32System::long_path(std::u16string_view path, std::u16string& long_form) const {
    const std::wstring short_form = win32::wide(path);
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD result =
            GetLongPathNameW(short_form.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (result == 0) {
            return GetLastError();
        }
        if (result < buffer.size()) {
            buffer.resize(result);
            long_form = win32::from_wide(buffer);
            return 0;
        }
        buffer.resize(result);
    }
}

std::u16string Win32System::program_path() const {
    // GetModuleFileNameW does not report the needed size: it fills the buffer and truncates, so grow until
    // the path fits with room to spare. 32768 characters is the longest path Windows has.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw_system("Programmapad kan niet worden bepaald", GetLastError());
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return win32::from_wide(buffer);
        }
        if (buffer.size() >= 32768) {
            throw_system("Programmapad kan niet worden bepaald", ERROR_INSUFFICIENT_BUFFER);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string Win32System::new_guid() {
    GUID guid{};
    const HRESULT result = CoCreateGuid(&guid);
    if (FAILED(result)) {
        throw_system("GUID kan niet worden aangemaakt", static_cast<DWORD>(result));
    }
    return format_guid(guid.Data1, guid.Data2, guid.Data3, guid.Data4);
}

LocalTime Win32System::local_time() const {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string Win32System::to_ansi(std::u16string_view text) const {
    if (text.empty()) {
        return {};
    }
    const std::wstring source = win32::wide(text);
    const int length = checked_length(source.size());
    // Without WC_NO_BEST_FIT_CHARS Windows would write look-alikes ('A' for U+0100) instead of '?'. A UTF-8
    // code page has no best fit and refuses the flag.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int needed =
        WideCharToMultiByte(CP_ACP, flags, source.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed == 0) {
        throw_system("Tekst kan niet naar de ANSI-codetabel worden omgezet", GetLastError());
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, source.data(), length, bytes.data(), needed, nullptr, nullptr) !=
        needed) {
        throw_system("Tekst kan niet naar de ANSI-codetabel worden omgezet", GetLastError());
    }
    return bytes;
}

std::u16string Win32System::from_ansi(std::string_view bytes) const {
    if (bytes.empty()) {
        return {};
    }
    const int length = checked_length(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed == 0) {
        throw_system("Tekst kan niet uit de ANSI-codetabel worden omgezet", GetLastError());
    }
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), needed) != needed) {
        throw_system("Tekst kan niet uit de ANSI-codetabel worden omgezet", GetLastError());
    }
    return win32::from_wide(text);
}

bool Win32System::ansi_representable(std::u16string_view text) const {
    if (text.empty()) {
        return true;
    }
    const std::wstring source = win32::wide(text);
    const int length = checked_length(source.size());
    if (GetACP() == CP_UTF8) {
        // UTF-8 holds every character; only half a surrogate pair cannot be written.
        if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, source.data(), length, nullptr, 0, nullptr,
                                nullptr) != 0) {
            return true;
        }
        const DWORD code = GetLastError();
        if (code == ERROR_NO_UNICODE_TRANSLATION) {
            return false;
        }
        throw_system("Tekst kan niet naar de ANSI-codetabel worden omgezet", code);
    }
    // As `to_ansi` converts, with no look-alikes: a character without its own code takes the default one.
    const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, source.data(), length, nullptr, 0,
                                           nullptr, nullptr);
    if (needed == 0) {
        throw_system("Tekst kan niet naar de ANSI-codetabel worden omgezet", GetLastError());
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    BOOL used_default = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, source.data(), length, bytes.data(), needed,
                            nullptr, &used_default) != needed) {
        throw_system("Tekst kan niet naar de ANSI-codetabel worden omgezet", GetLastError());
    }
    return !used_default;
}

bool Win32System::high_contrast() const {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(settings), &settings, 0))
        throw_system("SystemParametersInfoW(SPI_GETHIGHCONTRAST)", GetLastError());
    return (settings.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace movra
