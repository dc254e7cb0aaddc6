#pragma once
// What the fuzz targets share: a property check that stops the run where a sanitizer would, and an
// in-memory machine to load and save the two files on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/install_context.h"
#include "platform/fake/fake_platform.h"
#include "platform/utf8.h"

namespace movra::fuzz {

// A broken property is a finding like a crash: libFuzzer saves the input that broke it.
inline void require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// What text becomes once it has been through UTF-8: unpaired surrogates turn into U+FFFD.
inline std::u16string through_utf8(std::u16string_view text) {
    return from_utf8(to_utf8(text));
}

struct Machine : FakePlatform {
    InstallContext context;

    Machine() {
        random.seed(1);  // a finding must replay the same way
        files.add_folder(u"C:\\movra");
        context.movra_loc = u"C:\\movra\\";
        derive_program_paths(context);
    }
};

}  // namespace movra::fuzz
