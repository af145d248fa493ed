#include "FrameControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Actor.h"
#include "EngineContainer.h"
#include "InputHub.h"
#include "TimerTable.h"

namespace {

constexpr int kTimerCount = 20;
constexpr int kWorkTimer = 1;     // the work of a frame
constexpr int kDeficitTimer = 2;  // the deficit waited out while catching up
constexpr UINT kIgnoredMessage = WM_USER + 1000;

constexpr const char* kKeyboardLostText =
    "키보드버퍼를 얻어오는데 실패했습니다. 프로그램을 종료합니다.";
constexpr const char* kKeyboardLostCaption = "다이렉트 인풋 ";

// The status line: "%d, %d, %d" of a 5-digit rate and two 11-character numbers fits in 31.
char g_statusLine[32];

bool IsActorSlot(const int slot) {
    return slot >= 0 && slot < kActorCount;
}

}  // namespace

CFrameControl::CFrameControl() = default;

CFrameControl::CFrameControl(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    InitTimers();
}

CFrameControl::~CFrameControl() = default;

void CFrameControl::InitTimers() {
    m_timers.reset(new (std::nothrow) CTimerTable(kTimerCount));
    SetFrameRate(m_engine ? m_engine->fps : 0);
    m_currentActorIndex = -1;
}

const char* CFrameControl::GetStatusLine() {
    return g_statusLine;
}

// Frame rate: a rate of 0 has no period and is refused; above 1000 the period is 1 ms.
void CFrameControl::SetPeriod(FRAMETIMING& timing, const uint16_t fps) {
    if (fps == 0) return;
    if (m_engine) m_engine->fps = fps;
    timing.period = std::max(1000 / int32_t{fps}, int32_t{1});
}

void CFrameControl::SetFrameRate(const uint16_t fps) {
    SetPeriod(m_timing, fps);
}

void CFrameControl::SetFrameRateOf(FRAMETIMING* timing, const uint16_t fps) {
    if (timing) SetPeriod(*timing, fps);
}

// Pacing. A frame longer than the period starts catching up: the deficit is waited out on
// timer 2, and meanwhile frames to skip + 1 frames run the actors only. With useSpareTime a
// frame at least 2 ms early waits out its spare time the same way.
bool CFrameControl::IsFrameDue(FRAMETIMING* timing) {
    if (!m_engine || !m_engine->pacing) return true;
    FRAMETIMING& record = timing ? *timing : m_timing;
    CTimerTable* const timers = m_timers.get();
    if (!timers) return true;
    // A record whose period was never set counts as 1 ms where it divides.
    const int32_t divisor = std::max(record.period, int32_t{1});

    if (record.catchingUp) {
        if (timers->CheckTimer(kDeficitTimer)) {
            record.deficit = 0;
            record.catchingUp = false;
            return true;
        }
        const int32_t counted = record.frameCounter++;
        return counted <= int32_t{m_engine->fps};
    }
    if (record.measuredTime > record.period) {
        record.deficit = record.measuredTime - record.period;
        record.frameCounter = 0;
        record.catchingUp = true;
        record.framesToSkip = record.deficit / divisor;
        timers->StartTimer(kDeficitTimer, static_cast<uint32_t>(record.deficit));
        return true;
    }
    if (m_engine->useSpareTime) {
        record.deficit = record.period - record.measuredTime;
        if (record.deficit > 1) {
            record.frameCounter = 0;
            record.catchingUp = true;
            record.framesToSkip = 0;
            timers->StartTimer(kDeficitTimer, static_cast<uint32_t>(record.deficit));
        }
    }
    return true;
}

// A message box opened during a frame keeps dispatching messages, and a frame message among
// them finds this frame still running: it is skipped rather than run inside it.
void CFrameControl::RunFrame(HDC dc, FRAMETIMING* timing) {
    if (!m_update || m_inFrame) return;
    m_inFrame = true;
    RunDueFrame(dc, timing ? *timing : m_timing);
    m_inFrame = false;
}

void CFrameControl::RunDueFrame(HDC dc, FRAMETIMING& record) {
    if (!IsFrameDue(&record)) return;
    if (record.catchingUp && record.framesToSkip-- < 0) return;

    CTimerTable* const timers = m_timers.get();
    if (timers) timers->RestartTimer(kWorkTimer);
    if (!record.catchingUp) ShowMap(0, 0);

    // Actor 0 is drawn only while the controller's own record runs normally.
    if (HasActor(0)) SetActorFlags(0, m_timing.catchingUp ? 0 : 1, 1);
    // Every occupied slot runs, in index order, wherever the registry's cursor stands.
    for (int slot = 0; slot < kActorCount; ++slot)
        if (CActor* const actor = ActorAt(slot)) actor->Update();

    if (IsDirectDrawMode()) {
        // The back buffer gets the previous frame's status line before it is presented.
        if (const HDC backBuffer = GetBackBufferDCOf(0)) {
            TextOutA(backBuffer, 0, 0, g_statusLine, static_cast<int>(std::strlen(g_statusLine)));
            ReleaseBackBufferDCOf(backBuffer);
        }
    }
    if (!record.catchingUp) FlipToDC(dc, 0, 0, 0);
    record.measuredTime = timers ? timers->LapTimer(kWorkTimer) : 0;
    WriteStatusLine(dc);
}

void CFrameControl::WriteStatusLine(HDC dc) {
    POINT scroll{0, 0};
    GetScrollPos(&scroll);
    const int fps = m_engine ? m_engine->fps : 0;
    const int length = std::snprintf(g_statusLine, sizeof g_statusLine, "%d, %d, %d", fps,
                                     static_cast<int>(scroll.x), static_cast<int>(scroll.y));
    if (length < 0) return;
    TextOutA(dc, 0, 0, g_statusLine, std::min(length, static_cast<int>(sizeof g_statusLine) - 1));
}

void CFrameControl::SetUpdateFrame(const bool update) {
    m_update = update;
}

CInputHub* CFrameControl::InputHub() const {
    return m_container ? m_container->GetInputHub() : nullptr;
}

// Only the low word of WM_ACTIVATE's wParam is the activation state; the high word is the
// minimised flag.
void CFrameControl::SetKeyboardAcquired(const WPARAM activation) {
    if (CInputHub* const hub = InputHub()) hub->SetAcquired(LOWORD(activation) != WA_INACTIVE);
}

// A keyboard that can no longer be read ends the program. The failure is latched before its
// box is shown, since the box dispatches messages that come back here.
void CFrameControl::PollKeyboard(HWND hWnd) {
    CInputHub* const hub = InputHub();
    if (!hub || !hub->IsAcquired()) return;
    if (hub->Poll(hWnd, false) >= 0 || m_keyboardLost) return;
    m_keyboardLost = true;
    ShowError(0, kKeyboardLostText, kKeyboardLostCaption);
    PostQuitMessage(0);
}

LONG CFrameControl::GameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
        case WM_RBUTTONDOWN:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            if (m_engine) {
                RECT& window = m_engine->windowRect;
                GetClientRect(hWnd, &window);
                m_engine->viewRect =
                    RECT{0, 0, static_cast<LONG>(int64_t{window.right} - window.left),
                         static_cast<LONG>(int64_t{window.bottom} - window.top)};
            }
            return 0;
        case WM_ACTIVATE:
            SetKeyboardAcquired(wParam);
            return 1;
        case WM_KEYDOWN:
            KeyDown(LOBYTE(wParam));
            RunFrame(EngineDC(), nullptr);
            return 0;
        case WM_KEYUP:
            KeyUp(LOBYTE(wParam));
            RunFrame(EngineDC(), nullptr);
            return 0;
        case WM_MOUSEMOVE:
            RunFrame(EngineDC(), nullptr);
            return 0;
        case kIgnoredMessage:
            return 0;
        default:
            PollKeyboard(hWnd);
            RunFrame(EngineDC(), nullptr);
            return static_cast<LONG>(DefWindowProcA(hWnd, message, wParam, lParam));
    }
}

bool CFrameControl::GameProcMFC(HWND, UINT message, WPARAM wParam, LPARAM, HDC dc) {
    switch (message) {
        case WM_ACTIVATE:
            SetKeyboardAcquired(wParam);
            return true;
        case WM_KEYDOWN:
            KeyDown(LOBYTE(wParam));
            RunFrame(dc, nullptr);
            return false;
        case WM_KEYUP:
            KeyUp(LOBYTE(wParam));
            RunFrame(dc, nullptr);
            return false;
        case WM_MOUSEMOVE:
            RunFrame(dc, nullptr);
            return false;
        case WM_RBUTTONDOWN:
            PostQuitMessage(0);
            return false;
        case kIgnoredMessage:
            return false;
        default:
            RunFrame(dc, nullptr);
            return true;
    }
}

CActor* CFrameControl::ActorAt(const int slot) const {
    return m_container ? m_container->GetActorObject(slot) : nullptr;
}

// The registry: the next free slot from the cursor on (wrapping after slot 254). A failed
// search or allocation leaves -1 in the description; a failed allocation uses up no slot.
void CFrameControl::RegisterActor(const uint8_t noObject, ACTORDESC* description) {
    COMPONENTTABLE* const table = GetComponents();
    if (!table || !description) return;
    if (!IsActorSlot(m_actorCursor)) m_actorCursor = 0;
    int slot = -1;
    for (int tested = 0; tested < kActorCount; ++tested) {
        if (!GetActor(m_actorCursor)) {
            slot = m_actorCursor;
            break;
        }
        m_actorCursor = (m_actorCursor + 1) % kActorCount;
    }
    description->slot = slot;
    if (slot < 0) return;
    // The actor copies its description, slot included.
    if (!noObject) {
        CActor* const actor = new (std::nothrow) CActor(m_engine, m_container, description);
        if (!actor) {
            description->slot = -1;
            return;
        }
        // The table holds the actor as the engine object of its first base.
        table->components[kFirstActor + slot] = static_cast<CFrameControl*>(actor);
    }
    m_actorCursor = slot + 1;
}

void CFrameControl::ChooseActor(const int actor) {
    if (!IsActorSlot(actor)) return;
    m_currentActor = ActorAt(actor);
    m_currentActorIndex = actor;
    if (m_engine && m_currentActor) m_currentActor->FocusCamera();
}

void CFrameControl::ForgetActor(const int actor) {
    if (actor == m_currentActorIndex) m_currentActor = nullptr;
}
