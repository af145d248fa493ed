// CFrameControl: the engine's own frame procedure (component 273) and the base of most
// game-world classes. Only component 273 is built with the engine pointers, owns a timer table
// and runs frames; the derived classes use the base constructor and inherit the fields.
#pragma once

#include <cstdint>
#include <memory>

#include "EngineObject.h"

class CInputHub;
class CTimerTable;

// The pacing record of the frame procedure.
struct FRAMETIMING {
    int32_t frameCounter;  // calls counted while catching up
    int32_t measuredTime;  // ms of work of the last frame
    int32_t period;        // ms per frame, at least 1 once a rate is set
    int32_t deficit;       // ms being waited out while catching up (timer 2)
    int32_t framesToSkip;  // actors-only frames left while catching up
    bool catchingUp;
};

class CFrameControl : public CEngineObject {
  public:
    // The base constructor of the derived classes: no engine pointers, no timers.
    CFrameControl();
    // Component 273: both engine pointers, then the timer set-up.
    CFrameControl(_ENGINE* engine, CEngineContainer* container);
    ~CFrameControl() override;

    // Slots 14 to 17.
    void RunFrame(HDC dc, FRAMETIMING* timing) override;
    bool IsFrameDue(FRAMETIMING* timing) override;
    void SetFrameRate(uint16_t fps) override;
    void SetFrameRateOf(FRAMETIMING* timing, uint16_t fps) override;

    // Window messages behind DV_GameProc and DV_GameProcMFC.
    LONG GameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool GameProcMFC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, HDC dc);
    void SetUpdateFrame(bool update);
    // Called by the container's destructor; does nothing.
    void StopFrames() {}

    // The actor registry over the actor slots of the component table, behind the root's
    // CreateActor, SelectActor, GetCurrentActor and GetCurrentActorIndex (which every engine
    // object, an actor too, reaches component 273 through).
    void RegisterActor(uint8_t noObject, ACTORDESC* description);
    void ChooseActor(int actor);
    int CurrentActorIndex() const { return m_currentActorIndex; }
    CActor* CurrentActor() const { return m_currentActor; }
    // The actor has left its slot: it is no longer the current actor.
    void ForgetActor(int actor);

    // The most recent status line, shared by the whole library.
    static const char* GetStatusLine();

  protected:
    void InitTimers();

    CActor* m_currentActor = nullptr;
    int32_t m_currentActorIndex = 0;
    FRAMETIMING m_timing{};
    std::unique_ptr<CTimerTable> m_timers;
    bool m_update = false;
    int32_t m_actorCursor = 0;  // where the next free-slot search starts

  private:
    HDC EngineDC() const { return m_engine ? m_engine->hDC : nullptr; }
    void SetPeriod(FRAMETIMING& timing, uint16_t fps);
    void RunDueFrame(HDC dc, FRAMETIMING& record);
    // The actor of a slot through the container's typed accessor, or null.
    CActor* ActorAt(int slot) const;
    CInputHub* InputHub() const;
    void SetKeyboardAcquired(WPARAM activation);
    void PollKeyboard(HWND hWnd);
    void WriteStatusLine(HDC dc);

    bool m_keyboardLost = false;  // the lost-keyboard failure has been reported
    bool m_inFrame = false;       // a frame is running (and may have a message box open)
};
