// Objects of the platform that tests draw on: a top-level window and a memory DC with a DIB
// section selected; each is destroyed with the object.
#pragma once

#include <windows.h>

namespace fixtures {

// A top-level window of the program's module instance with DefWindowProcA as its procedure;
// hidden, and so not active, until a test shows it.
class TestWindow {
  public:
    explicit TestWindow(int width = 320, int height = 240);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return m_hWnd; }

  private:
    HWND m_hWnd = nullptr;
};

// A memory DC with a zeroed DIB section of the given depth selected; bits are the section's
// rows. The height is as the header gives it: negative for the top row first.
struct SectionDC {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;

    SectionDC(int width, int height, int depth);
    ~SectionDC();
    SectionDC(const SectionDC&) = delete;
    SectionDC& operator=(const SectionDC&) = delete;
};

}  // namespace fixtures
