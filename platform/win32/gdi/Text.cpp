#include "win32/gdi/Text.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

namespace dvplatform {
namespace {

// The system font: a monospaced face with Hangul glyphs (fonts-nanum), at a fixed pixel size
// so that the result does not depend on a screen resolution.
constexpr const char* kSystemFontFamily = "NanumGothicCoding,DejaVu Sans Mono,monospace";
constexpr int kSystemFontPixels = 16;

// One Pango context and layout for the process, on a font map of its own, with fixed font
// options (no anti-aliasing, full hinting, whole-pixel metrics).
class CTextEngine {
  public:
    CTextEngine() {
        m_fontMap = pango_cairo_font_map_new();
        m_context = pango_font_map_create_context(m_fontMap);
        cairo_font_options_t* const options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(m_context, 96.0);
        pango_context_set_language(m_context, pango_language_from_string("ko"));
        PangoFontDescription* const font = pango_font_description_from_string(kSystemFontFamily);
        pango_font_description_set_absolute_size(font, kSystemFontPixels * PANGO_SCALE);
        pango_context_set_font_description(m_context, font);
        pango_font_description_free(font);
        m_layout = pango_layout_new(m_context);
    }
    ~CTextEngine() {
        ForgetKept();
        g_object_unref(m_layout);
        g_object_unref(m_context);
        g_object_unref(m_fontMap);
    }
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    std::mutex& Lock() { return m_lock; }

    // Lays the text out and gives its cell box. Bytes that are not UTF-8 are replaced; the text
    // ends at its first zero byte.
    SIZE SetText(const std::string& text) {
        pango_layout_set_text(m_layout, text.c_str(), -1);
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
        return SIZE{logical.width, logical.height};
    }

    // Renders the laid-out text as a 0/255 coverage mask of the part of its cell box that
    // starts at (left, top) of the box and is width x height large.
    cairo_surface_t* RenderMask(const int left, const int top, const int width, const int height) {
        cairo_surface_t* const mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* const cr = cairo_create(mask);
        cairo_translate(cr, -left, -top);
        pango_cairo_update_context(cr, m_context);
        pango_layout_context_changed(m_layout);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        pango_cairo_show_layout(cr, m_layout);
        cairo_destroy(cr);
        cairo_surface_flush(mask);
        return mask;
    }

    // The mask of the whole cell box of a line, kept for the next call: a status line that is
    // the same every frame is laid out and rendered once. Null when the box is too large to
    // keep (the caller then renders the visible part alone).
    cairo_surface_t* WholeMask(const std::string& text, SIZE* box) {
        if (m_keptMask && text == m_keptText) {
            *box = m_keptBox;
            return m_keptMask;
        }
        *box = SetText(text);
        if (int64_t{box->cx} * box->cy > kKeptPixels || box->cx <= 0 || box->cy <= 0)
            return nullptr;
        cairo_surface_t* const mask = RenderMask(0, 0, box->cx, box->cy);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            return nullptr;
        }
        ForgetKept();
        m_keptText = text;
        m_keptBox = *box;
        m_keptMask = mask;
        return mask;
    }

  private:
    static constexpr int64_t kKeptPixels = int64_t{1} << 16;

    void ForgetKept() {
        if (m_keptMask) cairo_surface_destroy(m_keptMask);
        m_keptMask = nullptr;
        m_keptText.clear();
    }

    std::string m_keptText;
    SIZE m_keptBox{0, 0};
    cairo_surface_t* m_keptMask = nullptr;
    std::mutex m_lock;
    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;
};

// The text as UTF-8, with bytes that are not UTF-8 replaced.
std::string ValidText(const char* text, const int length) {
    gchar* const valid = g_utf8_make_valid(text, length);
    std::string result(valid);
    g_free(valid);
    return result;
}

CTextEngine& TextEngine() {
    static CTextEngine engine;
    return engine;
}

template <typename Pixel>
struct Packed {
    Pixel text;
    Pixel back;
};

uint32_t PackXrgb(const COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}
uint16_t Pack565(const COLORREF c) {
    return static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) |
                                 (GetBValue(c) >> 3));
}
uint16_t Pack555(const COLORREF c) {
    return static_cast<uint16_t>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) |
                                 (GetBValue(c) >> 3));
}

// One row span of the clipped box: background first when opaque, then the text's pixels.
template <typename Pixel>
void DrawRows(uint8_t* firstRow, const ptrdiff_t pitch, const uint8_t* mask, const int maskStride,
              const int width, const int height, const Packed<Pixel> colours, const bool opaque) {
    for (int row = 0; row < height; ++row) {
        Pixel* const out = reinterpret_cast<Pixel*>(firstRow + row * pitch);
        const uint8_t* const coverage = mask + ptrdiff_t{row} * maskStride;
        if (opaque) std::fill_n(out, width, colours.back);
        for (int column = 0; column < width; ++column)
            if (coverage[column] >= 0x80) out[column] = colours.text;
    }
}

// 24-bit rows have no native pixel type: bytes are written in blue, green, red order.
void DrawRows24(uint8_t* firstRow, const ptrdiff_t pitch, const uint8_t* mask, const int maskStride,
                const int width, const int height, const COLORREF text, const COLORREF back,
                const bool opaque) {
    const uint8_t textBytes[3] = {GetBValue(text), GetGValue(text), GetRValue(text)};
    const uint8_t backBytes[3] = {GetBValue(back), GetGValue(back), GetRValue(back)};
    for (int row = 0; row < height; ++row) {
        uint8_t* const out = firstRow + row * pitch;
        const uint8_t* const coverage = mask + ptrdiff_t{row} * maskStride;
        for (int column = 0; column < width; ++column) {
            const uint8_t* const colour =
                coverage[column] >= 0x80 ? textBytes : (opaque ? backBytes : nullptr);
            if (colour) std::copy_n(colour, 3, out + ptrdiff_t{column} * 3);
        }
    }
}

int BytesPerPixel(const PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Xrgb32:
            return 4;
        case PixelLayout::Bgr24:
            return 3;
        case PixelLayout::Rgb565:
        case PixelLayout::Rgb555:
            return 2;
    }
    return 0;
}

}  // namespace

SIZE MeasureText(const char* text, const int length) {
    if (!text || length <= 0) return SIZE{0, 0};
    CTextEngine& engine = TextEngine();
    const std::lock_guard<std::mutex> hold(engine.Lock());
    SIZE box{0, 0};
    engine.WholeMask(ValidText(text, length), &box);
    return box;
}

bool RenderText(const PixelStore& store, const int x, const int y, const char* text,
                const int length, const TextState& state) {
    if (!store.top || store.width <= 0 || store.height <= 0 || length < 0) return false;
    if (length > 0 && !text) return false;
    if (length == 0) return true;

    CTextEngine& engine = TextEngine();
    const std::lock_guard<std::mutex> hold(engine.Lock());
    SIZE box{0, 0};
    cairo_surface_t* const whole = engine.WholeMask(ValidText(text, length), &box);

    // The cell box clipped to the store, in 64 bits since x and y may be anywhere.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + box.cx, store.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + box.cy, store.height);
    if (left >= right || top >= bottom) return true;
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    const int maskLeft = static_cast<int>(left - x);
    const int maskTop = static_cast<int>(top - y);

    // A line too large to keep is rendered for its visible part alone.
    cairo_surface_t* const part =
        whole ? nullptr : engine.RenderMask(maskLeft, maskTop, width, height);
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(
        part, cairo_surface_destroy);
    cairo_surface_t* const mask = whole ? whole : part;
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return false;
    const int stride = cairo_image_surface_get_stride(mask);
    const uint8_t* const coverage = cairo_image_surface_get_data(mask) +
                                    (whole ? ptrdiff_t{maskTop} * stride + maskLeft : ptrdiff_t{0});
    uint8_t* const firstRow = store.top + top * store.pitch + left * BytesPerPixel(store.layout);
    const bool opaque = state.backMode == OPAQUE;
    switch (store.layout) {
        case PixelLayout::Xrgb32:
            DrawRows<uint32_t>(firstRow, store.pitch, coverage, stride, width, height,
                               {PackXrgb(state.textColor), PackXrgb(state.backColor)}, opaque);
            break;
        case PixelLayout::Bgr24:
            DrawRows24(firstRow, store.pitch, coverage, stride, width, height, state.textColor,
                       state.backColor, opaque);
            break;
        case PixelLayout::Rgb565:
            DrawRows<uint16_t>(firstRow, store.pitch, coverage, stride, width, height,
                               {Pack565(state.textColor), Pack565(state.backColor)}, opaque);
            break;
        case PixelLayout::Rgb555:
            DrawRows<uint16_t>(firstRow, store.pitch, coverage, stride, width, height,
                               {Pack555(state.textColor), Pack555(state.backColor)}, opaque);
            break;
    }
    return true;
}

}  // namespace dvplatform
