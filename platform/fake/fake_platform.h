#pragma once
// The machine as a test sets it up: the in-memory implementations, owned together, as one Platform. The
// generator is the test's own, so that a test can seed it and replay what it draws.
#include <string>
#include <string_view>

#include "platform/fake/fake_system.h"
#include "platform/fake/memory_files.h"
#include "platform/fake/memory_folder_security.h"
#include "platform/fake/memory_registry.h"
#include "platform/fake/recording_shell.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace movra {

struct FakePlatform {
    MemoryRegistry registry;
    MemoryFileSystem files;
    FakeSystem system;
    Random random;
    RecordingShell shell;
    MemoryFolderSecurity security{files};
    Platform platform{registry, files, system, random, shell, security};

    FakePlatform() = default;
    // The Platform refers to the members: a copy would point into the original.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // A host database folder as the programs accept one: five database files.
    void add_host_database(std::u16string_view folder = u"C:\\zorvex") {
        for (auto name : {u"a.DAT", u"b.DAT", u"c.DAT", u"d.DAT", u"e.DAT"})
            files.add_file(std::u16string(folder) + u"\\" + name);
    }
    // ProgramFilesDir as a 32-bit program reads it on 64-bit Windows.
    void register_program_files(std::u16string_view folder = u"C:\\Program Files (x86)") {
        registry.set_text(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                          u"ProgramFilesDir", folder);
    }
};

}  // namespace movra
