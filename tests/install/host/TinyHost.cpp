// A tiny host: a window, an engine on it, a message loop that ends when the window closes.
#include <windows.h>

#include <Dravik.h>

#include <cstdio>
#include <cstring>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

int Fail(const char* what) {
    std::fprintf(stderr, "tiny host: %s\n", what);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    // The test runs the host with the arguments: one "two words"
    if (instance == nullptr || previous != nullptr || show != SW_SHOWDEFAULT ||
        std::strcmp(commandLine, "one \"two words\"") != 0) {
        return Fail("WinMain was called with the wrong arguments");
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "TinyHost";
    if (RegisterClassExA(&windowClass) == 0) return Fail("no window class");
    const HWND window = CreateWindowExA(0, "TinyHost", "Tiny host", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                        480, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return Fail("no window");
    ShowWindow(window, show);

    {
        CDravik engine;
        engine.DV_CreateEngine(nullptr, window);  // may fail while parts are missing
        if (!engine.DV_IsCreateEngine()) return Fail("no engine");
    }

    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return IsWindow(window) ? Fail("the window is still there") : static_cast<int>(msg.wParam);
}
