#pragma once
// The two folder choosers behind Win32Dialogs: our own program-folder dialog, in which a folder that does
// not exist yet can be typed and is then made, and the shell's folder browser.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/files.h"
#include "widgets/application.h"

namespace movra::ui::win32 {

// The texts of the program-folder dialog, for the tests that drive it as a user would.
namespace directory_dialog_text {
inline constexpr wchar_t caption[] = L"Selecteer installatie map";
inline constexpr wchar_t name_label[] = L"Map&naam:";
inline constexpr wchar_t folders_label[] = L"&Mappen in:";
inline constexpr wchar_t drives_label[] = L"&Station:";
inline constexpr wchar_t ok[] = L"OK";
inline constexpr wchar_t cancel[] = L"Annuleren";
}  // namespace directory_dialog_text

// Modal to `owner`; starts at `start` and answers the chosen folder, which exists when it is answered,
// without a trailing separator (a drive's root keeps its own). Nothing on Cancel. Its message boxes carry
// `box_title`. It lists, checks and makes folders through `files`.
std::optional<std::wstring> select_directory(HWND owner, FileSystem& files, const std::wstring& start,
                                             const std::wstring& box_title);

// SHBrowseForFolderW owned by `owner` and centred on its monitor; the full path of the chosen folder, or
// nothing on Cancel.
std::optional<std::wstring> browse_for_folder(HWND owner, const FolderBrowse& options);

}  // namespace movra::ui::win32
