#include "widgets/win32/fonts.h"

#include <string>
#include <vector>

#include "platform/win32/wide.h"

namespace movra::ui::win32 {

FontHandle create_font(const Font& font, Dpi dpi, bool bold_override) {
    const std::wstring face = movra::win32::wide(font.name);
    return FontHandle(
        check(CreateFontW(dpi.scale(font.height), 0, 0, 0, font.bold || bold_override ? FW_BOLD : FW_NORMAL,
                          font.italic, FALSE, FALSE, font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()),
              "CreateFontW"));
}

HFONT shared_font(const Font& font, Dpi dpi, bool bold_override) {
    struct Cached {
        Font font;  // the height at the DPI
        FontHandle handle;
    };
    // A program's handful of fonts: searching them one by one is as quick as anything, and small.
    static std::vector<Cached> cache;
    const Font key{font.name, dpi.scale(font.height), font.bold || bold_override, font.italic, font.charset};
    for (const Cached& cached : cache)
        if (cached.font == key)
            return cached.handle.get();
    cache.push_back({key, create_font(font, dpi, bold_override)});
    return cache.back().handle.get();
}

}  // namespace movra::ui::win32
