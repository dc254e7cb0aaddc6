/*
 * Copies a window's on-screen pixels into a 24-bit DIB section with BitBlt from a screen device
 * context, then has GDI+ encode that bitmap as a PNG file. check_status turns GDI+ failures into
 * WindowError, with the numeric status as the code. GdiplusSession brackets GDI+ startup and
 * shutdown, GdiplusImage owns the GDI+ bitmap made from the HBITMAP, and png_encoder finds the PNG
 * codec by its MIME type. capture_window_png creates all three only after the pixels are captured.
 * save_window_png turns the throwing capture into a true or false result.
 */
#include "tests/screenshot/screenshot.h"

// GDI+'s headers need the COM property types, which WIN32_LEAN_AND_MEAN leaves out of windows.h.
#include <objidl.h>

#include <gdiplus.h>

#include <string>
#include <vector>

#include "widgets/win32/handles.h"

namespace movra::ui::win32 {
namespace {

namespace gdip = Gdiplus::DllExports;

// Any status other than Ok throws. A status of 7, for example, gives a message ending in
// "(GDI+-status 7)" and the error code 7.
void check_status(Gdiplus::GpStatus status, const char* call) {
    if (status != Gdiplus::Ok)
        throw WindowError(std::string(call) + " mislukt (GDI+-status " + std::to_string(status) + ")",
                          static_cast<std::uint32_t>(status));
}

// Non-copyable, so each successful startup is matched by exactly one shutdown with its token. If
// startup throws, the destructor never runs, so no shutdown follows a failed start.
class GdiplusSession {
  public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input;
        check_status(Gdiplus::GdiplusStartup(&token_, &input, nullptr), "GdiplusStartup");
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

  private:
    ULONG_PTR token_ = 0;
};

// capture_window_png declares this after the session, so the image is disposed before GDI+ is shut
// down.
class GdiplusImage {
  public:
    explicit GdiplusImage(HBITMAP bitmap) {
        check_status(gdip::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &bitmap_),
                     "GdipCreateBitmapFromHBITMAP");
    }
    ~GdiplusImage() { gdip::GdipDisposeImage(bitmap_); }
    GdiplusImage(const GdiplusImage&) = delete;
    GdiplusImage& operator=(const GdiplusImage&) = delete;
    Gdiplus::GpImage* get() const { return bitmap_; }

  private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// Asks GDI+ first for the number of encoders and the byte size of their table. It then fills a
// byte buffer of that size and reads it as ImageCodecInfo entries. The CLSID is returned by value,
// so nothing points into the buffer after it is freed. Entries with a null MimeType are skipped.
CLSID png_encoder() {
    UINT count = 0, bytes = 0;
    check_status(gdip::GdipGetImageEncodersSize(&count, &bytes), "GdipGetImageEncodersSize");
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    check_status(gdip::GdipGetImageEncoders(count, bytes, codecs), "GdipGetImageEncoders");
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && std::wstring(codecs[i].MimeType) == L"image/png")
            return codecs[i].Clsid;
    throw WindowError("GDI+ heeft geen PNG-encoder", static_cast<std::uint32_t>(Gdiplus::UnknownImageFormat));
}

}  // namespace

void capture_window_png(HWND window, const std::wstring& path) {
    RECT rect;
    check(GetWindowRect(window, &rect), "GetWindowRect");
    // Size in screen pixels: a rect from left 100 to right 740 gives a width of 640.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;

    const WindowDc screen(nullptr);
    const MemoryDc memory(check(CreateCompatibleDC(screen.get()), "CreateCompatibleDC"));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height asks for a bottom-up DIB; 24 bits per pixel with BI_RGB leaves out an
    // alpha channel.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const BitmapHandle bitmap(
        check(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0), "CreateDIBSection"));
    {
        // The bitmap stays selected into the memory DC only for the BitBlt. The block ends the
        // selection before GDI+ is handed the bitmap.
        const Selection selection(memory.get(), bitmap.get());
        // Reads the screen at the window's position, so whatever is drawn there at that moment
        // ends up in the image, including any overlapping window.
        check(BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY),
              "BitBlt");
    }

    const GdiplusSession session;
    const GdiplusImage image(bitmap.get());
    const CLSID encoder = png_encoder();
    check_status(gdip::GdipSaveImageToFile(image.get(), path.c_str(), &encoder, nullptr),
                 "GdipSaveImageToFile");
}

// Catches every exception, from GDI+ and from the Win32 checks alike, so callers only ever see
// false.
bool save_window_png(HWND window, const std::wstring& path) noexcept {
    try {
        capture_window_png(window, path);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace movra::ui::win32
