/*
 * Draws into one block of pixels that is reached in two ways: Fill and the disabled look of Image
 * write through m_bits, while Text and plain image copies go through GDI on m_dc, into which the
 * same bitmap is selected. The constructor sets m_bits and the size only once both handles exist,
 * so a canvas that failed keeps a null m_bits and its drawing calls return early. Direct writes
 * are kept inside the canvas by Clip, and CopyTo hands over the finished picture.
 */
#include "BarCanvas.h"

#include <algorithm>
#include <vector>

namespace dvafx {
namespace {

// COLORREF (0x00BBGGRR) as a DIB section's pixel (0x00RRGGBB).
uint32_t Pixel(COLORREF colour) {
    // Red and blue change places: RGB(255, 0, 0) is 0x000000FF as a COLORREF and becomes
    // 0x00FF0000 here.
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Pixels darker than the face form an image's shape when it is drawn disabled.
bool IsDark(uint32_t pixel) {
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // The weights add up to 100, so the limit is scaled by 100 too. The face grey gives 192 * 100
    // = 19200 and is not dark; a grey of 191 gives 19100 and is.
    return red * 30 + green * 59 + blue * 11 < 192 * 100;
}

}  // namespace

BarCanvas::BarCanvas(int width, int height) {
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which At relies on when it computes y *
    // m_width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc = CreateCompatibleDC(nullptr);
    // m_bits stays null here, and the destructor frees whichever of the two handles was made.
    if (!m_bitmap || !m_dc) return;
    m_previous = SelectObject(m_dc, m_bitmap);
    m_bits = static_cast<uint32_t*>(bits);
    m_width = width;
    m_height = height;
    Fill(RECT{0, 0, width, height}, kFace);
}

BarCanvas::~BarCanvas() {
    // The bitmap must leave the context before it can be deleted, so the old one is selected back
    // first.
    if (m_dc && m_previous) SelectObject(m_dc, m_previous);
    if (m_dc) DeleteDC(m_dc);
    if (m_bitmap) DeleteObject(m_bitmap);
}

RECT BarCanvas::Clip(const RECT& rect) const {
    // A rectangle wholly outside comes back empty or inverted (left not below right), so callers
    // test for that before touching pixels.
    return RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                std::min<LONG>(rect.right, m_width), std::min<LONG>(rect.bottom, m_height)};
}

void BarCanvas::Fill(const RECT& rect, COLORREF colour) {
    if (!m_bits) return;
    const RECT area = Clip(rect);
    const uint32_t pixel = Pixel(colour);
    for (LONG y = area.top; y < area.bottom; ++y)
        if (area.left < area.right)
            std::fill(&At(area.left, y), &At(area.left, y) + (area.right - area.left), pixel);
}

void BarCanvas::Edge(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
    // The light lines stop one pixel short, leaving the top-right and bottom-left corners to
    // bottomRight. For a 10 by 10 frame at the origin the top line covers x 0 to 8 and the bottom
    // line x 0 to 9.
    Fill(RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    Fill(RECT{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    Fill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    Fill(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void BarCanvas::Text(int x, int y, const char* text, int length, COLORREF colour) {
    if (!m_dc || !m_bits || !text || length <= 0) return;
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, colour);
    TextOutA(m_dc, x, y, text, length);
}

void BarCanvas::Image(HBITMAP bitmap, int sourceX, int sourceY, int width, int height, int x, int y,
                      bool disabled) {
    if (!m_bits || !bitmap) return;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(source, bitmap);
    if (previous) BitBlt(m_dc, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
    if (previous) SelectObject(source, previous);
    DeleteDC(source);
    if (!disabled) return;
    // Disabled: the dark pixels' shape in grey over a white copy of it one pixel lower right.
    const RECT area = Clip(RECT{x, y, x + width, y + height});
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    // The shape is recorded before the area is filled with the face colour, which wipes the pixels
    // it is read from.
    std::vector<bool> shape(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            shape[static_cast<size_t>(row) * w + column] =
                IsDark(At(area.left + column, area.top + row));
    Fill(area, kFace);
    // The white copy is drawn in pass 0 so that the grey of pass 1 covers it where the two
    // overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column) {
                if (!shape[static_cast<size_t>(row) * w + column]) continue;
                const int px = area.left + column + (pass == 0 ? 1 : 0);
                const int py = area.top + row + (pass == 0 ? 1 : 0);
                // The shifted copy would run over the right and bottom edges by one pixel; that
                // part is dropped.
                if (px < area.right && py < area.bottom)
                    At(px, py) = Pixel(pass == 0 ? kHighlight : kShadow);
            }
}

void BarCanvas::CopyTo(HDC dc) const {
    if (m_bits) BitBlt(dc, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
}

}  // namespace dvafx
