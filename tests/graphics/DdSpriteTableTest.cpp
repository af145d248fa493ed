// The DirectDraw sprite table beside a display set up in a window: each sprite's surface holds
// its pixels and the colour key for the DirectDraw blits, goes with the sprite, swaps with it,
// and blits fail without surfaces; the run-length form draws into the sprite's own surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "DdFixture.h"
#include "DdSpriteTable.h"
#include "RleSprite.h"

namespace {

// A 4 x 3 sprite, rows top first: the key (0) in its corners, the colour 0x1000 + 16y + x
// elsewhere.
std::vector<uint16_t> Picture() {
    std::vector<uint16_t> pixels(12);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = ((x == 0 || x == 3) && (y == 0 || y == 2))
                                    ? 0
                                    : static_cast<uint16_t>(0x1000 + 16 * y + x);
    return pixels;
}

class DdSpriteTableTest : public fixtures::DdTest {
  protected:
    void SetUp() override {
        DdTest::SetUp();
        engine.colorKey = 0;
        ASSERT_EQ(Create(16, 8), 1);
        sprites = std::make_unique<CDdSpriteTable>(&engine);
        sprites->SetDeviceState(display->GetDeviceState());
    }
    void TearDown() override {
        sprites.reset();
        DdTest::TearDown();
    }
    LONG Add(int* index = nullptr) {
        std::vector<uint16_t> pixels = Picture();
        return sprites->AddSprite(4, 3, reinterpret_cast<uint8_t*>(pixels.data()), index, 1);
    }
    // Back-buffer pixel (x, y).
    uint16_t Back(int x, int y) {
        const SURFACEINFO* const record = display->GetSurfaceRecord(0);
        uint16_t value;
        std::memcpy(&value, record->pixels + (y * display->GetPitchPixels() + x) * 2, 2);
        return value;
    }
    void FillBack(uint16_t value) {
        fixtures::FillRecord(display->GetSurfaceRecord(0), display->GetPitchPixels(), value);
    }
    // The references of the DirectDraw object: each surface made with it holds one.
    ULONG ObjectReferences() {
        IDirectDraw7* const dd = state().directDraw;
        dd->AddRef();
        return dd->Release();
    }

    std::unique_ptr<CDdSpriteTable> sprites;
};

TEST_F(DdSpriteTableTest, ASpritesSurfaceHoldsItsPixelsAndGoesWithIt) {
    const ULONG before = ObjectReferences();
    ASSERT_EQ(Add(), 1);
    EXPECT_EQ(ObjectReferences(), before + 1);
    const auto* memory = static_cast<const uint16_t*>(sprites->GetSpriteMemory(0));
    ASSERT_NE(memory, nullptr);
    const std::vector<uint16_t> picture = Picture();
    EXPECT_EQ(std::vector<uint16_t>(memory, memory + 12), picture);  // rows without padding
    ASSERT_NE(sprites->GetEncodedSprite(0), nullptr);

    // Replaced and deleted, the sprite's surface goes each time.
    int index = 0;
    ASSERT_EQ(Add(&index), 1);
    EXPECT_EQ(ObjectReferences(), before + 1);
    sprites->DeleteSprite(0, 1);
    EXPECT_EQ(ObjectReferences(), before);
    EXPECT_EQ(sprites->GetSpriteMemory(0), nullptr);
    EXPECT_EQ(sprites->GetEncodedSprite(0), nullptr);

    // The table's end frees what is left (the display's object outlives it here).
    ASSERT_EQ(Add(), 1);
    sprites.reset();
    EXPECT_EQ(ObjectReferences(), before);
}

TEST_F(DdSpriteTableTest, FastBlitsSkipTheKeyAndBlitsCopyRectangles) {
    ASSERT_EQ(Add(), 1);
    FillBack(0x7777);
    EXPECT_EQ(sprites->BltSpriteFast(2, 1, display->GetDeviceState(), 0, 0, 0), DD_OK);
    EXPECT_EQ(Back(2, 1), 0x7777);  // a key corner
    EXPECT_EQ(Back(3, 1), 0x1001);
    EXPECT_EQ(Back(5, 2), 0x1013);
    EXPECT_EQ(Back(5, 3), 0x7777);
    // Past the buffer's edge a fast blit is refused and draws nothing.
    EXPECT_EQ(sprites->BltSpriteFast(14, 0, display->GetDeviceState(), 0, 0, 0), DDERR_INVALIDRECT);
    EXPECT_EQ(Back(15, 1), 0x7777);

    // A blit copies its source rectangle unkeyed, stretched to the destination.
    RECT destination{8, 0, 12, 2}, source{0, 0, 2, 1};
    EXPECT_EQ(sprites->BltSprite(&destination, &source, display->GetDeviceState(), 0, 0), DD_OK);
    EXPECT_EQ(Back(8, 0), 0);  // the key pixel, copied
    EXPECT_EQ(Back(9, 1), 0);
    EXPECT_EQ(Back(10, 0), 0x1001);
    EXPECT_EQ(Back(11, 1), 0x1001);
    EXPECT_EQ(Back(12, 0), 0x7777);
}

TEST_F(DdSpriteTableTest, BlitsWithoutASurfaceFail) {
    DEVICESTATE empty{};
    ASSERT_EQ(Add(), 1);
    EXPECT_TRUE(FAILED(sprites->BltSpriteFast(0, 0, &empty, 0, 0, 0)));
    EXPECT_TRUE(FAILED(sprites->BltSpriteFast(0, 0, nullptr, 0, 0, 0)));
    RECT rect{0, 0, 1, 1};
    EXPECT_TRUE(FAILED(sprites->BltSprite(&rect, &rect, &empty, 0, 0)));
    EXPECT_TRUE(FAILED(sprites->BltSprite(&rect, &rect, display->GetDeviceState(), 5, 0)));
    EXPECT_TRUE(FAILED(sprites->BltSprite(&rect, &rect, display->GetDeviceState(), -1, 0)));
    EXPECT_EQ(sprites->GetSpriteMemory(5), nullptr);

    // A table that never received a state adds sprites without surfaces.
    CDdSpriteTable alone(&engine);
    std::vector<uint16_t> pixels = Picture();
    EXPECT_EQ(alone.AddSprite(4, 3, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1), 1);
    EXPECT_EQ(alone.GetSpriteMemory(0), nullptr);
    EXPECT_TRUE(FAILED(alone.BltSpriteFast(0, 0, display->GetDeviceState(), 0, 0, 0)));
}

TEST_F(DdSpriteTableTest, SwappedSpritesTakeTheirSurfaces) {
    ASSERT_EQ(Add(), 1);
    std::vector<uint16_t> other(6, 0x0F0F);
    ASSERT_EQ(sprites->AddSprite(3, 2, reinterpret_cast<uint8_t*>(other.data()), nullptr, 1), 1);
    void* const first = sprites->GetSpriteMemory(0);
    CRleSprite* const form = sprites->GetEncodedSprite(0);
    sprites->SetChangeSprite(0, 1);
    EXPECT_EQ(sprites->GetSpriteMemory(1), first);
    EXPECT_EQ(sprites->GetEncodedSprite(1), form);
    EXPECT_EQ(sprites->GetSurfaceWidth(0), 3);
    // The fast blit of sprite 1 is now the first picture's.
    FillBack(0x7777);
    EXPECT_EQ(sprites->BltSpriteFast(0, 0, display->GetDeviceState(), 0, 0, 1), DD_OK);
    EXPECT_EQ(Back(1, 0), 0x1001);
}

TEST_F(DdSpriteTableTest, TheRunLengthFormDrawsIntoTheSpritesOwnSurface) {
    ASSERT_EQ(Add(), 1);
    int index = 1;
    ASSERT_EQ(Add(&index), 1);
    auto* memory = static_cast<uint16_t*>(sprites->GetSpriteMemory(1));
    ASSERT_NE(memory, nullptr);
    std::fill(memory, memory + 12, uint16_t{0x5555});
    EXPECT_EQ(sprites->RenderSpriteSurface(0, 0, 1), 0);
    // Cleared to 0, then the opaque runs: the key corners stay 0.
    EXPECT_EQ(std::vector<uint16_t>(memory, memory + 12), Picture());
    EXPECT_EQ(sprites->RenderSpriteSurface(0, 0, 7), 0);  // no sprite there: nothing
}

}  // namespace
