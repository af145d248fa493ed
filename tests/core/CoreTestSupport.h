// Helpers of the engine-core tests: an engine core whose creation ran as far as it could, and
// the platform's message-box log and windows seen through the test hooks.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "EngineContainer.h"
#include "EngineObject.h"
#include "HostRecord.h"
#include "PlatformObjects.h"

namespace fixtures {

struct MessageBoxEntry {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// The message boxes shown since the last ClearMessageBoxes.
std::vector<MessageBoxEntry> MessageBoxes();
void ClearMessageBoxes();

// A record whose creation stops at back surface 0: the back-surface limit is 0.
inline _ENGINE StoppingRecord() {
    _ENGINE engine = HostRecord();
    engine.maxSurfaces = 0;
    return engine;
}

// An engine core after CreateEngine: it holds its record and its container, whatever the
// creation returned.
struct EngineCore {
    CEngineObject core;
    bool created = false;

    explicit EngineCore(const _ENGINE* engine = nullptr, HWND hWnd = nullptr) {
        created = core.CreateEngine(engine, hWnd);
    }
    ~EngineCore() { core.DestroyEngine(); }
    _ENGINE& record() { return *core.GetEngine(); }
    CEngineObject*& entry(int index) { return core.GetComponents()->components[index]; }
    // Replaces the entry's component (the container owns and deletes the new one).
    void Put(int index, CEngineObject* component) {
        delete entry(index);
        entry(index) = component;
    }
};

}  // namespace fixtures
