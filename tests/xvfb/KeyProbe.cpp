// A window whose procedure prints every WM_KEYDOWN it receives (virtual-key code, scan code and
// extended flag from lParam) and, on the next line, the keys down in the state of a DirectInput
// keyboard made for the window (acquired while it is active), by key code; and every left click
// (client position and key flags), so that the Xvfb check can press keys and click with xdotool
// and read what arrived. M opens a message box
// and prints its answer, and the timer, posted message and repaint that reach the window while
// the box is open; WM_SIZE is printed too. Escape, pressed after the click, closes the
// window; a timer closes it after 30 seconds in any case.
#include <dinput.h>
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
IDirectInputA* g_directInput = nullptr;
IDirectInputDeviceA* g_keyboard = nullptr;

// The DirectInput keyboard of the window, for its foreground.
bool MakeKeyboard(HWND wnd) {
    return DirectInputCreateA(DvProgramInstance(), 0x0700, &g_directInput, nullptr) == DI_OK &&
           g_directInput->CreateDevice(GUID_SysKeyboard, &g_keyboard, nullptr) == DI_OK &&
           g_keyboard->SetDataFormat(&c_dfDIKeyboard) == DI_OK &&
           g_keyboard->SetCooperativeLevel(wnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND) == DI_OK;
}

void ReleaseKeyboard() {
    if (g_keyboard) {
        g_keyboard->Unacquire();
        g_keyboard->Release();
    }
    if (g_directInput) g_directInput->Release();
    g_keyboard = nullptr;
    g_directInput = nullptr;
}

// "DirectInput vk=0x41 down: 1E": the key codes down in the keyboard's state, in order; a
// device lost since it was acquired is acquired once more first.
void PrintKeyboardState(WPARAM virtualKey) {
    BYTE state[256];
    HRESULT result = g_keyboard->GetDeviceState(sizeof state, state);
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
        g_keyboard->Acquire();
        result = g_keyboard->GetDeviceState(sizeof state, state);
    }
    std::printf("DirectInput vk=0x%02X", static_cast<unsigned>(virtualKey));
    if (FAILED(result)) {
        std::printf(" error 0x%08X\n", static_cast<unsigned>(result));
    } else {
        std::printf(" down:");
        for (int code = 0; code < 256; ++code) {
            if (state[code] == 0x80) std::printf(" %02X", static_cast<unsigned>(code));
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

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
            if (g_keyboard) PrintKeyboardState(wParam);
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
            if (g_keyboard && LOWORD(wParam) != WA_INACTIVE) {
                g_keyboard->Acquire();
            } else if (g_keyboard) {
                g_keyboard->Unacquire();
            }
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
    if (!wnd || !MakeKeyboard(wnd)) return 1;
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
    ReleaseKeyboard();
    return 0;
}
