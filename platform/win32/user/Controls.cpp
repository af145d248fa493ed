// The native controls of windows (DvSetWindowControls): kept on the window's record, where the
// display back end reads them when it is told they changed.
#include <windows.h>

#include <dravik_controls.h>

#include <vector>

#include "backend/Backend.h"
#include "win32/user/WindowTable.h"

namespace {

// More controls than any bar holds are a caller's mistake, not a description.
constexpr int kLargestCount = 256;

}  // namespace

extern "C" BOOL WINAPI DvSetWindowControls(HWND window, const DvControl* controls, int count) {
    dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (count < 0 || count > kLargestCount || (count > 0 && !controls)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<dvplatform::ControlInfo> described;
    described.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const DvControl& control = controls[i];
        if (control.kind != DV_CONTROL_BUTTON && control.kind != DV_CONTROL_PANE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        dvplatform::ControlInfo info;
        info.kind = control.kind == DV_CONTROL_BUTTON ? dvplatform::ControlInfo::Kind::kButton
                                                      : dvplatform::ControlInfo::Kind::kPane;
        info.id = control.id;
        info.rect = control.rect;
        info.image = control.image;
        info.text = control.text ? control.text : "";
        info.enabled = (control.state & DV_CONTROL_DISABLED) == 0;
        info.checked = (control.state & DV_CONTROL_CHECKED) != 0;
        described.push_back(std::move(info));
    }
    // A bar describes itself on every paint: only a real change reaches the display.
    if (described == record->controls) return TRUE;
    record->controls = std::move(described);
    dvplatform::CurrentBackend().ControlsChanged(*record);
    return TRUE;
}
