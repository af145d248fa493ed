// Dravik_API: starts the engine on its own window, turns three pictures into sprites and draws
// a frame from the window procedure for nearly every message.
#include "Dravik_API.h"

#include "resource.h"

// Runs a window whose messages double as the animation clock. WinMain reads the texts, registers
// the window class under one of them, then has the window, the engine and the sprites made in that
// order, because each step needs the one before. The globals below carry state from start-up to
// the window procedure. g_ready stays 0 until start-up returns, so messages sent while the window
// is being made reach DrawFrame but draw nothing.
HINSTANCE g_instance;
char g_title[MAX_LOADSTRING];
char g_className[MAX_LOADSTRING];
CDravik* g_engine;
unsigned char g_ready;
unsigned char g_level;

int APIENTRY WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    LoadStringA(instance, IDS_APP_TITLE, g_title, MAX_LOADSTRING);
    LoadStringA(instance, IDC_DRAVIK_API, g_className, MAX_LOADSTRING);
    RegisterWindowClass(instance);
    if (!InitWindowAndEngine(instance, showCommand)) return 0;
    g_ready = 1;

    // While the queue is empty the message taken last is dispatched again, so the window
    // procedure keeps drawing frames when the user does nothing.
    MSG message{};
    for (;;) {
        // GetMessageA would block on an empty queue, so it runs only after the peek has found a
        // message. It returns 0 for WM_QUIT, whose wParam is the exit code given to
        // PostQuitMessage.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) &&
            !GetMessageA(&message, nullptr, 0, 0))
            return static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

ATOM RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_DRAVIK_API));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour passed as a brush is its index plus one, so that index 0 is not taken for a
    // null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDC_DRAVIK_API);
    windowClass.lpszClassName = g_className;
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SMALL));
    return RegisterClassExA(&windowClass);
}

// Loads one picture into the next free sprite; a picture that does not load gets no sprite.
static void AddSpriteFromLoad(LONG loadResult) {
    if (loadResult != 1) return;
    // The picture is fetched from the engine, not passed in, so this must run before the next
    // load.
    _IMAGEDATA* image = g_engine->DV_GetLoadedImageData();
    if (!image) return;
    g_engine->DV_AddSprite(image->width, image->height, image->pixels, nullptr, true);
}

BOOL InitWindowAndEngine(HINSTANCE instance, int showCommand) {
    g_instance = instance;
    HWND window = CreateWindowExA(0, g_className, g_title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                  CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return FALSE;

    // Software mode, no sound, input or data files: every field not set here stays 0.
    _ENGINE record{};
    // The engine record needs the window handle, hence the window is created first.
    record.hWnd = window;
    record.screenWidth = 640;
    record.screenHeight = 480;
    record.bitsPerPixel = 16;
    record.maxSprites = 10;
    record.maxSurfaces = 5;
    record.colorKey = 0;

    g_engine = new CDravik;
    if (g_engine->DV_CreateEngine(&record, nullptr)) {
        // DrawFrame names sprites by the numbers 0, 1 and 2, so it relies on the order of these
        // three loads.
        AddSpriteFromLoad(g_engine->DV_LoadBmp("image\\a.bmp", false, true, 16, nullptr));
        AddSpriteFromLoad(g_engine->DV_LoadBmp("image\\벨마로.bmp", false, true, 16, nullptr));
        AddSpriteFromLoad(g_engine->DV_LoadJpg("image\\et.jpg", false, true, 16, nullptr));
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return TRUE;
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDM_ABOUT:
                    DialogBoxParamA(g_instance, MAKEINTRESOURCEA(IDD_ABOUTBOX), window,
                                    AboutDlgProc, 0);
                    return 0;
                case IDM_EXIT:
                    // Sends WM_DESTROY before returning, which posts the quit message that ends
                    // the loop in WinMain.
                    DestroyWindow(window);
                    return 0;
                default:
                    return DefWindowProcA(window, message, wParam, lParam);
            }
        default:
            // For WM_PAINT the default procedure must still run afterwards: it validates the
            // window, or the paint request would keep coming back.
            DrawFrame();
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            // IDCANCEL arrives from the Esc key and the close button, so both end the dialog just
            // as OK does.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            break;
    }
    return FALSE;
}

void DrawFrame() {
    if (!g_ready) return;
    g_engine->DV_ClearSurface(0);
    g_engine->DV_Blt(POINT{0, 0}, 0, 0);
    int fadedPair[2] = {0, 1};
    g_engine->DV_EffectBlt(POINT{0, 0}, fadedPair, g_level, 1);
    int blendedPair[2] = {0, 2};
    g_engine->DV_EffectBlt(POINT{300, 0}, blendedPair, g_level, 0);
    g_engine->DV_Flip(0, 0, 0);
    // Both effects of a frame share one level, and it moves on only after the flip. Level 30
    // becomes 31 and is kept; 31 becomes 32 and wraps to 0, a cycle of 32 frames.
    g_level = g_level + 1;
    if (g_level > 31) g_level = 0;
}
