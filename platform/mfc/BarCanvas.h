// Drawing of the control bars: a bar paints itself into a canvas of its size (a 32-bit DIB
// section in a memory DC) and copies it to its window in one piece.
#pragma once

#include <windows.h>

#include <cstdint>

namespace dvafx {

// The colours of bars.
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);

class BarCanvas {
  public:
    // A canvas of the size, filled with the face colour; empty (nothing drawn) when it cannot
    // be made.
    BarCanvas(int width, int height);
    ~BarCanvas();
    BarCanvas(const BarCanvas&) = delete;
    BarCanvas& operator=(const BarCanvas&) = delete;

    void Fill(const RECT& rect, COLORREF colour);
    // A one-pixel frame: raised with a light top-left, sunken with a dark one.
    void Edge(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // Text in the system font without a background, its cell's top-left corner at (x, y).
    void Text(int x, int y, const char* text, int length, COLORREF colour);
    // A part of a bitmap; disabled, as an embossed grey shape of its dark pixels.
    void Image(HBITMAP bitmap, int sourceX, int sourceY, int width, int height, int x, int y,
               bool disabled);
    void CopyTo(HDC dc) const;

  private:
    uint32_t& At(int x, int y) { return m_bits[static_cast<size_t>(y) * m_width + x]; }
    // The part of a rectangle inside the canvas.
    RECT Clip(const RECT& rect) const;

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace dvafx
