// movra_praktijkgegevens: the practice-data editor's main routine.
#include <windows.h>

#include "editor/unit1.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"
#include "widgets/application.h"
#include "widgets/win32/win32_dialogs.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace movra;
    Win32Registry registry;
    Win32FileSystem files;
    Win32System system;
    Win32Shell shell;
    Platform platform{registry, files, system, program_random(), shell};

    ui::Win32Dialogs dialogs;
    ui::Application application(dialogs);
    application.title = u"Movra_praktijkgegevens";
    editor::TForm1 form1(platform);
    return application.run();
}
