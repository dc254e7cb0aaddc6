#pragma once
// What the tests of the widgets' native windows share: pumping this thread's messages, reading windows
// back, the screen's pixels, and a watcher that answers message boxes so that none can hang a test.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/win32_ui/folder_dialog_driver.h"
#include "widgets/widget.h"

namespace movra::ui::win32_ui_test {

// Delivers what is queued for this thread: painting, focus changes and notifications arrive as messages.
inline void pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

inline std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A window's own text through WM_GETTEXT, which works across threads.
inline std::wstring sent_text(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

inline SCROLLINFO scroll_info(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info;
}

inline LONG style_of(HWND window) {
    return GetWindowLongW(window, GWL_STYLE);
}

// The window's rectangle in its parent's client coordinates.
inline RECT rect_in_parent(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline bool same_place(const RECT& native, const Rect& portable) {
    return native.left == portable.left && native.top == portable.top &&
           native.right - native.left == portable.width && native.bottom - native.top == portable.height;
}

inline LOGFONTW font_of(HFONT handle) {
    LOGFONTW font{};
    if (handle)
        GetObjectW(handle, sizeof(font), &font);
    return font;
}

inline LOGFONTW font_of(HWND window) {
    return font_of(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
}

// A label's caption as a static control draws it (left, wrapping at words, expanding tabs), in `font`
// and `text` colour over `background`, drawn off screen: what the screen shows where the label is.
inline std::vector<Color> caption_pixels(HFONT font, const std::wstring& caption, int width, int height,
                                         Color text, Color background) {
    std::vector<Color> pixels;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HGDIOBJ old_font = SelectObject(dc, font);
    HBRUSH brush = CreateSolidBrush(RGB(background.red, background.green, background.blue));
    RECT box{0, 0, width, height};
    FillRect(dc, &box, brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(text.red, text.green, text.blue));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
              DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            pixels.push_back({GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
        }
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The size of a caption on one line in `font`.
inline SIZE caption_size(HFONT font, const std::wstring& caption) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old_font = SelectObject(screen, font);
    RECT extent{0, 0, 0, 0};
    DrawTextW(screen, caption.c_str(), static_cast<int>(caption.size()), &extent, DT_CALCRECT);
    SelectObject(screen, old_font);
    ReleaseDC(nullptr, screen);
    return {extent.right, extent.bottom};
}

// The screen's pixels of a window's client area: what the user sees, child controls included.
class ScreenPixels {
  public:
    explicit ScreenPixels(HWND window) : window_(window), screen_(GetDC(nullptr)) {}
    ~ScreenPixels() { ReleaseDC(nullptr, screen_); }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    Color at(int x, int y) const {
        POINT point{x, y};
        ClientToScreen(window_, &point);
        const COLORREF pixel = GetPixel(screen_, point.x, point.y);
        return {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    }
    int count(const RECT& area, Color color) const {
        int found = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                found += at(x, y) == color;
        return found;
    }
    // The smallest rectangle holding every pixel of that colour; empty when there is none.
    RECT extent(const RECT& area, Color color) const {
        RECT box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (at(x, y) == color) {
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                }
        return box;
    }
    std::vector<Color> block(int left, int top, int width, int height) const {
        std::vector<Color> pixels;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                pixels.push_back(at(x, y));
        return pixels;
    }

  private:
    HWND window_;
    HDC screen_;
};

struct ShownBox {
    std::wstring title, text;
    std::vector<int> buttons;  // the visible ones
    HICON icon = nullptr;
};

// Answers this process's message boxes from a second thread (the tested thread sits in the box's modal
// loop) and remembers what each showed. Boxes nobody expected are answered too, so that a stray error
// message fails a test instead of hanging it.
class BoxWatcher {
  public:
    BoxWatcher() : thread_([this] { watch(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    void answer_next_with(int button) {
        const std::lock_guard lock(mutex_);
        answer_ = button;
    }
    std::vector<ShownBox> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(shown_, {});
    }

  private:
    static BOOL CALLBACK find_box(HWND window, LPARAM found) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // The folder choosers are dialogs too, but the tests drive them themselves.
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || std::wstring(name) != L"#32770" ||
            !dialog_test::is_message_box(window))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    void watch() {
        while (!stop_) {
            HWND box = nullptr;
            EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
            if (box)
                answer(box);
            Sleep(10);
        }
    }

    void answer(HWND box) {
        ShownBox shown{sent_text(box), sent_text(GetDlgItem(box, 0xFFFF)), {}, nullptr};
        for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
            if (HWND button = GetDlgItem(box, id); button && IsWindowVisible(button))
                shown.buttons.push_back(id);
        shown.icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(box, 0x0440), STM_GETICON, 0, 0));
        int button = IDOK;
        {
            const std::lock_guard lock(mutex_);
            shown_.push_back(std::move(shown));
            button = std::exchange(answer_, IDOK);
        }
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        for (int i = 0; i < 500 && IsWindow(box) && IsWindowVisible(box); ++i)
            Sleep(10);
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<ShownBox> shown_;
    int answer_ = IDOK;
    std::thread thread_;
};

struct TooltipSearch {
    HWND control;
    std::optional<std::wstring> text;
    HWND tooltip = nullptr;
};

inline BOOL CALLBACK find_tooltip(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TooltipSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (_wcsicmp(name, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = GetParent(search.control);
    tool.uId = reinterpret_cast<UINT_PTR>(search.control);
    if (!SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return TRUE;
    tool.lpszText = text;
    SendMessageW(window, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    search.text = text;
    search.tooltip = window;
    return FALSE;
}

// The tooltip that has `control` as a tool, with its text; none when no tooltip of this thread has it.
inline TooltipSearch find_tooltip_of(HWND control) {
    TooltipSearch search{control, {}};
    EnumThreadWindows(GetCurrentThreadId(), find_tooltip, reinterpret_cast<LPARAM>(&search));
    return search;
}

// The tooltip text shown over `control`, if any tooltip has it as a tool.
inline std::optional<std::wstring> tooltip_of(HWND control) {
    return find_tooltip_of(control).text;
}

}  // namespace movra::ui::win32_ui_test
