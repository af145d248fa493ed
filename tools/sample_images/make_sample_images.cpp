// Draws the sample host's pictures from code and writes them into a folder:
//   a.bmp        640 x 480, 24-bit: a night landscape on a black (colour-key) sky
//   벨마로.bmp   240 x 300, 24-bit: a portrait card on a black margin (faded in by the host)
//   et.jpg       340 x 480, JPEG: a ringed planet over a dusk sky (blended in at x = 300)
// Usage: make_sample_images <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Three draw functions each paint a Canvas in memory from back to front, and main hands each
// finished canvas to the BMP or JPEG writer. Later shapes simply overwrite earlier ones, so the
// order of the drawing calls is part of the picture. Shapes reach the pixels through Put or
// FillRect, which clip to the canvas, so they may run over its edges. Random restarts from the
// same seed in each function that uses it.
struct Rgb {
    uint8_t r, g, b;
};

// Blends from a at t = 0 to b at t = 1, rounding each channel. Clamping t lets callers overshoot,
// as the planet's shading does, without wrapping a channel around its 8 bits.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// A top-down RGB picture with the few shapes the samples need.
class Canvas {
  public:
    // The pixels start out as zeros, which is black; the night sky and the portrait's margin rely
    // on this and are never filled first.
    Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(width * height) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Unlike Put, this does not check its arguments; x and y must lie inside the picture.
    Rgb At(int x, int y) const { return m_pixels[y * m_width + x]; }

    // Without the test on x, a point just past the right edge would land at the start of the next
    // row: the 2 x 2 stars can reach x = 640 on a canvas 640 wide.
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_pixels[y * m_width + x] = c;
    }
    // x1 and y1 are exclusive. The rectangle is cut to the canvas first, and a width that comes
    // out negative counts as nothing to fill.
    void FillRect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            std::fill_n(&m_pixels[y * m_width + std::max(x0, 0)],
                        std::max(0, std::min(x1, m_width) - std::max(x0, 0)), c);
    }
    // The divisor is one less than the number of rows, so that the last row gets exactly the
    // bottom colour: over 480 rows, row 479 has t = 479 / 479. The range must therefore span at
    // least two rows.
    void VerticalGradient(int y0, int y1, Rgb top, Rgb bottom) {
        for (int y = y0; y < y1; ++y)
            FillRect(0, y, m_width, y + 1, Mix(top, bottom, double(y - y0) / (y1 - y0 - 1)));
    }
    // A pixel is filled when its centre lies inside the ellipse. The box scanned goes one further
    // at the far ends because int() cuts off fractions; the centre test drops the surplus. A
    // circle at 560 with radius 34 covers columns 526 to 593.
    void Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
        for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y)
            for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Put(x, y, c);
            }
    }
    void Circle(double cx, double cy, double r, Rgb c) { Ellipse(cx, cy, r, r, c); }
    // Even-odd scanline fill of a closed polygon.
    void Polygon(const std::vector<std::pair<double, double>>& points, Rgb c) {
        for (int y = 0; y < m_height; ++y) {
            // Sampling at the middle of the row keeps vertices with whole coordinates off the
            // scanline.
            const double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < points.size(); ++i) {
                const auto [ax, ay] = points[i];
                // The modulo joins the last point to the first, so callers don't repeat the
                // starting point.
                const auto [bx, by] = points[(i + 1) % points.size()];
                // An edge counts only when its ends lie on different sides of the scanline, which
                // skips horizontal edges and so avoids dividing by zero. For the cottage roof at y
                // = 313, sy is 313.5 and the two sloping edges cross at 412.5 and 457.5, which
                // fills columns 413 to 457.
                if ((ay <= sy) != (by <= sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
            }
            // Crossings are found in the order of the edges, but the pairs below must run from
            // left to right.
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                FillRect(int(std::lround(xs[i])), y, int(std::lround(xs[i + 1])), y + 1, c);
        }
    }

  private:
    int m_width, m_height;
    std::vector<Rgb> m_pixels;
};

// Deterministic pseudo-random numbers, so that the pictures are the same on every run.
class Random {
  public:
    uint32_t Next() {
        // Unsigned overflow wraps, giving arithmetic modulo 2^32. The low bits of such a generator
        // repeat after very few steps, so the shift drops eight of them before Below takes a
        // remainder.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // n must be positive. Every call advances the state, so adding or removing one changes all the
    // random choices after it.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint32_t m_state = 20261219u;
};

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit bottom-up Windows bitmap; rows padded to four bytes.
bool WriteBmp(const std::string& path, const Canvas& canvas) {
    // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes and gets 16, while 640
    // gives 1920 with no padding.
    const uint32_t stride = (canvas.Width() * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * canvas.Height();
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The fields are appended in file order, so their sizes must add up to the 54 bytes of headers
    // that this size and the pixel offset below count on.
    PutLe(out, 54 + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, canvas.Width(), 4);
    // A positive height declares the rows bottom-up, which is why the loop below starts at the
    // canvas's last row.
    PutLe(out, canvas.Height(), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);  // BI_RGB
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = canvas.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb c = canvas.At(x, y);
            // Bitmap pixels are stored blue first.
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(out.size() + stride - canvas.Width() * 3, 0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered data may only reach the disk then.
    return std::fclose(file) == 0 && written;
}

bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a libjpeg error, so such an error never comes back
    // as false.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = canvas.Width();
    info.image_height = canvas.Height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Has to follow the input colour space, from which it picks the stored one, and precede the
    // quality, which it would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(canvas.Width() * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb c = canvas.At(x, info.next_scanline);
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// Every colour below keeps at least one channel at 8 or more, so that no drawn pixel becomes
// the 16-bit colour key 0; only the untouched sky stays black.
Canvas DrawLandscape() {
    Canvas c(640, 480);
    Random random;
    for (int i = 0; i < 140; ++i) {
        // x is drawn before y, since one declarator is finished before the next begins.
        const int x = random.Below(640), y = random.Below(250);
        const Rgb star = random.Below(4) == 0 ? Rgb{255, 230, 160} : Rgb{210, 220, 255};
        c.Put(x, y, star);
        // About one star in five grows to 2 x 2 pixels.
        if (random.Below(5) == 0) {
            c.Put(x + 1, y, star);
            c.Put(x, y + 1, star);
            c.Put(x + 1, y + 1, star);
        }
    }
    // A crescent moon: a disc with a black disc taken out of it.
    c.Circle(560, 70, 34, {250, 240, 200});
    // Being the colour of the sky, this disc leaves a crescent on the lower left, and it also
    // blots out any stars it covers.
    c.Circle(574, 60, 30, {0, 0, 0});

    // Far range, near range, then rolling hills.
    c.Polygon({{0, 330},
               {70, 250},
               {130, 290},
               {210, 205},
               {300, 285},
               {370, 225},
               {450, 295},
               {530, 215},
               {600, 270},
               {640, 240},
               {640, 480},
               {0, 480}},
              {58, 52, 96});
    c.Polygon({{210, 205}, {232, 226}, {218, 222}, {205, 232}, {192, 222}},
              {220, 225, 240});  // snow cap
    c.Polygon({{530, 215}, {551, 235}, {536, 231}, {522, 240}, {511, 232}}, {220, 225, 240});
    c.Polygon({{0, 360},
               {90, 310},
               {180, 345},
               {280, 300},
               {390, 350},
               {500, 315},
               {640, 350},
               {640, 480},
               {0, 480}},
              {34, 70, 60});
    // Dividing by 99 makes row 479, the last, reach the darker green exactly.
    for (int y = 380; y < 480; ++y)
        c.FillRect(0, y, 640, y + 1, Mix({40, 110, 60}, {20, 60, 30}, (y - 380) / 99.0));

    // A cottage with a lit window, and a row of pines.
    c.FillRect(400, 330, 470, 385, {120, 80, 50});
    c.Polygon({{390, 332}, {435, 295}, {480, 332}}, {150, 40, 40});
    c.FillRect(418, 345, 436, 363, {255, 210, 90});
    c.FillRect(446, 355, 460, 385, {70, 45, 30});
    c.FillRect(455, 300, 465, 318, {90, 90, 90});  // chimney
    for (int i = 0; i < 7; ++i) {
        // The offsets break up the even spacing: the pines stand at x = 40, 98, 136, 194 and so
        // on, with bases cycling through 420, 432 and 444.
        const double x = 40 + i * 48 + (i % 2) * 10, base = 420 + (i % 3) * 12;
        c.FillRect(int(x) - 3, int(base), int(x) + 3, int(base) + 14, {80, 50, 30});
        for (int tier = 0; tier < 3; ++tier) {
            // Each tier is 30 high but starts only 18 above the one before, so neighbours overlap
            // by 12 rows. Going up, the half width shrinks from 26 to 20 to 14 and the green
            // brightens.
            const double w = 26 - tier * 6, top = base - 30 - tier * 18;
            c.Polygon({{x - w, top + 30}, {x, top}, {x + w, top + 30}},
                      {20, static_cast<uint8_t>(90 + tier * 12), 45});
        }
    }
    // A path from the cottage door down to the bottom edge.
    c.Polygon({{446, 385}, {460, 385}, {520, 480}, {470, 480}}, {150, 130, 90});
    return c;
}

Canvas DrawPortrait() {
    Canvas c(240, 300);  // black margin around the card: the colour key
    const int left = 14, top = 14, right = 226, bottom = 286;
    // Fills only the inside of the 6-pixel frame, though the blend is measured over the whole
    // card.
    for (int y = top + 6; y < bottom - 6; ++y)
        c.FillRect(left + 6, y, right - 6, y + 1,
                   Mix({40, 60, 140}, {120, 70, 150}, double(y - top) / (bottom - top)));
    const double cx = (left + right) / 2.0;
    // Centred at 262 with a vertical radius of 70, the cloak runs past the card's bottom at 286
    // and off the canvas.
    c.Ellipse(cx, 262, 92, 70, {60, 40, 90});                                 // cloak
    c.Polygon({{cx - 30, 196}, {cx + 30, 196}, {cx, 250}}, {230, 230, 240});  // collar
    c.FillRect(int(cx) - 14, 170, int(cx) + 14, 205, {235, 190, 150});        // neck
    c.Ellipse(cx, 120, 62, 66, {130, 40, 30});                                // hair
    // Smaller than the hair and painted over it, so that a rim of hair remains; the fringe has to
    // come after the face.
    c.Ellipse(cx, 132, 46, 56, {240, 198, 160});                              // face
    c.Polygon({{cx - 50, 110}, {cx - 20, 68}, {cx + 40, 72}, {cx + 54, 112}, {cx + 10, 88}},
              {150, 50, 36});  // fringe
    // Mirrors the features about cx = 120, with the eyes at 102 and 138.
    for (int side : {-1, 1}) {
        c.Ellipse(cx + side * 18, 130, 9, 6, {255, 255, 255});
        c.Circle(cx + side * 18, 130, 4, {40, 90, 60});
        c.FillRect(int(cx + side * 18) - 10, 116, int(cx + side * 18) + 10, 119, {110, 40, 30});
        c.Circle(cx + side * 30, 152, 7, {245, 170, 160});  // cheeks
    }
    c.Polygon({{cx - 3, 134}, {cx + 3, 134}, {cx + 5, 150}, {cx - 5, 150}}, {225, 175, 140});
    c.Ellipse(cx, 164, 13, 5, {190, 70, 80});  // mouth
    c.Circle(cx, 236, 9, {200, 160, 60});      // brooch
    c.Circle(cx, 236, 5, {60, 180, 120});
    // The frame last, over the cloak's lower edge, and the black margin below it again.
    const Rgb gold{200, 160, 60};
    c.FillRect(left, top, right, top + 6, gold);
    c.FillRect(left, bottom - 6, right, bottom, gold);
    c.FillRect(left, top, left + 6, bottom, gold);
    c.FillRect(right - 6, top, right, bottom, gold);
    // Without this the cloak would stay visible in the margin, which has to be black to count as
    // colour key.
    c.FillRect(0, bottom, c.Width(), c.Height(), {0, 0, 0});
    return c;
}

Canvas DrawPlanet() {
    Canvas c(340, 480);
    c.VerticalGradient(0, 480, {20, 30, 90}, {250, 150, 80});
    Random random;
    for (int i = 0; i < 60; ++i) c.Put(random.Below(340), random.Below(200), {240, 240, 255});
    const double px = 170, py = 200, pr = 90;
    // Paints half of a flat ring: the lower half when front is true, otherwise the upper.
    auto ring = [&](bool front) {
        for (int y = int(py - 60); y < int(py + 60); ++y)
            for (int x = 0; x < 340; ++x) {
                const double dx = (x + 0.5 - px) / 150, dy = (y + 0.5 - py) / 34;
                const double d = dx * dx + dy * dy;
                // d is a squared distance, so 0.55 puts the inner edge at about 0.74 of the outer
                // one. That is 111 pixels to the side, clear of the planet's radius of 90.
                if (d < 0.55 || d > 1.0 || (y + 0.5 < py) == front) continue;
                c.Put(x, y, Mix({230, 200, 150}, {170, 130, 90}, (d - 0.55) / 0.45));
            }
    };
    // The far half goes first so that the planet hides its middle; the near half, drawn after the
    // planet, crosses in front.
    ring(false);
    for (int y = int(py - pr); y <= int(py + pr); ++y)
        for (int x = int(px - pr); x <= int(px + pr); ++x) {
            const double dx = (x + 0.5 - px) / pr, dy = (y + 0.5 - py) / pr;
            if (dx * dx + dy * dy > 1.0) continue;
            // Brightness falls from the upper left to the lower right. With the 0.2 added below,
            // the blend is full once dx + dy is under about -0.46 and drops to about 0.39 at the
            // opposite rim.
            const double light = std::clamp(0.35 - 0.65 * (dx + dy) * 0.5 + 0.3, 0.15, 1.0);
            // dy + 1 runs from 0 to 2, which cuts the disc into 14 stripes of alternating colour,
            // each about 13 pixels high.
            const Rgb band = (int((dy + 1) * 7) % 2) ? Rgb{200, 120, 70} : Rgb{230, 170, 100};
            c.Put(x, y, Mix({12, 10, 30}, band, light + 0.2));
        }
    ring(true);
    // Distant hills along the bottom, darker than the sky.
    c.Polygon({{0, 420}, {80, 380}, {170, 410}, {260, 370}, {340, 400}, {340, 480}, {0, 480}},
              {70, 40, 70});
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The && chain stops at the first failure, so later pictures are then neither drawn nor
    // written. The folder is not created here.
    const bool ok = WriteBmp(folder + "/a.bmp", DrawLandscape()) &&
                    WriteBmp(folder + "/벨마로.bmp", DrawPortrait()) &&
                    WriteJpeg(folder + "/et.jpg", DrawPlanet(), 90);
    if (!ok) {
        std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
