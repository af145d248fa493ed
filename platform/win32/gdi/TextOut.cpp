// TextOutA: text drawn with the DC's text state into the pixels the DC resolves to.
#include <windows.h>

#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Text.h"

namespace dvplatform {
namespace {

// Picks the renderer's layout for the target's depth. Other depths, such as 8 bits, give false and
// leave the layout unset, so TextOutA fails before it draws.
bool LayoutOf(const DcTarget& target, PixelLayout* layout) {
    switch (target.bitsPerPixel) {
        case 32:
            *layout = PixelLayout::Xrgb32;
            return true;
        case 24:
            *layout = PixelLayout::Bgr24;
            return true;
        // Depth alone does not tell the two 16-bit formats apart, so the target's flag decides.
        case 16:
            *layout = target.rgb565 ? PixelLayout::Rgb565 : PixelLayout::Rgb555;
            return true;
        default:
            return false;
    }
}

}  // namespace
}  // namespace dvplatform

using namespace dvplatform;

extern "C" BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    const DeviceContext* const record = FindDc(dc);
    DcTarget target;
    PixelLayout layout;
    // The order matters: ResolveDc fills the target that LayoutOf then reads.
    if (!record || !ResolveDc(dc, &target) || !LayoutOf(target, &layout)) return FALSE;
    const PixelStore store{target.top, target.width, target.height, target.stride, layout};
    const TextState state{record->state.textColor, record->state.bkColor, record->state.bkMode};
    // Empty text or text wholly outside the target counts as success, so the DC is still noted as
    // drawn.
    if (!RenderText(store, x, y, text, length, state)) return FALSE;
    NoteDcDrawn(dc, nullptr);
    return TRUE;
}
