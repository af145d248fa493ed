// A fixture for the platform tests: a clean platform before and after each test, a window
// class whose procedure records every message and lets a test answer them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "PlatformTesting.h"

namespace fixtures {

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dvtest::ResetPlatform();
        current_ = this;
        windowClass_.cbSize = sizeof(windowClass_);
        windowClass_.lpfnWndProc = &PlatformTest::Proc;
        windowClass_.cbWndExtra = 16;
        windowClass_.lpszClassName = "TestWindow";
        ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    }
    void TearDown() override {
        dvtest::ResetPlatform();
        current_ = nullptr;
    }

    HWND MakeWindow(int width = 640, int height = 480, HMENU menu = nullptr,
                    DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
        return CreateWindowExA(0, "TestWindow", "test", style, 10, 20, width, height, parent, menu,
                               nullptr, nullptr);
    }

    // Presents a 2 x 2 top-down 32-bit picture at (1, 1) through SetDIBitsToDevice.
    static int PresentTwoByTwo(HDC dc) {
        static const uint32_t pixels[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = -2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return SetDIBitsToDevice(dc, 1, 1, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS);
    }

    // Messages of one kind received so far.
    std::vector<RecordedMessage> Received(UINT message) const {
        std::vector<RecordedMessage> found;
        for (const auto& m : messages_) {
            if (m.message == message) found.push_back(m);
        }
        return found;
    }
    std::vector<UINT> Sequence() const {
        std::vector<UINT> sequence;
        for (const auto& m : messages_) sequence.push_back(m.message);
        return sequence;
    }

    WNDCLASSEXA windowClass_{};
    std::vector<RecordedMessage> messages_;
    // Answers a message instead of DefWindowProcA when it returns true.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler_;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        PlatformTest* self = current_;
        if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
        self->messages_.push_back({window, message, wParam, lParam});
        LRESULT result = 0;
        if (self->handler_ && self->handler_(window, message, wParam, lParam, &result)) {
            return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static inline PlatformTest* current_ = nullptr;
};

}  // namespace fixtures
