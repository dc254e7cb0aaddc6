// The program-folder dialog: a name field that takes any folder, existing or not, a list of the
// subfolders of the folder being looked at, and the drives. Built from a template in memory, so that the
// dialog manager gives it what users expect of a dialog: Tab, Enter, Esc and mnemonics. Its layout and
// font are the programs' own, scaled to the DPI the way the forms are.
#include <algorithm>
#include <exception>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "widgets/win32/folder_dialogs.h"
#include "widgets/win32/fonts.h"
#include "widgets/win32/handles.h"

namespace movra::ui::win32 {
namespace {

namespace text = directory_dialog_text;

enum ControlId : WORD {
    name_label_id = 100,
    name_id,
    current_folder_id,
    folders_label_id,
    folders_id,
    drives_label_id,
    drives_id,
};

constexpr wchar_t parent_entry[] = L"..";

// A dialog template, laid out as DialogBoxIndirectParamW reads it: WORDs, each item on a DWORD boundary.
class DialogTemplate {
  public:
    DialogTemplate(const wchar_t* caption, short width, short height) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        add_dword(style);
        add_dword(0);
        words_.push_back(0);  // the number of items, counted as they come
        for (short figure : {short{0}, short{0}, width, height})
            words_.push_back(static_cast<WORD>(figure));
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        add_text(caption);
        words_.push_back(8);  // points
        add_text(L"MS Shell Dlg");
    }

    // `kind` is the atom of a system class: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box,
    // 0x85 combo box.
    void add(WORD kind, WORD id, const wchar_t* caption, DWORD style, short x, short y, short width,
             short height) {
        if (words_.size() % 2)
            words_.push_back(0);
        add_dword(style | WS_CHILD | WS_VISIBLE);
        add_dword(0);
        for (short figure : {x, y, width, height})
            words_.push_back(static_cast<WORD>(figure));
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(kind);
        add_text(caption);
        words_.push_back(0);  // no creation data
        ++words_[item_count];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    static constexpr std::size_t item_count = 4;  // after the two style DWORDs

    void add_dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void add_text(const wchar_t* caption) {
        for (const wchar_t* c = caption; *c; ++c)
            words_.push_back(static_cast<WORD>(*c));
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

constexpr WORD button_class = 0x80, edit_class = 0x81, static_class = 0x82, list_class = 0x83,
               combo_class = 0x85;

// Where each control stands, in pixels at 96 DPI like every layout of the programs, and scaled by Dpi as
// the forms are. Each label comes right before its control, so that the dialog manager takes the label's
// mnemonic to the control and screen readers name the control after it.
struct Placed {
    WORD kind;
    WORD id;
    const wchar_t* caption;
    DWORD style;
    Rect bounds;
};

const Placed controls[] = {
    {static_class, name_label_id, text::name_label, SS_LEFT, {11, 11, 354, 13}},
    {edit_class, name_id, L"", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {11, 27, 354, 21}},
    // The folder being looked at, drawn right of its caption but before it in the order, so that the list
    // below is named after the caption.
    {static_class, current_folder_id, L"", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, {78, 61, 287, 13}},
    {static_class, folders_label_id, text::folders_label, SS_LEFT, {11, 61, 64, 13}},
    {list_class,
     folders_id,
     L"",
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
     {11, 78, 354, 160}},
    {static_class, drives_label_id, text::drives_label, SS_LEFT, {11, 254, 64, 13}},
    // A drop-down list's height is that of the list when it is open.
    {combo_class, drives_id, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {78, 250, 120, 200}},
    {button_class, IDOK, text::ok, BS_DEFPUSHBUTTON | WS_TABSTOP, {209, 288, 75, 25}},
    {button_class, IDCANCEL, text::cancel, BS_PUSHBUTTON | WS_TABSTOP, {290, 288, 75, 25}},
};
constexpr int client_width = 376, client_height = 324;
const Font dialog_font{.name = u"MS Sans Serif", .height = font_height_for_points(8)};

// The template gives the controls and their order; their places and the font follow the DPI.
DialogTemplate directory_template() {
    DialogTemplate layout(text::caption, 250, 199);
    for (const Placed& control : controls)
        layout.add(control.kind, control.id, control.caption, control.style, 0, 0, 10, 10);
    return layout;
}

// Paths -----------------------------------------------------------------------------------------------

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// "C:\": a drive's root, which keeps its separator.
bool is_drive_root(const std::wstring& path) {
    return path.size() == 3 && path[1] == L':' && is_separator(path[2]);
}

bool is_absolute(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && is_separator(path[2])) ||
           (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]));
}

std::wstring without_trailing_separator(std::wstring path) {
    while (!path.empty() && is_separator(path.back()) && !is_drive_root(path) && path.size() > 1)
        path.pop_back();
    if (path.size() == 2 && path[1] == L':')
        path += L'\\';
    return path;
}

std::wstring join(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || is_separator(folder.back()) ? folder + name : folder + L'\\' + name;
}

// The folder above; a root is its own parent.
std::wstring parent_of(const std::wstring& folder) {
    if (is_drive_root(folder))
        return folder;
    const std::size_t last = folder.find_last_of(L"\\/");
    if (last == std::wstring::npos || last == 0)
        return folder;
    if (last == 2 && folder[1] == L':')
        return folder.substr(0, 3);
    const std::wstring parent = folder.substr(0, last);
    // The "\\server" of a share has no folder above the share.
    return parent.size() > 2 && is_separator(parent[0]) && is_separator(parent[1]) &&
                   parent.find_first_of(L"\\/", 2) == std::wstring::npos
               ? folder
               : parent;
}

using movra::win32::from_wide;
using movra::win32::wide;

bool folder_exists(const FileSystem& files, const std::wstring& path) {
    return files.folder_exists(from_wide(path));
}

// A failure that the user can mend in the dialog: shown there, and the dialog stays.
struct UserFacingError {
    std::wstring message;
};

std::wstring system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const movra::win32::LocalMemory<wchar_t*> owned(buffer);
    std::wstring message = length ? std::wstring(buffer, length) : std::wstring();
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    const std::wstring code_text = L"(Windows-fout " + std::to_wstring(code) + L")";
    return message.empty() ? code_text : message + L" " + code_text;
}

// The full form of what the user typed, read from the folder being looked at when it is relative:
// "..", "." and forward slashes resolved, no trailing separator.
std::wstring full_path(const FileSystem& files, std::wstring typed, const std::wstring& browsed) {
    if (typed.size() == 2 && typed[1] == L':')
        typed += L'\\';  // "C:" alone would be the current folder of drive C, not the drive
    const std::wstring path =
        is_absolute(typed) || is_separator(typed.front()) ? typed : join(browsed, typed);
    std::u16string full;
    if (const std::uint32_t code = files.full_path(from_wide(path), full))
        throw UserFacingError{L"\"" + typed + L"\" is geen geldige mapnaam.\r\n" + system_message(code)};
    return without_trailing_separator(wide(full));
}

// Makes the folder with every missing folder above it, from the top down. A folder that appears meanwhile
// is no failure; anything else stops at the level that failed, and says so.
void create_folder_path(FileSystem& files, const std::wstring& folder) {
    std::vector<std::wstring> missing;
    for (std::wstring level = folder; !folder_exists(files, level); level = parent_of(level)) {
        missing.push_back(level);
        if (parent_of(level) == level)
            break;
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        try {
            files.create_folder(from_wide(*level));
        } catch (const IoError& error) {
            if (error.code() == ERROR_ALREADY_EXISTS && folder_exists(files, *level))
                continue;
            throw UserFacingError{L"De map \"" + *level + L"\" kan niet worden aangemaakt.\r\n" +
                                  system_message(error.code())};
        }
    }
    if (!folder_exists(files, folder))
        throw UserFacingError{L"De map \"" + folder + L"\" is niet aangemaakt.\r\n" +
                              system_message(ERROR_PATH_NOT_FOUND)};
}

// The subfolders of `folder`, sorted as Explorer sorts them (letter case ignored); hidden ones left out.
std::vector<std::wstring> subfolders_of(const FileSystem& files, const std::wstring& folder) {
    std::vector<std::wstring> names;
    try {
        for (const std::u16string& name : files.list_folders(from_wide(folder)))
            names.push_back(wide(name));
    } catch (const IoError& error) {
        throw UserFacingError{L"De map \"" + folder + L"\" kan niet worden gelezen.\r\n" +
                              system_message(error.code())};
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return lstrcmpiW(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

// The dialog ----------------------------------------------------------------------------------------

class DirectoryDialog {
  public:
    DirectoryDialog(FileSystem& files, const std::wstring& start, const std::wstring& box_title)
        : files_(files),
          start_(start.empty() ? start : without_trailing_separator(start)),
          box_title_(box_title) {}

    std::optional<std::wstring> run(HWND owner) {
        const DialogTemplate layout = directory_template();
        SetLastError(ERROR_SUCCESS);
        const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), owner,
                                                       procedure, reinterpret_cast<LPARAM>(this));
        if (answer == -1 || (answer == 0 && GetLastError() != ERROR_SUCCESS))
            throw_last_error("DialogBoxIndirectParamW");
        if (error_)
            std::rethrow_exception(error_);
        if (answer != IDOK)
            return std::nullopt;
        return chosen_;
    }

  private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_INITDIALOG) {
            // The previous value is 0, like a failure: only the error code tells them apart.
            SetLastError(ERROR_SUCCESS);
            if (!SetWindowLongPtrW(dialog, DWLP_USER, lparam) && GetLastError() != ERROR_SUCCESS) {
                const DWORD code = GetLastError();
                reinterpret_cast<DirectoryDialog*>(lparam)->error_ = std::make_exception_ptr(WindowError(
                    "SetWindowLongPtrW mislukt (Windows-fout " + std::to_string(code) + ")", code));
                EndDialog(dialog, IDABORT);
                return TRUE;
            }
        }
        auto* self = reinterpret_cast<DirectoryDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self)
            return FALSE;
        // Nothing may unwind through the dialog manager: a failure ends the dialog and is raised again
        // once it has gone.
        try {
            return self->on_message(dialog, message, wparam, lparam);
        } catch (...) {
            self->error_ = std::current_exception();
            EndDialog(dialog, IDABORT);
            return TRUE;
        }
    }

    INT_PTR on_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
            case WM_INITDIALOG:
                dialog_ = dialog;
                lay_out(window_dpi(dialog), nullptr);
                initialize();
                return FALSE;  // the focus is set
            case WM_DPICHANGED:
                lay_out(Dpi(HIWORD(wparam)), reinterpret_cast<const RECT*>(lparam));
                return TRUE;
            case WM_COMMAND:
                return on_command(LOWORD(wparam), HIWORD(wparam));
            default:
                return FALSE;
        }
    }

    HWND item(int id) const { return check(GetDlgItem(dialog_, id), "GetDlgItem"); }

    // Sizes the dialog around its layout at `dpi` and puts it in the middle of the work area of the
    // monitor that shows its owner, or where the system suggests after a change of DPI.
    void lay_out(Dpi dpi, const RECT* suggested) {
        const HFONT font = shared_font(dialog_font, dpi);
        for (const Placed& control : controls) {
            const Rect bounds = dpi.scale(control.bounds);
            HWND window = item(control.id);
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            check(SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                               SWP_NOZORDER | SWP_NOACTIVATE),
                  "SetWindowPos");
        }
        RECT frame{0, 0, dpi.scale(client_width), dpi.scale(client_height)};
        const LONG style = check(GetWindowLongW(dialog_, GWL_STYLE), "GetWindowLongW");
        const LONG ex_style = GetWindowLongW(dialog_, GWL_EXSTYLE);
        check(AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(ex_style)),
              "AdjustWindowRectEx");
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        POINT place{};
        if (suggested) {
            place = {suggested->left, suggested->top};
        } else {
            HWND owner = GetWindow(dialog_, GW_OWNER);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            check(GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog_, MONITOR_DEFAULTTONEAREST),
                                  &monitor),
                  "GetMonitorInfoW");
            const RECT& work = monitor.rcWork;
            place = {work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2};
        }
        check(SetWindowPos(dialog_, nullptr, place.x, place.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE),
              "SetWindowPos");
        check(InvalidateRect(dialog_, nullptr, TRUE), "InvalidateRect");
    }

    void initialize() {
        fill_drives();
        std::wstring folder = start_;
        while (!folder.empty() && !folder_exists(files_, folder) && parent_of(folder) != folder)
            folder = parent_of(folder);
        if (folder.empty() || !folder_exists(files_, folder))
            folder = first_drive();
        try {
            look_into(folder);
        } catch (const UserFacingError& error) {
            tell(error.message);
        }
        set_name(start_);
        set_focus(item(name_id));
        SendMessageW(item(name_id), EM_SETSEL, 0, -1);
    }

    INT_PTR on_command(WORD id, WORD code) {
        switch (id) {
            case IDOK:
                if (GetFocus() == item(folders_id))
                    open_selected_folder();
                else
                    accept();
                return TRUE;
            case IDCANCEL:
                check(EndDialog(dialog_, IDCANCEL), "EndDialog");
                return TRUE;
            case folders_id:
                if (code == LBN_SELCHANGE)
                    set_name(selected_folder());
                else if (code == LBN_DBLCLK)
                    open_selected_folder();
                return TRUE;
            case drives_id:
                if (code == CBN_SELCHANGE)
                    open_selected_drive();
                return TRUE;
            default:
                return FALSE;
        }
    }

    void fill_drives() {
        drives_.clear();
        fixed_drives_.clear();
        for (const Drive& drive : files_.drives()) {
            drives_.push_back(wide(drive.root));
            fixed_drives_.push_back(drive.fixed);
        }
        HWND list = item(drives_id);
        for (const std::wstring& root : drives_)
            if (SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.substr(0, 2).c_str())) < 0)
                throw_last_error("CB_ADDSTRING");
    }

    // Where to look when the start names no drive there is: the first fixed drive, else the first drive.
    std::wstring first_drive() const {
        for (std::size_t i = 0; i < drives_.size(); ++i)
            if (fixed_drives_[i])
                return drives_[i];
        return drives_.empty() ? L"C:\\" : drives_.front();
    }

    // Lists the folder's subfolders and shows where the list is; the previous folder stays when the new
    // one cannot be read.
    void look_into(const std::wstring& folder) {
        const std::vector<std::wstring> names = subfolders_of(files_, folder);
        browsed_ = folder;
        HWND list = item(folders_id);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        entries_.clear();
        if (parent_of(folder) != folder)
            add_entry(parent_entry, parent_of(folder));
        for (const std::wstring& name : names)
            add_entry(name, join(folder, name));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        check(InvalidateRect(list, nullptr, TRUE), "InvalidateRect");
        check(SetDlgItemTextW(dialog_, current_folder_id, folder.c_str()), "SetDlgItemTextW");
        select_drive_of(folder);
    }

    void add_entry(const std::wstring& shown, const std::wstring& path) {
        const LRESULT at =
            SendMessageW(item(folders_id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (at < 0)
            throw_last_error("LB_ADDSTRING");
        entries_.push_back(path);
    }

    void select_drive_of(const std::wstring& folder) {
        for (std::size_t i = 0; i < drives_.size(); ++i)
            if (CompareStringOrdinal(drives_[i].c_str(), 2, folder.c_str(), std::min<int>(2, folder.size()),
                                     TRUE) == CSTR_EQUAL)
                SendMessageW(item(drives_id), CB_SETCURSEL, i, 0);
    }

    // The list is unsorted: its entries come in the order of entries_, ".." first.
    std::wstring selected_folder() const {
        const LRESULT at = SendMessageW(item(folders_id), LB_GETCURSEL, 0, 0);
        return at >= 0 && static_cast<std::size_t>(at) < entries_.size()
                   ? entries_[static_cast<std::size_t>(at)]
                   : std::wstring();
    }

    void open_selected_folder() {
        const std::wstring folder = selected_folder();
        if (folder.empty())
            return;
        open(folder);
    }

    void open_selected_drive() {
        const LRESULT at = SendMessageW(item(drives_id), CB_GETCURSEL, 0, 0);
        if (at < 0 || static_cast<std::size_t>(at) >= drives_.size())
            return;
        open(drives_[static_cast<std::size_t>(at)]);
    }

    void open(const std::wstring& folder) {
        try {
            look_into(folder);
            set_name(folder);
        } catch (const UserFacingError& error) {
            select_drive_of(browsed_);
            tell(error.message);
        }
    }

    // OK: an existing folder is the answer; a missing one is made once the user agrees to it. Whatever
    // goes wrong is said, and the dialog stays for another try.
    void accept() {
        std::wstring typed = name();
        typed.erase(0, typed.find_first_not_of(L" \t"));
        typed.erase(typed.find_last_not_of(L" \t") + 1);
        if (typed.empty()) {
            tell(L"Vul de naam van een map in.");
            return focus_name();
        }
        try {
            const std::wstring folder = full_path(files_, typed, browsed_);
            if (files_.file_exists(from_wide(folder)))
                throw UserFacingError{L"\"" + folder +
                                      L"\" is een bestand en geen map. Kies een andere naam."};
            if (!folder_exists(files_, folder)) {
                if (!ask(L"De map \"" + folder + L"\" bestaat nog niet.\r\nWilt u deze map aanmaken?"))
                    return focus_name();
                create_folder_path(files_, folder);
            }
            chosen_ = folder;
            check(EndDialog(dialog_, IDOK), "EndDialog");
        } catch (const UserFacingError& error) {
            tell(error.message);
            focus_name();
        }
    }

    std::wstring name() const { return window_text(item(name_id)); }
    void set_name(const std::wstring& folder) {
        check(SetDlgItemTextW(dialog_, name_id, folder.c_str()), "SetDlgItemTextW");
    }
    void focus_name() {
        set_focus(item(name_id));
        SendMessageW(item(name_id), EM_SETSEL, 0, -1);
    }

    void tell(const std::wstring& message) const {
        check(MessageBoxW(dialog_, message.c_str(), box_title_.c_str(), MB_OK | MB_ICONWARNING),
              "MessageBoxW");
    }
    bool ask(const std::wstring& question) const {
        return check(MessageBoxW(dialog_, question.c_str(), box_title_.c_str(), MB_YESNO | MB_ICONQUESTION),
                     "MessageBoxW") == IDYES;
    }

    FileSystem& files_;
    const std::wstring start_;
    const std::wstring box_title_;
    HWND dialog_ = nullptr;
    std::wstring browsed_;
    std::vector<std::wstring> entries_;  // the full path behind each line of the folder list
    std::vector<std::wstring> drives_;   // "C:\", in the order of the drive list
    std::vector<bool> fixed_drives_;     // beside drives_: a fixed disk
    std::wstring chosen_;
    std::exception_ptr error_;
};

}  // namespace

std::optional<std::wstring> select_directory(HWND owner, FileSystem& files, const std::wstring& start,
                                             const std::wstring& box_title) {
    return DirectoryDialog(files, start, box_title).run(owner);
}

}  // namespace movra::ui::win32
