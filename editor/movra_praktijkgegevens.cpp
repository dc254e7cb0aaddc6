// movra_praktijkgegevens: the practice-data editor's main routine.
#include <windows.h>

#include "editor/main_window.h"
#include "platform/win32/system_library.h"
#include "platform/win32/win32_platform.h"
#include "widgets/application.h"
#include "widgets/palette.h"
#include "widgets/win32/handles.h"
#include "widgets/win32/win32_dialogs.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before any window, COM or other library: no DLL is ever taken from beside the program.
    movra::win32::restrict_dll_search();
    using namespace movra;
    Win32Platform machine;
    ui::Win32Dialogs dialogs{machine.files};
    ui::Application application(dialogs);
    ui::set_palette_source(&machine.system, ui::win32::system_color);
    application.title = u"Movra_praktijkgegevens";
    editor::TForm1 form1(machine.platform, dialogs);
    return application.run();
}
