// Run-length sprites: the stream format on the documented rows, and every draw position
// against a pixel-by-pixel model, with guard pixels around the destination.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "EffectTables.h"

#include "RleSprite.h"

namespace {

constexpr uint16_t K = 0x0000;  // colour key of these tests
constexpr uint16_t kGuard = 0xBEEF;
constexpr uint16_t kBackground = 0x1111;
constexpr int kGuardPixels = 32;

std::vector<uint16_t> EncodeRows(int width, const std::vector<uint16_t>& pixels, int32_t key) {
    CRleSprite sprite;
    EXPECT_TRUE(sprite.Encode(width, static_cast<int>(pixels.size()) / width, pixels.data(), key));
    return {sprite.GetStream(), sprite.GetStream() + sprite.GetStreamLength()};
}

TEST(RleEncode, DocumentedRows) {
    const uint16_t a = 0xA, b = 0xB, c = 0xC, d = 0xD, e = 0xE, f = 0xF;
    struct Case {
        std::vector<uint16_t> row, record;
    };
    const Case cases[] = {
        {{K, K, a, b, K, c}, {3, 2, 2, a, b, 1, 1, c}},
        {{a, b, K, K, K, K}, {2, 0, 2, a, b}},
        {{K, a, b, c, d, e}, {2, 1, 5, a, b, c, d, e}},
        {{a, b, c, d, e, f}, {1, a, b, c, d, e, f}},
        {{K, K, K, K, K, K}, {0}},
        {{a, K, b, K, c, K}, {4, 0, 1, a, 1, 1, b, 1, 1, c}},
    };
    std::vector<uint16_t> all, expected;
    for (const Case& row : cases) {
        EXPECT_EQ(EncodeRows(6, row.row, K), row.record);
        all.insert(all.end(), row.row.begin(), row.row.end());
        expected.insert(expected.end(), row.record.begin(), row.record.end());
    }
    // The rows of one sprite follow one another in buffer order.
    EXPECT_EQ(EncodeRows(6, all, K), expected);
}

TEST(RleEncode, WholeSpritesOfOneKind) {
    EXPECT_EQ(EncodeRows(4, std::vector<uint16_t>(12, K), K), std::vector<uint16_t>(3, 0));
    EXPECT_EQ(EncodeRows(2, {5, 6, 7, 8}, K), (std::vector<uint16_t>{1, 5, 6, 1, 7, 8}));
    // One pixel wide: an opaque pixel is 1, p; a key pixel is 0.
    EXPECT_EQ(EncodeRows(1, {9, K, 3}, K), (std::vector<uint16_t>{1, 9, 0, 1, 3}));
    // Only the key's low 16 bits count.
    EXPECT_EQ(EncodeRows(2, {0x1234, 7}, 0x7FFF1234), (std::vector<uint16_t>{2, 1, 1, 7}));
}

TEST(RleEncode, RefusesWhatCannotBeEncoded) {
    CRleSprite sprite;
    const std::vector<uint16_t> pixels(CRleSprite::kMaxWidth + 1, 1);
    EXPECT_FALSE(sprite.Encode(CRleSprite::kMaxWidth + 1, 1, pixels.data(), K));
    EXPECT_EQ(sprite.GetStream(), nullptr);
    EXPECT_FALSE(sprite.Encode(-1, 2, pixels.data(), K));
    EXPECT_FALSE(sprite.Encode(2, 2, nullptr, K));
    EXPECT_TRUE(sprite.Encode(CRleSprite::kMaxWidth, 1, pixels.data(), K));
    EXPECT_EQ(sprite.GetStreamLength(), CRleSprite::kMaxWidth + 1);
    // A sprite of no rows has an empty stream and draws nothing.
    EXPECT_TRUE(sprite.Encode(3, 0, pixels.data(), K));
    std::vector<uint16_t> destination(4, kBackground);
    const SIZE size{2, 2};
    sprite.DrawKeyed(0, 0, destination.data(), &size, 0, 0);
    EXPECT_EQ(destination, std::vector<uint16_t>(4, kBackground));
}

// A destination of W x H pixels, rows bottom row first, with guards before and after.
struct Destination {
    int W, H;
    std::vector<uint16_t> store;
    Destination(int w, int h) : W(w), H(h), store(w * h + 2 * kGuardPixels, kGuard) {
        std::fill_n(pixels(), W * H, kBackground);
    }
    uint16_t* pixels() { return store.data() + kGuardPixels; }
    // Picture position (x, y from the top) in bottom-up storage.
    uint16_t& at(int x, int y) { return pixels()[(H - 1 - y) * W + x]; }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuardPixels; ++i)
            if (store[i] != kGuard || store[store.size() - 1 - i] != kGuard) return false;
        return true;
    }
};

// The sprite: w x h, stored bottom row first like the records, with key pixels scattered so
// every row has skips before, between and after its runs.
std::vector<uint16_t> MakeSprite(int w, int h) {
    std::vector<uint16_t> pixels(w * h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            pixels[row * w + x] =
                (x + row) % 3 == 0 || x == w - 1 ? K : static_cast<uint16_t>(0x100 + row * w + x);
    return pixels;
}

// What a draw at picture position (x, y) must leave: keyed copies opaque pixels only; an
// opaque draw of a sprite wholly inside also zeroes key pixels before each row's last run.
Destination Expected(int W, int H, const std::vector<uint16_t>& sprite, int w, int h, int x, int y,
                     bool opaque) {
    Destination d(W, H);
    const bool inside = x >= 0 && y >= 0 && x + w <= W && y + h <= H;
    for (int row = 0; row < h; ++row) {
        const uint16_t* line = &sprite[row * w];
        int lastOpaque = -1;
        for (int c = 0; c < w; ++c)
            if (line[c] != K) lastOpaque = c;
        const int py = y + (h - 1 - row);  // stored row 0 is the sprite's bottom row
        for (int c = 0; c < w; ++c) {
            const int px = x + c;
            if (px < 0 || px >= W || py < 0 || py >= H) continue;
            if (line[c] != K)
                d.at(px, py) = line[c];
            else if (opaque && inside && c < lastOpaque)
                d.at(px, py) = 0;
        }
    }
    return d;
}

TEST(RleDraw, EveryEdgeCornerAndOutside) {
    constexpr int W = 12, H = 9, w = 5, h = 4;
    const std::vector<uint16_t> pixels = MakeSprite(w, h);
    struct Case {
        int x, y;
    };
    const Case cases[] = {
        {3, 2},       {0, 0},        {W - w, H - h},                  // inside, corners inside
        {-2, 3},      {W - 3, 3},    {4, -2},        {4, H - 2},      // overhanging each edge
        {-2, -2},     {W - 2, -3},   {-4, H - 1},    {W - 1, H - 1},  // each corner
        {W - 1, 0},   {-(w - 1), 0}, {0, H - 1},     {0, -(h - 1)},   // one column or row showing
        {-w, 0},      {W, 0},        {0, -h},        {0, H},
        {-100, -100}, {100000, 5},   {5, -100000},  // outside
    };
    for (const bool opaque : {false, true}) {
        for (const Case& c : cases) {
            CRleSprite sprite;
            ASSERT_TRUE(sprite.Encode(w, h, pixels.data(), K));
            Destination d(W, H);
            const SIZE size{W, H};
            opaque ? sprite.DrawOpaque(c.x, c.y, d.pixels(), &size, 0, 0)
                   : sprite.DrawKeyed(c.x, c.y, d.pixels(), &size, 0, 0);
            EXPECT_TRUE(d.GuardsIntact()) << c.x << "," << c.y;
            EXPECT_EQ(d.store, Expected(W, H, pixels, w, h, c.x, c.y, opaque).store)
                << (opaque ? "opaque " : "keyed ") << c.x << "," << c.y;
        }
    }
}

TEST(RleDraw, RandomSpritesAndPositionsMatchThePixelModel) {
    std::mt19937 random(12345);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 400; ++round) {
        const int W = pick(1, 12), H = pick(1, 9), w = pick(1, 15), h = pick(1, 11);
        std::vector<uint16_t> pixels(w * h);
        const int keyShare = pick(0, 4);  // from no key pixels to all of them
        for (uint16_t& p : pixels)
            p = pick(0, 3) < keyShare ? K : static_cast<uint16_t>(pick(1, 0x7FFF));
        const int x = pick(-w - 2, W + 2), y = pick(-h - 2, H + 2);
        for (const bool opaque : {false, true}) {
            CRleSprite sprite;
            ASSERT_TRUE(sprite.Encode(w, h, pixels.data(), K));
            Destination d(W, H);
            const SIZE size{W, H};
            opaque ? sprite.DrawOpaque(x, y, d.pixels(), &size, 0, 0)
                   : sprite.DrawKeyed(x, y, d.pixels(), &size, 0, 0);
            ASSERT_TRUE(d.GuardsIntact()) << round;
            ASSERT_EQ(d.store, Expected(W, H, pixels, w, h, x, y, opaque).store)
                << "round " << round << (opaque ? " opaque " : " keyed ") << w << "x" << h << " at "
                << x << "," << y << " on " << W << "x" << H;
        }
    }
}

TEST(RleDraw, SpriteLargerThanTheDestinationOverhangsBothSides) {
    constexpr int W = 6, H = 4, w = 11, h = 9;
    const std::vector<uint16_t> pixels = MakeSprite(w, h);
    for (const bool opaque : {false, true}) {
        CRleSprite sprite;
        ASSERT_TRUE(sprite.Encode(w, h, pixels.data(), K));
        Destination d(W, H);
        const SIZE size{W, H};
        opaque ? sprite.DrawOpaque(-3, -2, d.pixels(), &size, 0, 0)
               : sprite.DrawKeyed(-3, -2, d.pixels(), &size, 0, 0);
        EXPECT_TRUE(d.GuardsIntact());
        EXPECT_EQ(d.store, Expected(W, H, pixels, w, h, -3, -2, opaque).store);
    }
}

TEST(RleDraw, OpaqueRowsAsDocumented) {
    const uint16_t a = 0xA, b = 0xB, c = 0xC;
    CRleSprite sprite;
    const std::vector<uint16_t> rows{a, b, K, K, K, K, K, K, a, b, K, c};  // bottom row first
    ASSERT_TRUE(sprite.Encode(6, 2, rows.data(), K));
    Destination d(6, 2);
    const SIZE size{6, 2};
    sprite.DrawOpaque(0, 0, d.pixels(), &size, 0, 0);
    const uint16_t B = kBackground;
    const std::vector<uint16_t> expected{a, b, B, B, B, B, 0, 0, a, b, 0, c};
    EXPECT_EQ(std::vector<uint16_t>(d.pixels(), d.pixels() + 12), expected);
}

TEST(RleDraw, TopDownDestinationUsesThePitch) {
    // Rows of 8 pixels, of which the draw may use the first 5; the sprite's first stored row
    // lands on the row the position names.
    constexpr int pitch = 8;
    std::vector<uint16_t> store(pitch * 3, kBackground);
    const std::vector<uint16_t> pixels{1, 2, K, 4};
    CRleSprite sprite;
    ASSERT_TRUE(sprite.Encode(2, 2, pixels.data(), K));
    const SIZE size{5, 3};
    sprite.DrawKeyed(3, 1, store.data(), &size, 1, pitch);
    std::vector<uint16_t> expected(pitch * 3, kBackground);
    expected[1 * pitch + 3] = 1;
    expected[1 * pitch + 4] = 2;
    expected[2 * pitch + 4] = 4;
    EXPECT_EQ(store, expected);
    // Clipped at the right edge of the 5 used columns, not of the pitch.
    sprite.DrawKeyed(4, 0, store.data(), nullptr, 1, pitch);
    EXPECT_EQ(store[0 * pitch + 4], 1);
    EXPECT_EQ(store[0 * pitch + 5], kBackground);
}

TEST(RleDraw, LastSizeStaysForDrawsWithoutOne) {
    const std::vector<uint16_t> pixels(4, 7);
    CRleSprite sprite;
    ASSERT_TRUE(sprite.Encode(2, 2, pixels.data(), K));
    Destination big(8, 6), small(3, 3);
    const SIZE size{3, 3};
    sprite.DrawKeyed(0, 0, small.pixels(), &size, 0, 0);
    EXPECT_EQ(sprite.GetTargetWidth(), 3);
    // Without a size the draw clips against the 3 x 3 of the last one.
    sprite.DrawKeyed(2, 0, big.pixels(), nullptr, 0, 0);
    EXPECT_TRUE(big.GuardsIntact());
    EXPECT_EQ(big.pixels()[(3 - 1) * 3 + 2], 7);  // row 0 of a 3-wide destination, column 2
    EXPECT_EQ(big.pixels()[(3 - 1) * 3 + 3], kBackground);
    // Nothing without a stream or without pixels.
    CRleSprite empty;
    empty.DrawKeyed(0, 0, big.pixels(), &size, 0, 0);
    sprite.DrawKeyed(0, 0, nullptr, &size, 0, 0);
}

TEST(RleDraw, BlendedRunsGoThroughTheEffectTables) {
    auto tables = std::make_unique<EFFECTTABLES>();
    for (int k = 0; k < kEffectEntries; ++k) {
        tables->A[3][k] = 1;                         // destination part
        tables->B[3][k] = static_cast<uint16_t>(k);  // source part: the pixel shifted right by 2
    }
    const std::vector<uint16_t> pixels{40, K, 80, K};  // bottom row first, 2 x 2
    CRleSprite sprite;
    ASSERT_TRUE(sprite.Encode(2, 2, pixels.data(), K));
    struct Case {
        int x, y;
        uint8_t level;
        std::vector<uint16_t> expected;  // 3 x 2 destination, bottom row first
    };
    const uint16_t B = kBackground;
    const Case cases[] = {
        {0, 0, 3, {11, B, B, 21, B, B}},
        {2, 0, 3, {B, B, 11, B, B, 21}},  // clipped at the right edge
        {0, 1, 3, {21, B, B, B, B, B}},   // clipped at the bottom
        {0, 0, 32, {0, B, B, 0, B, B}},   // past the last level: 0
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> store(6, kBackground);
        SURFACEINFO record{};
        record.width = 3;
        record.height = 2;
        record.byteSize = 12;
        record.pixels = reinterpret_cast<uint8_t*>(store.data());
        const SIZE size{3, 2};
        sprite.DrawBlended(c.x, c.y, tables.get(), &record, &record, c.level, &size, 0);
        EXPECT_EQ(store, c.expected) << c.x << "," << c.y;
    }
    // The record must hold what it is drawn as: its own size in its byte size, rows a pitch
    // apart when top-down, and a size given that lies within it.
    struct Refused {
        int32_t byteSize;
        SIZE size;
        uint8_t rowOrder;
        LONG pitch;
    };
    for (const Refused& r :
         {Refused{10, {3, 2}, kRowsBottomUp, 0}, Refused{12, {4, 2}, kRowsBottomUp, 0},
          Refused{12, {3, 3}, kRowsBottomUp, 0}, Refused{12, {3, 2}, kRowsTopDown, 4}}) {
        std::vector<uint16_t> store(8, kBackground);
        SURFACEINFO record{};
        record.width = 3;
        record.height = 2;
        record.byteSize = r.byteSize;
        record.pixels = reinterpret_cast<uint8_t*>(store.data());
        record.rowOrder = r.rowOrder;
        sprite.DrawBlended(0, 0, tables.get(), &record, &record, 3, &r.size, r.pitch);
        EXPECT_EQ(store, std::vector<uint16_t>(8, kBackground)) << r.byteSize << " " << r.pitch;
    }
    // A null reference draws nothing.
    std::vector<uint16_t> store(6, kBackground);
    SURFACEINFO record{0,
                       0,
                       nullptr,
                       nullptr,
                       0,
                       nullptr,
                       3,
                       2,
                       12,
                       reinterpret_cast<uint8_t*>(store.data()),
                       kRowsBottomUp};
    sprite.DrawBlended(0, 0, tables.get(), &record, nullptr, 3, nullptr, 0);
    EXPECT_EQ(store, std::vector<uint16_t>(6, kBackground));
}

}  // namespace
