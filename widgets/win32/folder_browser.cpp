// The shell's folder browser, in its classic form: a tree below a root, with the start folder selected.
#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "widgets/win32/folder_dialogs.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {
namespace {

static_assert(browse_flags::file_system_folders_only == BIF_RETURNONLYFSDIRS);
static_assert(browse_flags::no_new_folder_button == BIF_NONEWFOLDERBUTTON);

[[noreturn]] void throw_result(const char* call, HRESULT result) {
    const auto code = static_cast<std::uint32_t>(result);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    throw WindowError(std::string(call) + " mislukt (Windows-fout " + hex + ")", code);
}

// COM for the length of one call on this thread. A thread already in the multi-threaded apartment keeps
// it: the classic browser works there too, and the apartment is not ours to end.
class ComScope {
  public:
    ComScope() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (result == RPC_E_CHANGED_MODE)
            return;
        if (FAILED(result))
            throw_result("CoInitializeEx", result);
        initialized_ = true;
    }
    ~ComScope() {
        if (initialized_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool initialized_ = false;
};

using Pidl = movra::win32::CoTaskMemory<PIDLIST_ABSOLUTE>;

Pidl pidl_of(const std::wstring& path) {
    PIDLIST_ABSOLUTE pidl = nullptr;
    const HRESULT result = SHParseDisplayName(path.c_str(), nullptr, &pidl, 0, nullptr);
    Pidl owned(pidl);
    if (FAILED(result))
        throw_result("SHParseDisplayName", result);
    return owned;
}

struct BrowseState {
    HWND owner;
    std::wstring start;
    std::exception_ptr error;
};

// The browser in the middle of the work area of the monitor that shows its owner.
void centre_on_owner_monitor(HWND browser, HWND owner) {
    const HMONITOR monitor = MonitorFromWindow(owner ? owner : browser, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    check(GetMonitorInfoW(monitor, &info), "GetMonitorInfoW");
    RECT frame;
    check(GetWindowRect(browser, &frame), "GetWindowRect");
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const RECT& work = info.rcWork;
    const int left = work.left + (work.right - work.left - width) / 2;
    const int top = work.top + (work.bottom - work.top - height) / 2;
    check(SetWindowPos(browser, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE),
          "SetWindowPos");
}

int CALLBACK on_browse_event(HWND browser, UINT message, LPARAM, LPARAM data) {
    auto& state = *reinterpret_cast<BrowseState*>(data);
    if (message != BFFM_INITIALIZED || state.error)
        return 0;
    // Nothing may unwind through the shell: the failure is raised once the browser has closed.
    try {
        centre_on_owner_monitor(browser, state.owner);
        if (!state.start.empty())
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state.start.c_str()));
    } catch (...) {
        state.error = std::current_exception();
    }
    return 0;
}

std::wstring path_of(const Pidl& chosen) {
    wchar_t path[MAX_PATH] = {};
    SetLastError(ERROR_SUCCESS);
    if (!SHGetPathFromIDListW(chosen.get(), path)) {
        // The shell sets no error code of its own here: a folder without a path is what failed.
        const DWORD code = GetLastError();
        throw WindowError("SHGetPathFromIDListW mislukt (Windows-fout " +
                              std::to_string(code ? code : ERROR_PATH_NOT_FOUND) + ")",
                          code ? code : ERROR_PATH_NOT_FOUND);
    }
    return path;
}

}  // namespace

std::optional<std::wstring> browse_for_folder(HWND owner, const FolderBrowse& options) {
    const ComScope com;
    const Pidl root =
        options.root.empty() ? Pidl() : pidl_of(std::wstring(options.root.begin(), options.root.end()));
    BrowseState state{owner, std::wstring(options.start.begin(), options.start.end()), nullptr};
    const std::wstring title(options.title.begin(), options.title.end());
    wchar_t display_name[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pidlRoot = root.get();
    browse.pszDisplayName = display_name;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = options.flags;
    browse.lpfn = on_browse_event;
    browse.lParam = reinterpret_cast<LPARAM>(&state);
    const Pidl chosen(SHBrowseForFolderW(&browse));
    if (state.error)
        std::rethrow_exception(state.error);
    if (!chosen)
        return std::nullopt;
    return path_of(chosen);
}

}  // namespace movra::ui::win32
