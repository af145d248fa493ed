// CFrameControl: the engine's frame procedure (component 273) and the base of most game-world
// classes. This is the minimal class the container and the exported class need; the frame
// procedure, pacing and the actor registry are completed with the frame controller.
#pragma once

#include <cstdint>

#include "EngineObject.h"

// The pacing record of the frame procedure.
struct FRAMETIMING {
    int32_t frameCounter;
    int32_t measuredTime;
    int32_t period;
    int32_t deficit;
    int32_t framesToSkip;
    bool catchingUp;
};

class CFrameControl : public CEngineObject {
  public:
    // The base constructor of the derived classes: no engine pointers, runs no frames.
    CFrameControl() = default;
    // Component 273, made with both engine pointers.
    CFrameControl(_ENGINE* engine, CEngineContainer* container);
    ~CFrameControl() override = default;

    // Window messages behind DV_GameProc and DV_GameProcMFC.
    LONG GameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool GameProcMFC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, HDC dc);
    void SetUpdateFrame(bool update);
    // Called by the container's destructor; does nothing.
    void StopFrames() {}

    // The actor registry.
    void CreateActor(uint8_t noObject, ACTORDESC* description);
    void SelectActor(int actor);
    int GetCurrentActorIndex() const;
    CEngineObject* GetCurrentActor() const;

  protected:
    bool m_update = false;
};
