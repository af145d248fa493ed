#include "CoreTestSupport.h"

#include <PlatformTesting.h>

namespace coretest {

std::vector<MessageBoxEntry> MessageBoxes() {
    std::vector<MessageBoxEntry> boxes;
    for (const dvtest::MessageBoxEntry& box : dvtest::MessageBoxLog())
        boxes.push_back({box.owner, box.text, box.caption, box.type});
    return boxes;
}

void ClearMessageBoxes() {
    dvtest::ClearMessageBoxLog();
}

namespace {
constexpr const char* kClassName = "DravikCoreTestWindow";

void RegisterTestClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);  // fails harmlessly once the class exists
}
}  // namespace

TestWindow::TestWindow() {
    RegisterTestClass();
    m_hWnd = CreateWindowExA(0, kClassName, "core test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                             nullptr, nullptr, nullptr, nullptr);
}

TestWindow::~TestWindow() {
    if (m_hWnd) DestroyWindow(m_hWnd);
}

}  // namespace coretest
