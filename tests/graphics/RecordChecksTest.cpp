// What the blitters check of a record before they write: that its size times its bytes per
// pixel, counted without overflow, fits its byte size, and that a top-down destination's last
// row, pitch x (height - 1) pixels in, ends inside that memory.
#include <climits>
#include <functional>
#include <memory>

#include "EffectTables.h"
#include "SoftSpriteTable.h"
#include "SurfaceFixture.h"

namespace {

constexpr uint16_t kOpaque = 0x1111;

// A 4 x 3 destination drawn top-down with the pitch of each case, over `pixels` pixels of
// memory; the drawers' 2 x 2 sprite, all kOpaque, goes at (2, 1), over its last two rows.
struct PitchedBlit {
    PitchedBlit() {
        surfaces.rowOrder = kRowsTopDown;  // every record drawn here runs from the top
        std::vector<uint16_t> pixels(4, kOpaque);
        table.AddSprite(2, 2, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1);
        sprite = surfaces.Add(2, 2);
        surfaces.Fill16(sprite, kOpaque);
    }
    SURFACEINFO* Destination(int pixels) {
        SURFACEINFO* const d = surfaces.GetSurfaceRecord(surfaces.Add(pixels, 1));
        d->width = 4;
        d->height = 3;
        return d;
    }

    static _ENGINE OneSprite() {
        _ENGINE engine{};
        engine.bitsPerPixel = 16;
        engine.maxSprites = 1;
        return engine;
    }

    TestSurfaces surfaces;
    _ENGINE sprites = OneSprite();
    CSoftSpriteTable table{&sprites};
    int sprite = 0;
    const EFFECTTABLES* tables = Tables();

  private:
    static const EFFECTTABLES* Tables() {  // built once for every case
        static const std::unique_ptr<EFFECTTABLES> built = [] {
            auto tables = std::make_unique<EFFECTTABLES>();
            CSurfaceBase::BuildEffectTables(tables.get(), 0);
            return tables;
        }();
        return built.get();
    }
};

using Blit = std::function<void(PitchedBlit&, SURFACEINFO*, LONG pitch)>;

TEST(TopDownPitch, RowsMustEndInsideTheRecordsMemory) {
    const struct {
        const char* name;
        Blit draw;
    } blits[] = {
        {"effect", [](PitchedBlit& t, SURFACEINFO* d,
                      LONG p) { t.surfaces.DrawEffect(2, 1, t.tables, d, t.sprite, 0, p, 3); }},
        {"effect enlarged",
         [](PitchedBlit& t, SURFACEINFO* d, LONG p) {
             t.surfaces.DrawEffectZoomIn(2, 1, t.tables, d, t.sprite, 0, 1.0f, p, 3);
         }},
        {"zoom in",
         [](PitchedBlit& t, SURFACEINFO* d, LONG p) {
             t.surfaces.DrawZoomIn(BLITRECT{2, 1, 2, 2}, nullptr, t.sprite, d, 1.0f, p);
         }},
        {"zoom out",
         [](PitchedBlit& t, SURFACEINFO* d, LONG p) {
             t.surfaces.DrawZoomOut(BLITRECT{2, 1, 2, 2}, t.sprite, d, 1, p);
         }},
        {"run-length keyed",
         [](PitchedBlit& t, SURFACEINFO* d, LONG p) { t.table.DrawRleSprite(2, 1, d, 0, p); }},
        {"run-length opaque", [](PitchedBlit& t, SURFACEINFO* d,
                                 LONG p) { t.table.DrawRleSpriteOpaque(2, 1, d, 0, p); }},
    };
    const struct {
        int pixels;  // of memory under the record
        LONG pitch;
        bool draws;
    } cases[] = {
        {12, 4, true},   // rows packed: 4 x 3 pixels
        {12, 5, false},  // the last row would end at pixel 14
        {12, 8, false},  // ... at pixel 20
        {20, 8, true},   // exactly enough
        {19, 8, false},  // one pixel short
        {12, 3, false},  // a pitch below the width
        {64, 1 << 30, false},
    };
    for (const auto& blit : blits) {
        for (const auto& c : cases) {
            PitchedBlit t;
            SURFACEINFO* const d = t.Destination(c.pixels);
            blit.draw(t, d, c.pitch);
            const auto* const pixels = reinterpret_cast<const uint16_t*>(d->pixels);
            // Picture row 2, column 3: the sprite's bottom-right pixel.
            const int64_t last = c.draws ? 2 * int64_t{c.pitch} + 3 : 0;
            EXPECT_EQ(pixels[last], c.draws ? kOpaque : 0)
                << blit.name << ": " << c.pixels << " pixels, pitch " << c.pitch;
            for (int i = 0; i < c.pixels && !c.draws; ++i)
                ASSERT_EQ(pixels[i], 0) << blit.name << ": pitch " << c.pitch << " at " << i;
            ASSERT_TRUE(t.surfaces.GuardsIntact()) << blit.name << ": pitch " << c.pitch;
        }
    }
}

// A record of 1 x 1 pixels at 3 bytes claiming INT_MAX x INT_MAX: the product wraps in 64
// bits, and a blitter that trusted it would write far outside the three bytes.
TEST(RecordSizes, AProductThatOverflowsHoldsNoPixels) {
    const uint8_t white[3] = {255, 255, 255};
    const struct {
        const char* name;
        std::function<void(TestSurfaces&, int huge, int small)> draw;
    } blits[] = {
        {"line",
         [&](TestSurfaces& t, int huge, int) {
             t.DrawLine({0, 0, 8, 8}, white, huge);
         }},
        {"box",
         [](TestSurfaces& t, int huge, int) {
             t.DrawBox(huge, {0, 0, 8, 8}, 255, 255, 255, 2, 0);
         }},
        {"thick line",
         [&](TestSurfaces& t, int huge, int) {
             t.DrawThickLine({0, 0, 9, 0}, white, 2, huge, nullptr, 0, 0, 0);
         }},
        {"circle", [](TestSurfaces& t, int huge, int) { t.DrawCircle(4, 4, 3, 0xFFFFFF, huge); }},
        {"zoom in onto it",
         [](TestSurfaces& t, int huge, int small) {
             EXPECT_FALSE(t.DrawZoomIn(BLITRECT{0, 0, 1, 1}, nullptr, small,
                                       t.GetSurfaceRecord(huge), 4.0f, 0));
         }},
        {"zoom in from it",
         [](TestSurfaces& t, int huge, int small) {
             EXPECT_FALSE(t.DrawZoomIn(BLITRECT{0, 0, 4, 4}, nullptr, huge,
                                       t.GetSurfaceRecord(small), 1.0f, 0));
         }},
        {"zoom out onto it",
         [](TestSurfaces& t, int huge, int small) {
             EXPECT_FALSE(
                 t.DrawZoomOut(BLITRECT{0, 0, 1, 1}, small, t.GetSurfaceRecord(huge), 1, 0));
         }},
        {"shrink",
         [](TestSurfaces& t, int huge, int) { t.ShrinkSurface24(t.GetSurfaceRecord(huge), 2); }},
        {"copy into it",
         [](TestSurfaces& t, int huge, int small) {
             EXPECT_FALSE(
                 t.CopyRect24(BLITRECT{0, 0, 4, 4}, t.GetSurfaceRecord(small)->pixels, 1, 1, huge));
         }},
    };
    for (const auto& blit : blits) {
        TestSurfaces t(24);
        const int huge = t.Add(1, 1);
        const int small = t.Add(1, 1);
        t.Set24(small, 0, 0, 0x123456);
        SURFACEINFO* const record = t.GetSurfaceRecord(huge);
        record->width = record->height = INT_MAX;
        blit.draw(t, huge, small);
        record->width = record->height = 1;
        EXPECT_EQ(t.Get24(huge, 0, 0), 0u) << blit.name;
        EXPECT_TRUE(t.GuardsIntact()) << blit.name;
    }
}

}  // namespace
