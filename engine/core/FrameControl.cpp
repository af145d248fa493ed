#include "FrameControl.h"

CFrameControl::CFrameControl(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
}

// Until the frame procedure exists, messages run no frames and are reported as handled.
LONG CFrameControl::GameProc(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

bool CFrameControl::GameProcMFC(HWND, UINT, WPARAM, LPARAM, HDC) {
    return true;
}

void CFrameControl::SetUpdateFrame(bool update) {
    m_update = update;
}

void CFrameControl::CreateActor(uint8_t, ACTORDESC*) {}

void CFrameControl::SelectActor(int) {}

int CFrameControl::GetCurrentActorIndex() const {
    return 0;
}

CEngineObject* CFrameControl::GetCurrentActor() const {
    return nullptr;
}
