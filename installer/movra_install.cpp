// movra_install: the installer's main routine.
#include <windows.h>

#include "installer/command_modes.h"
#include "installer/main_window.h"
#include "installer/progress_window.h"
#include "installer/report_window.h"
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
    // Switches (removal, unattended install) run without the installer's window.
    if (const std::optional<int> exit_code = run_command_line_mode())
        return *exit_code;
    Win32Platform machine;
    ui::Win32Dialogs dialogs{machine.files};
    ui::Application application(dialogs);
    ui::set_palette_source(&machine.system, ui::win32::system_color);
    application.title = u"movra_install";
    TForm1 form1(machine.platform, dialogs);
    TForm2 form2;
    TForm3 form3;
    form1.set_windows(form2, form3);
    return application.run();
}
