#include "platform/win32/win32_shell.h"

// <windows.h> stands alone ahead of the other system headers, which need its types.
#include <windows.h>

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace movra {

namespace {

using ShellExecuteFunction = decltype(&ShellExecuteW);

// shell32 comes in when a page is first opened, not at every start: loading it and the libraries it
// needs takes a measurable part of a start under Wine. It then stays for the program's life.
ShellExecuteFunction shell_execute() {
    static const ShellExecuteFunction function = [] {
        const HMODULE shell32 = win32::load_system_library(L"shell32.dll");
        return shell32 ? win32::proc_address<ShellExecuteFunction>(shell32, "ShellExecuteW") : nullptr;
    }();
    return function;
}

// The strings of the automation calls, from oleaut32 loaded at the first page (as shell32 above).
struct Automation {
    BSTR(WINAPI* alloc_string)(const OLECHAR*) = nullptr;
    void(WINAPI* free_string)(BSTR) = nullptr;
};

const Automation* automation() {
    static const Automation loaded = [] {
        Automation library;
        if (const HMODULE oleaut32 = win32::load_system_library(L"oleaut32.dll")) {
            library.alloc_string =
                win32::proc_address<decltype(library.alloc_string)>(oleaut32, "SysAllocString");
            library.free_string =
                win32::proc_address<decltype(library.free_string)>(oleaut32, "SysFreeString");
        }
        return library;
    }();
    return loaded.alloc_string && loaded.free_string ? &loaded : nullptr;
}

// An interface pointer released when it goes out of scope.
template <typename Interface>
class Com {
  public:
    Com() = default;
    ~Com() {
        if (pointer_)
            pointer_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    Interface** out() { return &pointer_; }
    void** out_void() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

class Text {
  public:
    Text(const Automation& library, const std::wstring& text)
        : library_(library), text_(library.alloc_string(text.c_str())) {}
    ~Text() { library_.free_string(text_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR get() const { return text_; }

  private:
    const Automation& library_;
    BSTR text_;
};

// The shell dispatch object of the desktop's own folder view: Explorer's, running as the signed-in user.
bool desktop_shell_execute(const std::wstring& target) {
    const Automation* library = automation();
    if (!library)
        return false;
    Com<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.out_void())))
        return false;
    VARIANT location{}, root{};
    location.vt = VT_EMPTY;
    root.vt = VT_EMPTY;
    long window = 0;
    Com<IDispatch> desktop;
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.out()) !=
            S_OK ||
        !desktop.get())
        return false;
    Com<IServiceProvider> provider;
    Com<IShellBrowser> browser;
    Com<IShellView> view;
    Com<IDispatch> background;
    Com<IShellFolderViewDual> folder_view;
    Com<IDispatch> application;
    Com<IShellDispatch2> shell;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, provider.out_void())) ||
        FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.out_void())) ||
        FAILED(browser->QueryActiveShellView(view.out())) || !view.get() ||
        FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.out_void())) ||
        FAILED(background->QueryInterface(IID_IShellFolderViewDual, folder_view.out_void())) ||
        FAILED(folder_view->get_Application(application.out())) || !application.get() ||
        FAILED(application->QueryInterface(IID_IShellDispatch2, shell.out_void())))
        return false;
    const Text file(*library, target), verb(*library, L"open");
    if (!file.get() || !verb.get())
        return false;
    VARIANT arguments{}, folder{}, operation{}, show{};
    arguments.vt = VT_EMPTY;
    folder.vt = VT_EMPTY;
    operation.vt = VT_BSTR;
    operation.bstrVal = verb.get();
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    // Explorer may bring the browser to the front although this program has the foreground.
    AllowSetForegroundWindow(ASFW_ANY);
    return SUCCEEDED(shell->ShellExecute(file.get(), arguments, folder, operation, show));
}

}  // namespace

void Win32Shell::open(const std::u16string& target) {
    open_as_signed_in_user(*this, target);
}

bool Win32Shell::open_through_desktop(const std::u16string& target) {
    // Already initialised (S_FALSE) or in another mode: either way the thread can make the calls; only
    // our own successful initialisation is undone.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool opened = desktop_shell_execute(win32::wide(target));
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return opened;
}

void Win32Shell::open_directly(const std::u16string& target) {
    // Nothing is shown when the page cannot be opened, so neither a missing shell32 nor the result is
    // examined further.
    if (const ShellExecuteFunction execute = shell_execute())
        execute(GetActiveWindow(), L"open", win32::wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace movra
