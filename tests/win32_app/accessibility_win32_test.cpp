// The programs as a screen reader meets them: started as their own processes and read from this one
// through Active Accessibility, as a reader reads them, with a WinEvent hook listening for what they tell.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"

namespace movra {
namespace {

using test::own_folder;
using test::pump;
using test::wait_for_window;

using test::editor_title;
using test::installer_title;

struct HeardEvent {
    DWORD event;
    HWND window;
    LONG object, child;
};
// Global because the hook callback is a plain function with no context pointer. SetUp empties it
// for each test, and a test empties it again before a step so that only that step's events are
// left to check.
std::vector<HeardEvent> heard;

// Records every WinEvent from any process without filtering, dropping only the thread and
// timestamp arguments; tests pick out what they want later through heard_from.
void CALLBACK listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    heard.push_back({event, window, object, child});
}

// Another process's accessible object: its name, value, description, role and state, as text and numbers.
struct Read {
    // Not owned: Read never releases it, so the caller must keep the interface alive while reading
    // and release it afterwards.
    IAccessible* object = nullptr;
    // Which child to ask about: CHILDID_SELF for the object itself, otherwise the 1-based child
    // number, as in Read(row, 2) for a row's second cell.
    VARIANT child{};

    Read(IAccessible* accessible, long number) : object(accessible) {
        child.vt = VT_I4;
        child.lVal = number;
    }
    static std::wstring take(HRESULT result, BSTR text) {
        std::wstring value = SUCCEEDED(result) && text
                                 ? std::wstring(text, SysStringLen(text))
                                 : L"<none " + std::to_wstring(static_cast<unsigned long>(result)) + L">";
        SysFreeString(text);
        return value;
    }
    std::wstring name() const {
        BSTR text = nullptr;
        const HRESULT result = object->get_accName(child, &text);
        return take(result, text);
    }
    std::wstring value() const {
        BSTR text = nullptr;
        const HRESULT result = object->get_accValue(child, &text);
        return take(result, text);
    }
    std::wstring description() const {
        BSTR text = nullptr;
        const HRESULT result = object->get_accDescription(child, &text);
        return take(result, text);
    }
    // Gives -1 when the call fails or the role is not a number, so it never matches a ROLE_SYSTEM
    // constant by accident.
    long role() const {
        VARIANT role{};
        return SUCCEEDED(object->get_accRole(child, &role)) && role.vt == VT_I4 ? role.lVal : -1;
    }
    // Gives 0 on failure, so every STATE_SYSTEM flag then reads as unset and a test that expects a
    // flag fails.
    long state() const {
        VARIANT state{};
        return SUCCEEDED(object->get_accState(child, &state)) && state.vt == VT_I4 ? state.lVal : 0;
    }
};

// Returns an interface that the caller must Release, or nullptr when the window offers no
// accessible object.
IAccessible* client_object(HWND window, LONG object = OBJID_CLIENT) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return nullptr;
    return accessible;
}

// Compares class names without regard to case and keeps the order that test::children_of returns.
// The edit-name test compares whole lists in that order.
std::vector<HWND> children_of_class(HWND parent, const std::wstring& class_name) {
    std::vector<HWND> matching;
    for (HWND window : test::children_of(parent))
        if (_wcsicmp(test::class_of(window).c_str(), class_name.c_str()) == 0)
            matching.push_back(window);
    return matching;
}

// The first MovraGrid child, or nullptr when the window has none.
HWND find_grid(HWND window) {
    for (HWND child : children_of_class(window, L"MovraGrid"))
        return child;
    return nullptr;
}

class Accessibility : public ::testing::Test {
  protected:
    std::optional<test::RunningProgram> program;
    HWINEVENTHOOK hook = nullptr;

    static void SetUpTestSuite() { test::install_host(); }
    void SetUp() override {
        // Each test has its own COM initialisation, paired with the CoUninitialize at the end of
        // TearDown.
        CoInitialize(nullptr);
        heard.clear();
        // Listens to every event of every process and thread. Out of context, the callback runs in
        // this process, on this thread, so events arrive only while this thread pumps messages.
        hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, listen, 0, 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_TRUE(hook);
    }
    void TearDown() override {
        UnhookWinEvent(hook);
        program.reset();
        CoUninitialize();
    }

    // Emplacing replaces any program already running. The pump lets start-up events reach heard
    // before the test inspects anything.
    HWND start(const std::wstring& file, const std::wstring& title) {
        program.emplace(own_folder() + file);
        HWND window = program->wait_for_window(title);
        pump(500);
        return window;
    }

    std::vector<HeardEvent> heard_from(HWND window, DWORD event) const {
        std::vector<HeardEvent> found;
        for (const HeardEvent& e : heard)
            if (e.window == window && e.event == event)
                found.push_back(e);
        return found;
    }

    // In-place edit of a cell, by its row and column.
    static void edit_cell(HWND grid, std::size_t row, std::size_t column, const wchar_t* text) {
        // Left edges, in pixels, of the grid's four columns, with rows 23 pixels high. The click
        // lands 5 pixels inside the column and halfway down the row: row 2, column 1 gives x 25, y
        // 57.
        const int lefts[] = {0, 20, 127, 209};
        test::edit_grid_cell(grid, lefts[column] + 5, static_cast<int>(row) * 23 + 11, text);
    }
};

TEST_F(Accessibility, EveryEditOfBothProgramsIsNamedByItsLabelAndTheInfoControlsCarryTheirHints) {
    struct Program {
        const wchar_t* file;
        const std::wstring& title;
        std::vector<std::wstring> edit_names;
    };
    const Program programs[] = {
        {L"movra_install.exe",
         installer_title,
         {L"Praktijknaam", L"Praktijkadres", L"Postcode", L"Plaats", L"Praktijkemail", L"Telefoon",
          L"installatie locatie", L"Zorvex database"}},
        {L"Movra_praktijkgegevens.exe",
         editor_title,
         {L"Praktijknaam", L"Postcode", L"Plaats", L"Praktijkemail", L"Telefoon", L"Praktijkadres",
          L"Zorvex database"}},
    };
    // One program at a time; the reset at the end of the loop closes the installer before the
    // editor starts.
    for (const Program& subject : programs) {
        HWND window = start(subject.file, subject.title);
        ASSERT_TRUE(window) << subject.file;
        std::vector<std::wstring> names;
        for (HWND edit : children_of_class(window, L"Edit")) {
            IAccessible* accessible = client_object(edit);
            ASSERT_TRUE(accessible);
            names.push_back(Read(accessible, CHILDID_SELF).name());
            accessible->Release();
        }
        EXPECT_EQ(names, subject.edit_names) << subject.file;

        // Compared as text, because file is a pointer to a literal.
        if (subject.file == std::wstring(L"movra_install.exe")) {
            const std::pair<std::wstring, std::wstring> infos[] = {{L"?", L"uitleg"},
                                                                   {L"i", L"installatie gegevens"}};
            for (const auto& [caption, hint] : infos) {
                HWND info = test::find_control(window, L"Static", caption);
                ASSERT_TRUE(info) << caption;
                IAccessible* accessible = client_object(info);
                ASSERT_TRUE(accessible);
                EXPECT_EQ(Read(accessible, CHILDID_SELF).description(), hint);
                accessible->Release();
            }
            // The seventh edit, which in the installer's list is "installatie locatie".
            IAccessible* progmap = client_object(children_of_class(window, L"Edit")[6]);
            EXPECT_EQ(Read(progmap, CHILDID_SELF).description(),
                      L"locatie waar de movra koppelapplicatie wordt neergezet");
            progmap->Release();
        }
        program.reset();
    }
}

TEST_F(Accessibility, TheUserGridReadsAsATableOfRowsAndCellsWithoutPasswords) {
    HWND window = start(L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    HWND name = test::find_control(window, L"Edit", L"Naam van de praktijk");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"De Linde"));
    HWND grid = find_grid(window);
    ASSERT_TRUE(grid);
    // Row index 2 is the third row, which the table exposes as child 3 and names "rij 3".
    edit_cell(grid, 2, 1, L"Jan");
    edit_cell(grid, 2, 2, L"geheim");

    IAccessible* table = client_object(grid);
    ASSERT_TRUE(table);
    const Read whole(table, CHILDID_SELF);
    EXPECT_EQ(whole.role(), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(whole.name(), L"Gebruikergegevens");
    EXPECT_EQ(whole.description().rfind(L"Invoeren van Zorvex gebruikersnamen", 0), 0u) << "the grid's hint";
    long rows = 0;
    EXPECT_EQ(table->get_accChildCount(&rows), S_OK);
    EXPECT_EQ(rows, 200);

    VARIANT third{};
    third.vt = VT_I4;
    third.lVal = 3;
    IDispatch* dispatch = nullptr;
    // get_accChild hands back an IDispatch, which is queried for IAccessible and then released.
    ASSERT_EQ(table->get_accChild(third, &dispatch), S_OK);
    IAccessible* row = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&row)), S_OK);
    dispatch->Release();
    EXPECT_EQ(Read(row, CHILDID_SELF).role(), ROLE_SYSTEM_ROW);
    long cells = 0;
    EXPECT_EQ(row->get_accChildCount(&cells), S_OK);
    EXPECT_EQ(cells, 4);

    // Child numbers are 1-based: the mark, user, password and key columns.
    const Read mark(row, 1), user(row, 2), password(row, 3), key(row, 4);
    EXPECT_EQ(user.name(), L"Zorvex gebruiker, rij 3");
    EXPECT_EQ(user.value(), L"Jan");
    EXPECT_EQ(user.role(), ROLE_SYSTEM_CELL);
    EXPECT_EQ(mark.value(), L"x");
    EXPECT_EQ(password.name(), L"Wachtwoord, rij 3");
    EXPECT_EQ(password.value(), L"******") << "the mask, never the password";
    EXPECT_TRUE(password.state() & STATE_SYSTEM_PROTECTED);
    EXPECT_FALSE(user.state() & STATE_SYSTEM_PROTECTED);
    EXPECT_EQ(key.name(), L"Movra gebruiker sleutel, rij 3");
    // 38 characters, the length of a GUID in braces.
    EXPECT_EQ(key.value().size(), 38u);
    EXPECT_TRUE(key.state() & STATE_SYSTEM_READONLY);
    // The last edit went to column 2, the password column, so that cell holds the focus.
    EXPECT_TRUE(password.state() & STATE_SYSTEM_FOCUSED) << "the current cell after the edit";

    // What lies under a point of the screen, as a reader asks when the mouse or a touch rests there.
    long left = 0, top = 0, width = 0, height = 0;
    VARIANT user_cell{};
    user_cell.vt = VT_I4;
    user_cell.lVal = 2;
    // Screen coordinates of the user cell; its centre is then tested against both the row and the
    // table.
    ASSERT_EQ(row->accLocation(&left, &top, &width, &height, user_cell), S_OK);
    VARIANT hit{};
    EXPECT_EQ(row->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 2) << "the user cell of the row";
    VARIANT hit_row{};
    // The table answers with the row as a dispatch object rather than a child number.
    ASSERT_EQ(table->accHitTest(left + width / 2, top + height / 2, &hit_row), S_OK);
    ASSERT_EQ(hit_row.vt, VT_DISPATCH);
    IAccessible* row_under = nullptr;
    hit_row.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&row_under));
    hit_row.pdispVal->Release();
    ASSERT_TRUE(row_under);
    EXPECT_EQ(Read(row_under, CHILDID_SELF).name(), L"rij 3");
    row_under->Release();
    VARIANT outside{};
    // One cell height above the cell's top lies in row 2, outside this row, so the row reports
    // S_FALSE.
    EXPECT_EQ(row->accHitTest(left + width / 2, top - height, &outside), S_FALSE) << "a point in another row";

    // The focused child, as a reader asks for it.
    VARIANT focus{};
    ASSERT_EQ(table->get_accFocus(&focus), S_OK);
    ASSERT_EQ(focus.vt, VT_DISPATCH);
    IAccessible* focused_row = nullptr;
    focus.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&focused_row));
    focus.pdispVal->Release();
    ASSERT_TRUE(focused_row);
    EXPECT_EQ(Read(focused_row, CHILDID_SELF).name(), L"rij 3");
    VARIANT focused_cell{};
    EXPECT_EQ(focused_row->get_accFocus(&focused_cell), S_OK);
    EXPECT_EQ(focused_cell.vt, VT_I4);
    // Cell 3, the password cell the edit left focused.
    EXPECT_EQ(focused_cell.lVal, 3);
    focused_row->Release();
    row->Release();
    table->Release();
}

TEST_F(Accessibility, AWinEventHookHearsTheCurrentCellMoveAndItsCommitsAndTheBanner) {
    HWND window = start(L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    pump(200);

    // The banner, set by the start-up sequence, is news.
    HWND banner = nullptr;
    // Keeps the last panel whose text contains the banner words.
    for (HWND panel : children_of_class(window, L"MovraPanel"))
        if (test::window_text(panel).find(L"Zorvex geinstalleerd") != std::wstring::npos)
            banner = panel;
    ASSERT_TRUE(banner);
    // The alert came during start-up; heard has not been cleared since SetUp, so the pump in start
    // caught it.
    ASSERT_FALSE(heard_from(banner, EVENT_SYSTEM_ALERT).empty()) << "no alert from the banner";
    IAccessible* from_event = nullptr;
    VARIANT child{};
    ASSERT_EQ(AccessibleObjectFromEvent(banner, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &from_event,
                                        &child),
              S_OK);
    EXPECT_EQ(Read(from_event, CHILDID_SELF).name(), L"Zorvex geinstalleerd op deze pc");
    from_event->Release();

    HWND name = test::find_control(window, L"Edit", L"Naam van de praktijk");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"De Linde"));
    HWND grid = find_grid(window);
    heard.clear();
    // Posted rather than sent, so the grid handles the click in its own process while this thread
    // pumps. x 25 lies in column 1, and y 4*23+11 = 103 lies in row index 4, which is "rij 5".
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 4 * 23 + 11));
    PostMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(25, 4 * 23 + 11));
    pump(300);
    // Moving down goes to row index 5, "rij 6".
    PostMessageW(grid, WM_KEYDOWN, VK_DOWN, 0);
    pump(300);
    std::vector<std::wstring> focus_names;
    for (const HeardEvent& e : heard_from(grid, EVENT_OBJECT_FOCUS)) {
        if (e.object == OBJID_CLIENT)
            continue;  // the window's own, before its cell
        IAccessible* cell = nullptr;
        VARIANT id{};
        ASSERT_EQ(AccessibleObjectFromEvent(grid, static_cast<DWORD>(e.object), static_cast<DWORD>(e.child),
                                            &cell, &id),
                  S_OK);
        // The event's child id names the cell within the object returned for it.
        focus_names.push_back(Read(cell, id.lVal).name());
        cell->Release();
    }
    // Taking the focus, the grid first names the cell it was on; then the click's cell and the next row's.
    ASSERT_GE(focus_names.size(), 2u);
    EXPECT_EQ(std::vector<std::wstring>(focus_names.end() - 2, focus_names.end()),
              (std::vector<std::wstring>{L"Zorvex gebruiker, rij 5", L"Zorvex gebruiker, rij 6"}));
    // One selection event is expected for each cell focus event counted above.
    EXPECT_EQ(heard_from(grid, EVENT_OBJECT_SELECTION).size(), focus_names.size());

    // A committed edit changes the cell's value.
    heard.clear();
    // Row index 5, column 1 gives object id 6 and child 2 in the event: the 1-based row and cell.
    edit_cell(grid, 5, 1, L"Piet");
    bool changed = false;
    for (const HeardEvent& e : heard_from(grid, EVENT_OBJECT_VALUECHANGE))
        changed = changed || (e.object == 6 && e.child == 2);
    EXPECT_TRUE(changed) << "no value change for rij 6";
}

}  // namespace
}  // namespace movra
