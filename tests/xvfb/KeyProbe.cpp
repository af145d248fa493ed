// A window whose procedure prints every WM_KEYDOWN it receives (virtual-key code, scan code and
// extended flag from lParam) and every left click (client position and key flags), so that the
// Xvfb check can press keys and click with xdotool and read what arrived. M opens a message box
// and prints its answer, and the timer, posted message and repaint that reach the window while
// the box is open; WM_SIZE is printed too. Escape, pressed after the click, closes the
// window; a timer closes it after 30 seconds in any case.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT_PTR kBoxTimer = 2;
bool g_clicked = false;
bool g_boxOpen = false;
int g_box = 0;
std::set<std::string> g_boxSeen;

// While a message box is open: which messages have arrived, printed the first time each does.
void NoteWhileBoxOpen(const char* name) {
    if (!g_boxOpen || !g_boxSeen.insert(name).second) return;
    std::printf("box %d open: %s\n", g_box, name);
    std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const auto bits = static_cast<DWORD>(lParam);
            std::printf("%s vk=0x%02X scan=0x%02X extended=%u\n",
                        message == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_SYSKEYDOWN",
                        static_cast<unsigned>(wParam), static_cast<unsigned>((bits >> 16) & 0xFF),
                        static_cast<unsigned>((bits >> 24) & 1));
            std::fflush(stdout);
            if (wParam == 'M') {
                // A timer, a posted message and a repaint wait for the window while its box is
                // open; each prints once when it arrives meanwhile.
                ++g_box;
                g_boxSeen.clear();
                SetTimer(wnd, kBoxTimer, 50, nullptr);
                PostMessageA(wnd, WM_APP, 0, 0);
                InvalidateRect(wnd, nullptr, FALSE);
                g_boxOpen = true;
                const int answer =
                    MessageBoxA(wnd, "메시지 상자: OK or Cancel?", "Dravik probe box",
                                MB_OKCANCEL | MB_ICONINFORMATION);
                g_boxOpen = false;
                KillTimer(wnd, kBoxTimer);
                std::printf("MessageBoxA %d\n", answer);
                std::fflush(stdout);
            }
            if (wParam == VK_ESCAPE && g_clicked) DestroyWindow(wnd);
            return 0;
        }
        case WM_LBUTTONDOWN:
            std::printf("WM_LBUTTONDOWN x=%d y=%d keys=0x%X\n", GET_X_LPARAM(lParam),
                        GET_Y_LPARAM(lParam), static_cast<unsigned>(wParam));
            std::fflush(stdout);
            g_clicked = true;
            return 0;
        case WM_SIZE:
            std::printf("WM_SIZE %d %d\n", LOWORD(lParam), HIWORD(lParam));
            std::fflush(stdout);
            return 0;
        case WM_ACTIVATE:
            std::printf("WM_ACTIVATE %u\n", static_cast<unsigned>(LOWORD(wParam)));
            std::fflush(stdout);
            return 0;
        case WM_TIMER:
            if (wParam == kBoxTimer) NoteWhileBoxOpen("WM_TIMER");
            if (wParam == kGiveUpTimer) DestroyWindow(wnd);
            return 0;
        case WM_APP:
            NoteWhileBoxOpen("WM_APP");
            return 0;
        case WM_PAINT:
            NoteWhileBoxOpen("WM_PAINT");
            return DefWindowProcA(wnd, message, wParam, lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(wnd, message, wParam, lParam);
    }
}

}  // namespace

int main() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "DravikKeyProbe";
    if (!RegisterClassExA(&wc)) return 1;
    HWND wnd = CreateWindowExA(0, "DravikKeyProbe", "Dravik key probe", WS_OVERLAPPEDWINDOW, 0, 0,
                               320, 240, nullptr, nullptr, nullptr, nullptr);
    if (!wnd) return 1;
    ShowWindow(wnd, SW_SHOW);
    UpdateWindow(wnd);
    SetTimer(wnd, kGiveUpTimer, 30000, nullptr);
    std::printf("READY\n");
    std::fflush(stdout);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
