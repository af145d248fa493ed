// TextOutA: text drawn with the DC's text state into the pixels the DC resolves to.
#include <windows.h>

#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Text.h"

namespace {

bool LayoutOf(const dvplatform::DcTarget& target, DvPixelLayout* layout) {
    switch (target.bitsPerPixel) {
        case 32:
            *layout = DvPixelLayout::Xrgb32;
            return true;
        case 24:
            *layout = DvPixelLayout::Bgr24;
            return true;
        case 16:
            *layout = target.rgb565 ? DvPixelLayout::Rgb565 : DvPixelLayout::Rgb555;
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    const dvplatform::DeviceContext* const record = dvplatform::FindDc(dc);
    dvplatform::DcTarget target;
    DvPixelLayout layout;
    if (!record || !dvplatform::ResolveDc(dc, &target) || !LayoutOf(target, &layout)) return FALSE;
    const DvPixelStore store{target.top, target.width, target.height, target.stride, layout};
    const DvTextState state{record->state.textColor, record->state.bkColor, record->state.bkMode};
    if (!DvDrawText(store, x, y, text, length, state)) return FALSE;
    dvplatform::NoteDcDrawn(dc, nullptr);
    return TRUE;
}
