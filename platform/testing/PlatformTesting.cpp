// The test hooks, installed through the core's hook points: the test clock, the message-box log
// and answer, the presents counted, the reset between tests, injected input, client pixels.
#include "testing/PlatformTesting.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "backend/Backend.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/kernel/Clock.h"
#include "win32/kernel/Memory.h"
#include "win32/kernel/Settings.h"
#include "win32/user/Input.h"
#include "win32/user/MessageBox.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace dvtest {
namespace {

// Moves only when a test, a Sleep, a wait for a timer or a present moves it.
class TestClock final : public dvplatform::ClockSource {
  public:
    uint64_t NowMs() const override { return m_now.load(); }
    // One atomic step, so advances from two threads at once both count.
    void Advance(uint64_t ms) override { m_now.fetch_add(ms); }
    void Set(uint64_t now) { m_now.store(now); }

  private:
    std::atomic<uint64_t> m_now{0};
};

TestClock g_clock;

std::atomic<uint64_t> g_presents{0};
std::atomic<uint64_t> g_clockStepPerPresent{0};

std::mutex g_logMutex;
std::vector<MessageBoxEntry> g_log;
std::atomic<int> g_messageBoxAnswer{0};

// Runs for each message box shown. The lock covers g_log, which MessageBoxLog and
// ClearMessageBoxLog also touch; the answer is a separate atomic, so SetMessageBoxAnswer needs no
// lock.
int LogMessageBox(const dvplatform::MessageBoxShown& box) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back({box.owner, box.text, box.caption, box.type});
    return g_messageBoxAnswer.load();
}

// The initialiser runs once, as the program loads, and puts both hooks in without a test asking.
// It stands below the log, mutex and counters because objects in one source file are initialised
// in order, so the hooks find them ready.
[[maybe_unused]] const bool g_installed = [] {
    dvplatform::SetMessageBoxSink(&LogMessageBox);
    dvplatform::AddPresentObserver([](HWND) {
        ++g_presents;
        dvplatform::AdvanceClock(g_clockStepPerPresent.load());
    });
    return true;
}();

}  // namespace

// Runs each area's own reset in turn. A new hook that keeps state needs its reset called here too,
// or one test's setting carries over into the next.
void ResetPlatform() {
    DvTestClearScript();
    dvplatform::ResetWindows();
    dvplatform::ResetDcs();
    dvplatform::ResetTimers();
    dvplatform::ResetQueue();
    dvplatform::ResetInput();
    ClearMessageBoxLog();
    SetMessageBoxAnswer(0);
    dvplatform::ClearMessageBoxOpenCallbacks();
    ClearFileChoices();
    g_presents = 0;
    g_clockStepPerPresent = 0;
    ResetSoundTesting();
    // Also installs the file-call hook if it is not in yet, because ClearFileFailures reaches its
    // counts through InstalledCalls.
    ClearFileFailures();
    ResetDrawTesting();
    ResetInputTesting();
    UninstallTestClock();
    dvplatform::ReloadSettings();
}

void InstallTestClock(DWORD start) {
    // Set before the clock becomes the source, so no reader sees the time an earlier test left
    // behind. Unlike SetTestClock, this may move the time back and drops the upper 32 bits.
    g_clock.Set(start);
    dvplatform::SetClockSource(&g_clock);
}

void SetTestClock(DWORD now) {
    // Keeps the 64-bit time monotonic: a value below the current low 32 bits means the count
    // wrapped, as a real tick count would.
    const uint64_t current = g_clock.NowMs();
    // Joins the current upper half to the new lower half. From 0x1FFFFFFF0 with now 0x10 this
    // gives 0x100000010, which is less than current, so the next line adds 2^32 and the result is
    // 0x200000010. A value equal to the current low half leaves the time unchanged.
    uint64_t next = (current & ~uint64_t{0xFFFFFFFF}) | now;
    if (next < current) next += uint64_t{1} << 32;
    g_clock.Set(next);
}

void AdvanceTestClock(DWORD ms) {
    dvplatform::AdvanceClock(ms);
}

void UninstallTestClock() {
    dvplatform::SetClockSource(nullptr);
}

bool IsTestClockInstalled() {
    return dvplatform::ClockReplaced();
}

void SetClockStepPerPresent(DWORD ms) {
    g_clockStepPerPresent = ms;
}

uint64_t PresentCount() {
    return g_presents.load();
}

uint64_t DefWindowProcCalls() {
    return dvplatform::DefWindowProcCallCount();
}

void SetLargestGlobalAlloc(size_t bytes) {
    dvplatform::SetAllocationLimit(bytes);
}

size_t LiveGlobalBlocks() {
    return dvplatform::LiveBlockCount();
}

std::vector<MessageBoxEntry> MessageBoxLog() {
    // The copy is made under the lock, so a test can walk its entries while further boxes are
    // logged.
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

void ClearMessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

void SetMessageBoxAnswer(int answer) {
    // Stays in force for every later box, not just the next one, until it is set again or
    // ResetPlatform puts back 0.
    g_messageBoxAnswer = answer;
}

std::string BackendName() {
    return dvplatform::CurrentBackend().Name();
}

// Only queues the event, like the other Inject functions; scripted input calls DeliverInputEvents
// straight after to have it handled at once.
void InjectKey(HWND window, UINT virtualKey, bool down, UINT scanCode) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kKey;
    event.window = window;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.down = down;
    // With a scan code from the caller, this call serves only to fill the extended flag from the
    // virtual key; the scan code it returns is dropped.
    if (scanCode != 0) dvplatform::ScanCodeOfVirtualKey(virtualKey, &event.extended);
    dvplatform::QueueInputEvent(event);
}

void InjectMouse(HWND window, UINT message, int x, int y, WPARAM flags) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kMouse;
    event.window = window;
    event.mouseMessage = message;
    event.x = x;
    event.y = y;
    event.keyFlags = flags;
    dvplatform::QueueInputEvent(event);
}

void InjectFocus(HWND window, bool active) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kFocus;
    event.window = window;
    event.active = active;
    dvplatform::QueueInputEvent(event);
}

void InjectClose(HWND window) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kClose;
    event.window = window;
    dvplatform::QueueInputEvent(event);
}

void InjectResize(HWND window, int width, int height) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kResize;
    event.window = window;
    // A resize event carries the new width and height in x and y.
    event.x = width;
    event.y = height;
    dvplatform::QueueInputEvent(event);
}

void OnMessageBoxOpen(std::function<void(HWND owner)> whileOpen) {
    dvplatform::AddMessageBoxOpenCallback(std::move(whileOpen));
}

ClientImage ReadClientPixels(HWND window) {
    ClientImage image;
    dvplatform::ClientPixels pixels;
    // An unknown window gives an image of 0 by 0 with no pixels, so check width and height before
    // calling At.
    if (!dvplatform::GetClientPixels(window, &pixels)) return image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels.resize(static_cast<size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        // Source rows lie stride apart while the image packs them width apart, so each row is
        // copied on its own: at width 3, row 2 starts at index 6. The offset is signed, so a
        // negative stride works as well.
        std::memcpy(&image.pixels[static_cast<size_t>(y) * pixels.width],
                    pixels.top + static_cast<ptrdiff_t>(y) * pixels.stride,
                    static_cast<size_t>(pixels.width) * 4);
    }
    // Clears the top byte so that tests can compare plain colours: 0xFF102030 becomes 0x00102030.
    for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return image;
}

}  // namespace dvtest
