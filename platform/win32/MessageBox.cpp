// MessageBoxA: every box is logged for the tests, then shown by the display back end.
#include <windows.h>

#include <mutex>
#include <vector>

#include "backend/Backend.h"
#include "testing/PlatformTesting.h"

namespace {

std::mutex g_logMutex;
std::vector<dvtest::MessageBoxEntry> g_log;

}  // namespace

namespace dvtest {

std::vector<MessageBoxEntry> MessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

void ClearMessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

}  // namespace dvtest

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption is shown as "Error", as on the original platform.
    const std::string shownText = text != nullptr ? text : "";
    const std::string shownCaption = caption != nullptr ? caption : "Error";
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back({owner, shownText, shownCaption, type});
    }
    return dvplatform::CurrentBackend().ShowMessageBox(owner, shownText, shownCaption, type);
}

}  // extern "C"
