#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/utf8.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace movra {
namespace {

[[noreturn]] void throw_io(const char* what, std::u16string_view path, DWORD code) {
    throw IoError(std::string(what) + ": " + to_utf8(path) + " (code " + std::to_string(code) + ")", code);
}

DWORD attributes(std::u16string_view path) {
    return GetFileAttributesW(win32::wide(path).c_str());
}

}  // namespace

bool Win32FileSystem::folder_exists(std::u16string_view path) const {
    // GetFileAttributesW follows links, so a link to a folder reports the folder's attributes.
    const DWORD attrs = attributes(path);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::file_exists(std::u16string_view path) const {
    const DWORD attrs = attributes(path);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void Win32FileSystem::create_folder(std::u16string_view path) {
    if (!CreateDirectoryW(win32::wide(path).c_str(), nullptr)) {
        throw_io("Map kan niet worden aangemaakt", path, GetLastError());
    }
}

std::uint32_t Win32FileSystem::delete_file(std::u16string_view path) {
    return DeleteFileW(win32::wide(path).c_str()) ? 0 : GetLastError();
}

std::uint32_t Win32FileSystem::copy_file(std::u16string_view from, std::u16string_view to) {
    return CopyFileW(win32::wide(from).c_str(), win32::wide(to).c_str(), TRUE) ? 0 : GetLastError();
}

std::size_t Win32FileSystem::count_matching_files(std::u16string_view pattern) const {
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(FindFirstFileW(win32::wide(pattern).c_str(), &found));
    // The count answers "how many are there to be seen": a folder that is missing or cannot be searched
    // shows none, and a search that breaks off early counts what it saw, so no failure is raised here.
    if (!search) {
        return 0;
    }
    std::size_t count = 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ++count;
        }
    } while (FindNextFileW(search.get(), &found));
    return count;
}

std::vector<std::u16string> Win32FileSystem::list_folders(std::u16string_view folder) const {
    std::wstring pattern = win32::wide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) {
        // A root with nothing in it has not even "." and "..".
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES)
            return names;
        throw_io("Map kan niet worden gelezen", folder, code);
    }
    DWORD code = ERROR_SUCCESS;
    do {
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && name != L"." && name != L"..")
            names.push_back(win32::from_wide(name));
        if (!FindNextFileW(search.get(), &found))
            code = GetLastError();
    } while (code == ERROR_SUCCESS);
    // A list that ended early is no whole list: its end and the close both have to succeed.
    if (code == ERROR_NO_MORE_FILES)
        code = search.close();
    if (code != ERROR_SUCCESS)
        throw_io("Map kan niet worden gelezen", folder, code);
    return names;
}

std::vector<Drive> Win32FileSystem::drives() const {
    // The list may grow between asking for its length and reading it: then ask again.
    std::wstring buffer;
    DWORD length = 0;
    for (;;) {
        const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
        if (needed == 0)
            throw_io("Stations kunnen niet worden bepaald", u"", GetLastError());
        buffer.assign(needed, L'\0');
        length = GetLogicalDriveStringsW(needed, buffer.data());
        if (length == 0)
            throw_io("Stations kunnen niet worden bepaald", u"", GetLastError());
        if (length < needed)
            break;
    }
    std::vector<Drive> found;
    for (std::size_t at = 0; at < length && buffer[at];) {
        const std::size_t end = buffer.find(L'\0', at);
        const std::wstring root = buffer.substr(at, end - at);
        // GetDriveTypeW has no failure: a root it cannot tell is of an unknown type, not a fixed disk.
        found.push_back({win32::from_wide(root), GetDriveTypeW(root.c_str()) == DRIVE_FIXED});
        at = end + 1;
    }
    return found;
}

std::uint32_t Win32FileSystem::full_path(std::u16string_view path, std::u16string& full) const {
    const std::wstring given = win32::wide(path);
    const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return GetLastError();
    std::wstring buffer(needed, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), needed, buffer.data(), nullptr);
    if (length == 0)
        return GetLastError();
    if (length >= needed)
        return ERROR_INSUFFICIENT_BUFFER;  // the current folder changed in between
    buffer.resize(length);
    full = win32::from_wide(buffer);
    return 0;
}

std::string Win32FileSystem::read_file(std::u16string_view path) const {
    win32::FileHandle file(CreateFileW(win32::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        throw_io("Bestand kan niet worden geopend", path, GetLastError());
    }
    // Read until ReadFile reports the end rather than trusting the size, which another writer may change.
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            throw_io("Bestand kan niet worden gelezen", path, GetLastError());
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

void Win32FileSystem::write_file(std::u16string_view path, std::string_view bytes) {
    win32::FileHandle file(CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        throw_io("Bestand kan niet worden aangemaakt", path, GetLastError());
    }
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
            throw_io("Bestand kan niet worden geschreven", path, GetLastError());
        }
        if (written == 0) {
            // A synchronous write that makes no progress would otherwise loop for ever.
            throw_io("Bestand kan niet worden geschreven", path, ERROR_WRITE_FAULT);
        }
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) {
        throw_io("Bestand kan niet worden geschreven", path, GetLastError());
    }
    // The system may write the last of the data only now: a failed close is a failed write.
    if (const DWORD code = file.close()) {
        throw_io("Bestand kan niet worden gesloten", path, code);
    }
}

void Win32FileSystem::replace_file(std::u16string_view from, std::u16string_view to) {
    if (!MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw_io("Bestand kan niet worden vervangen", to, GetLastError());
    }
}

std::uint32_t Win32FileSystem::identify_file(std::u16string_view path, FileIdentity& identity) const {
    // No access rights asked: the file's attributes can be read even while a running program or another
    // writer holds it without sharing.
    win32::FileHandle file(CreateFileW(win32::wide(path).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        return GetLastError();
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) {
        return GetLastError();
    }
    identity.volume_serial = information.dwVolumeSerialNumber;
    identity.file_index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return 0;
}

std::uint32_t Win32FileSystem::delete_empty_folder(std::u16string_view path) {
    return RemoveDirectoryW(win32::wide(path).c_str()) ? 0 : GetLastError();
}

std::uint32_t Win32FileSystem::delete_at_restart(std::u16string_view path) {
    return MoveFileExW(win32::wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : GetLastError();
}

std::uint32_t Win32FileSystem::list_matching_files(std::u16string_view pattern,
                                                   std::vector<std::u16string>& names) const {
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(FindFirstFileW(win32::wide(pattern).c_str(), &found));
    if (!search) {
        const DWORD code = GetLastError();
        // Nothing there to list is no failure.
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : code;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(win32::from_wide(found.cFileName));
        }
    } while (FindNextFileW(search.get(), &found));
    const DWORD code = GetLastError();
    return code == ERROR_NO_MORE_FILES ? 0 : code;
}

}  // namespace movra
