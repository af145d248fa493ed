// Hooks that tests use to drive the platform layer: the clock, the message-box log, injected
// input, the pixels of windows, and a reset between tests. Each area adds its own hooks here;
// they reach the core through its hook points (the core never includes this folder).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Scripted input, menu choices, dialog buttons and dialog-open callbacks (DvTest...).
#include "ScriptedInput.h"
// Failing sound calls, lost buffers, pulling the mix.
#include "SoundTesting.h"
// Failing the calls of save streams.
#include "FileTesting.h"
// Failing DirectDraw calls, fixing the display's pixel format.
#include "DrawTesting.h"
// Failing DirectInput set-up steps, refused acquisition, lost keyboard devices.
#include "InputTesting.h"

namespace dvtest {

// Clears every window (without messages), class, DC, timer, posted message, quit flag,
// message-box log entry, input state (DirectInput's keys included), sound, DirectInput, file and
// DirectDraw failure, starts the null audio outputs' consumption again, puts the display back at
// its start mode, uninstalls the test clock, and reads the DRAVIK_ settings again. Memory
// blocks, files, sound devices, DirectInput and DirectDraw objects are left alone.
void ResetPlatform();

// The test clock. Once installed, GetTickCount reads it and it moves only when a test moves
// it, when Sleep is called (it advances by the sleep), when GetMessageA waits for a timer (it
// jumps to the timer), and on every present (by the per-present step).
void InstallTestClock(DWORD start);
void SetTestClock(DWORD now);  // forward only; a smaller value means the count wrapped
void AdvanceTestClock(DWORD ms);
void UninstallTestClock();
bool IsTestClockInstalled();
// Milliseconds the test clock moves on every present onto a window DC (0: none).
void SetClockStepPerPresent(DWORD ms);
// Presents counted since the last reset.
uint64_t PresentCount();
// Calls of DefWindowProcA since the process started.
uint64_t DefWindowProcCalls();

// GlobalAlloc fails (out of memory) for blocks larger than this; SIZE_MAX lifts the limit.
// Not reset by ResetPlatform.
void SetLargestGlobalAlloc(size_t bytes);
// Memory blocks allocated and not yet freed, so that a test can tell that a path frees its own.
size_t LiveGlobalBlocks();

// Message boxes shown since the last reset, in order.
struct MessageBoxEntry {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<MessageBoxEntry> MessageBoxLog();
void ClearMessageBoxLog();
// The answer of the following message boxes, given as soon as each box may end, on any back
// end (0: each box answers itself; headless, with its default button).
void SetMessageBoxAnswer(int answer);
// Drops the answers of file boxes that DvTestQueueFileChoice queued.
void ClearFileChoices();
// Runs whileOpen once, when the next message box has opened (its owner disabled); that box
// then stays open until the thread's queue has run empty (what is posted, painted, due or
// scripted meanwhile is dispatched) and gives the answer it would have given. Several calls
// serve the next boxes in order; ResetPlatform drops those left.
void OnMessageBoxOpen(std::function<void(HWND owner)> whileOpen);

// Input as the display back end reports it; delivered by the next PeekMessageA/GetMessageA.
// A scan code of 0 is derived from the virtual key.
void InjectKey(HWND window, UINT virtualKey, bool down, UINT scanCode = 0);
// message is WM_MOUSEMOVE or a button message; x, y in client coordinates; flags MK_*.
void InjectMouse(HWND window, UINT message, int x, int y, WPARAM flags = 0);
void InjectFocus(HWND window, bool active);
void InjectClose(HWND window);
void InjectResize(HWND window, int width, int height);

// A copy of a window's client pixels, 0x00RRGGBB, rows top first; empty for an unknown window.
struct ClientImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
ClientImage ReadClientPixels(HWND window);

// Name of the display back end in use ("headless", "gtk").
std::string BackendName();

}  // namespace dvtest
