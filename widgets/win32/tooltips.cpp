// The hints: one tooltip window per form, and each peer's tool in it.
#include <windowsx.h>

#include <memory>

#include "platform/win32/wide.h"
#include "widgets/win32/peers.h"

namespace movra::ui::win32 {

FormTooltips::FormTooltips(HWND form, Dpi dpi) {
    window_.reset(check(
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                        GetModuleHandleW(nullptr), nullptr),
        "CreateWindowExW(tooltip)"));
    rescale(dpi);
}

TTTOOLINFOW FormTooltips::tool(HWND window, UINT_PTR id, const RECT* area, std::wstring* text) const {
    TTTOOLINFOW tool{};
    // The size without lpReserved is what every comctl32 version accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // A control's tool is its window, a windowless widget's a rectangle of its parent's. The peers relay
    // the mouse to the tooltip: letting it subclass the windows (TTF_SUBCLASS) would route each of their
    // messages through the common controls' property lookups.
    tool.uFlags = area ? 0 : TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = id;
    if (area)
        tool.rect = *area;
    if (text)
        tool.lpszText = text->data();
    return tool;
}

void FormTooltips::add(HWND window, UINT_PTR id, const RECT* area, const std::u16string& text) {
    std::wstring buffer = movra::win32::wide(text);
    TTTOOLINFOW info = tool(window, id, area, &buffer);
    if (!SendMessageW(window_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
        throw_last_error("TTM_ADDTOOLW");
}

void FormTooltips::set_text(HWND window, UINT_PTR id, const std::u16string& text) {
    std::wstring buffer = movra::win32::wide(text);
    TTTOOLINFOW info = tool(window, id, nullptr, &buffer);
    // No result to check: the message returns nothing.
    SendMessageW(window_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::move(HWND window, UINT_PTR id, const RECT& area) {
    TTTOOLINFOW info = tool(window, id, &area, nullptr);
    SendMessageW(window_.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::remove(HWND window, UINT_PTR id) {
    TTTOOLINFOW info = tool(window, id, nullptr, nullptr);
    SendMessageW(window_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormTooltips::rescale(Dpi dpi) {
    // Long hints wrap instead of running across the screen. The result is the previous width.
    SendMessageW(window(), TTM_SETMAXTIPWIDTH, 0, dpi.scale(400));
    // The tip's own font is the system's status font at the system DPI; a window on a monitor with
    // another DPI needs it at that one.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    check(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0),
          "SystemParametersInfoW(SPI_GETNONCLIENTMETRICS)");
    metrics.lfStatusFont.lfHeight = dpi.convert(metrics.lfStatusFont.lfHeight, system_dpi());
    FontHandle font(check(CreateFontIndirectW(&metrics.lfStatusFont), "CreateFontIndirectW"));
    SendMessageW(window(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The tip used the old font until now; only after the switch may it go.
    font_ = std::move(font);
}

// --- NativePeer's tool ---

FormTooltips* NativePeer::form_tooltips(bool create) {
    NativePeer* root = this;
    while (NativePeer* parent = root->parent_peer())
        root = parent;
    if (!root->tooltips_ && create && root->hwnd())
        root->tooltips_ = std::make_unique<FormTooltips>(root->hwnd(), root->dpi_);
    return root->tooltips_.get();
}

void NativePeer::apply_hint() {
    const std::u16string text = hint_text();
    if (text.empty()) {
        remove_tool();
        return;
    }
    FormTooltips* tips = form_tooltips(true);
    if (!tips)
        return;  // nowhere to show it: a peer outside any window
    if (has_tool_) {
        tips->set_text(tool_window(), tool_id(), text);
    } else {
        tips->add(tool_window(), tool_id(), tool_area(), text);
        has_tool_ = true;
    }
}

void NativePeer::update_tool_area() {
    if (!has_tool_ || !tool_area())
        return;
    if (FormTooltips* tips = form_tooltips(false))
        tips->move(tool_window(), tool_id(), *tool_area());
}

void NativePeer::relay_to_tooltips(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!has_tool_ && !hosts_drawn_children())
        return;
    FormTooltips* tips = form_tooltips(false);
    if (!tips)
        return;
    const DWORD position = GetMessagePos();
    MSG relayed{hwnd(),
                message,
                wparam,
                lparam,
                static_cast<DWORD>(GetMessageTime()),
                {GET_X_LPARAM(position), GET_Y_LPARAM(position)}};
    // No result to check: the message returns nothing.
    SendMessageW(tips->window(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void NativePeer::remove_tool() {
    if (!has_tool_)
        return;
    has_tool_ = false;
    if (FormTooltips* tips = form_tooltips(false))
        tips->remove(tool_window(), tool_id());
}

}  // namespace movra::ui::win32
