/*
 * Creates a Win32 window and a GDI drawing surface in constructors and undoes them in the matching
 * destructors. A creation that fails throws nothing and leaves a null handle, so a test has to
 * check what it got.
 */
#include "PlatformObjects.h"

namespace fixtures {

namespace {
constexpr const char* kClassName = "DravikTestWindow";
}  // namespace

TestWindow::TestWindow(int width, int height) {
    // Registered for every window, as a platform reset between tests clears the classes; it
    // fails harmlessly while the class exists.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kClassName;
    windowClass.hInstance = DvProgramInstance();
    RegisterClassExA(&windowClass);
    m_hWnd = CreateWindowExA(0, kClassName, "test", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                             nullptr, nullptr, DvProgramInstance(), nullptr);
}

TestWindow::~TestWindow() {
    if (m_hWnd) DestroyWindow(m_hWnd);
}

SectionDC::SectionDC(int width, int height, int depth) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    // GDI pads each row to 4 bytes: 3 pixels at 16 bits take 6 bytes, so the next row starts at
    // byte 8.
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
}

SectionDC::~SectionDC() {
    // GDI does not delete a bitmap that is still selected into a DC, so the earlier one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace fixtures
