#pragma once
// The one owner of whatever the system hands out to be given back: kernel handles, searches, registry keys,
// windows, GDI objects, hooks, modules and memory the system allocated. Each has exactly one owner: the
// owner moves but never copies. What differs per kind (the value that means "none", how it is given back)
// is in a traits type, so that every kind is owned the same way.
#include <objbase.h>
#include <windows.h>

#include <utility>

namespace movra::win32 {

// Traits give `invalid()`, the value a failed call returns, and `close(handle)`, which gives the handle
// back and answers 0 or the system's code for the failure; `call` names the function for messages.
template <typename Handle, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Handle get() const { return handle_; }
    // Null never names a handle of any kind, so an owner given null holds nothing either, whatever value
    // the kind's calls return on failure.
    explicit operator bool() const { return handle_ != Traits::invalid() && handle_ != Handle{}; }

    // Gives the handle back now: 0, or the system's code when that failed. For the places where a failed
    // close means lost data (a written file), which must check it.
    [[nodiscard]] DWORD close() {
        if (!*this)
            return 0;
        return Traits::close(release());
    }
    // Gives back the handle held, if any, and takes `handle`. A destructor has no one to tell about a
    // failed close, and the handle is gone either way; the traits may record it.
    void reset(Handle handle = Traits::invalid()) {
        if (*this)
            static_cast<void>(Traits::close(handle_));
        handle_ = handle;
    }
    // Lets go of the handle without giving it back: the system has destroyed it already, or another owner
    // takes it.
    Handle release() { return std::exchange(handle_, Traits::invalid()); }

  private:
    Handle handle_ = Traits::invalid();
};

template <typename Handle>
struct NullIsNone {
    static Handle invalid() { return nullptr; }
};

inline DWORD last_error_unless(BOOL succeeded) {
    return succeeded ? 0 : GetLastError();
}

// Handles from calls that give null on failure: processes, threads, pipes, tokens, events.
struct KernelTraits : NullIsNone<HANDLE> {
    static constexpr const char* call = "CloseHandle";
    static DWORD close(HANDLE handle) { return last_error_unless(CloseHandle(handle)); }
};
// Files from CreateFileW, which gives INVALID_HANDLE_VALUE on failure.
struct FileTraits : KernelTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
};
struct FindTraits {
    static constexpr const char* call = "FindClose";
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static DWORD close(HANDLE search) { return last_error_unless(FindClose(search)); }
};
struct KeyTraits : NullIsNone<HKEY> {
    static constexpr const char* call = "RegCloseKey";
    static DWORD close(HKEY key) { return static_cast<DWORD>(RegCloseKey(key)); }
};
struct ModuleTraits : NullIsNone<HMODULE> {
    static constexpr const char* call = "FreeLibrary";
    static DWORD close(HMODULE module) { return last_error_unless(FreeLibrary(module)); }
};
struct WindowTraits : NullIsNone<HWND> {
    static constexpr const char* call = "DestroyWindow";
    // Owners forget the windows the system destroys along with a parent, but a tooltip may have gone
    // with its owner form already.
    static DWORD close(HWND window) {
        return IsWindow(window) ? last_error_unless(DestroyWindow(window)) : 0;
    }
};
template <typename Object>
struct GdiTraits : NullIsNone<Object> {
    static constexpr const char* call = "DeleteObject";
    // DeleteObject sets no error code: it fails only for a handle that is not valid or still selected.
    static DWORD close(Object object) { return DeleteObject(object) ? 0 : ERROR_INVALID_HANDLE; }
};
struct IconTraits : NullIsNone<HICON> {
    static constexpr const char* call = "DestroyIcon";
    static DWORD close(HICON icon) { return last_error_unless(DestroyIcon(icon)); }
};
struct DcTraits : NullIsNone<HDC> {
    static constexpr const char* call = "DeleteDC";
    static DWORD close(HDC dc) { return DeleteDC(dc) ? 0 : ERROR_INVALID_HANDLE; }
};
struct HookTraits : NullIsNone<HHOOK> {
    static constexpr const char* call = "UnhookWindowsHookEx";
    static DWORD close(HHOOK hook) { return last_error_unless(UnhookWindowsHookEx(hook)); }
};
// Memory that a call allocated with LocalAlloc for its caller (FormatMessageW, the SDDL and SID
// conversions, GetNamedSecurityInfoW).
template <typename Pointer>
struct LocalMemoryTraits : NullIsNone<Pointer> {
    static constexpr const char* call = "LocalFree";
    static DWORD close(Pointer memory) { return LocalFree(memory) ? GetLastError() : 0; }
};
// A SID from AllocateAndInitializeSid.
struct AllocatedSidTraits : NullIsNone<PSID> {
    static constexpr const char* call = "FreeSid";
    static DWORD close(PSID sid) { return FreeSid(sid) ? ERROR_INVALID_PARAMETER : 0; }
};
// Memory the shell and COM allocated for their caller: item ID lists, strings.
template <typename Pointer>
struct CoTaskMemoryTraits : NullIsNone<Pointer> {
    static constexpr const char* call = "CoTaskMemFree";
    static DWORD close(Pointer memory) {
        CoTaskMemFree(memory);
        return 0;
    }
};

using KernelHandle = UniqueHandle<HANDLE, KernelTraits>;
using FileHandle = UniqueHandle<HANDLE, FileTraits>;
using FindHandle = UniqueHandle<HANDLE, FindTraits>;
using RegistryKey = UniqueHandle<HKEY, KeyTraits>;
using AllocatedSid = UniqueHandle<PSID, AllocatedSidTraits>;
using ModuleHandle = UniqueHandle<HMODULE, ModuleTraits>;
using Window = UniqueHandle<HWND, WindowTraits>;
using FontHandle = UniqueHandle<HFONT, GdiTraits<HFONT>>;
using BrushHandle = UniqueHandle<HBRUSH, GdiTraits<HBRUSH>>;
using BitmapHandle = UniqueHandle<HBITMAP, GdiTraits<HBITMAP>>;
using IconHandle = UniqueHandle<HICON, IconTraits>;
using MemoryDc = UniqueHandle<HDC, DcTraits>;
using HookHandle = UniqueHandle<HHOOK, HookTraits>;
template <typename Pointer>
using LocalMemory = UniqueHandle<Pointer, LocalMemoryTraits<Pointer>>;
template <typename Pointer>
using CoTaskMemory = UniqueHandle<Pointer, CoTaskMemoryTraits<Pointer>>;

}  // namespace movra::win32
