// Times programs from process start until their main window is idle (WaitForInputIdle), several runs
// each, interleaved so that a slow moment hits all of them alike, and prints the median of each.
// Usage: movra_startup_probe RUNS "title 1" program1.exe "title 2" program2.exe ...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace {

struct Program {
    std::wstring title;
    std::wstring path;
    std::vector<double> milliseconds;
};

double now_ms() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Found {
    DWORD process;
    const std::wstring* title;
    HWND window = nullptr;
};

BOOL CALLBACK match(HWND window, LPARAM data) {
    auto& found = *reinterpret_cast<Found*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (process == found.process && IsWindowVisible(window) && *found.title == text) {
        found.window = window;
        return FALSE;
    }
    return TRUE;
}

// One start: until the main window is shown and the program waits for input; -1 when it failed.
double time_start(const Program& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + program.path + L"\"";
    const double start = now_ms();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return -1;
    const movra::win32::KernelHandle process(info.hProcess), thread(info.hThread);
    double elapsed = -1;
    Found found{info.dwProcessId, &program.title};
    for (int i = 0; i < 2000 && !found.window; ++i) {
        if (WaitForInputIdle(info.hProcess, 10000) != 0)
            break;
        EnumWindows(match, reinterpret_cast<LPARAM>(&found));
        if (!found.window)
            Sleep(1);
    }
    if (found.window)
        elapsed = now_ms() - start;
    if (found.window)
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 5000) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 1);
    return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: movra_startup_probe RUNS title program [title program ...]\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i + 1 < argc; i += 2)
        programs.push_back({argv[i], argv[i + 1], {}});
    for (auto& program : programs)
        time_start(program);  // warm the file cache and the wineserver
    for (int run = 0; run < runs; ++run)
        for (auto& program : programs)
            program.milliseconds.push_back(time_start(program));
    int status = 0;
    for (auto& program : programs) {
        auto& ms = program.milliseconds;
        if (std::count(ms.begin(), ms.end(), -1.0) > 0)
            status = 1;
        std::sort(ms.begin(), ms.end());
        std::printf("%ls\t%.1f ms median\t%.1f ms min\t%.1f ms max\n", program.path.c_str(),
                    ms[ms.size() / 2], ms.front(), ms.back());
    }
    return status;
}
