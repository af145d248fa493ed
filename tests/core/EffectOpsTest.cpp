/*
 * Draws effect, zoom, copy and box operations through the engine's root and reads the resulting
 * pixels back. The root finds a display and a sprite table in its component table, and an index
 * pair names the surface in the first and the sprite in the second. The first group of tests puts
 * plain test surfaces in both places; the later ones use a created engine or the software
 * components, whose surfaces keep the bottom row first. Effect blits read their colours from
 * tables beside the components, so these have to be built or restored before such a blit.
 */
#include <cstring>
#include <memory>
#include <vector>

#include "../graphics/SurfaceFixture.h"
#include "EngineContainer.h"
#include "SoftDisplay.h"
#include "SoftSpriteTable.h"

namespace {

// A container whose display (component 1) and sprite table (component 0) are test surfaces
// sharing one engine record.
class RootBlits : public ::testing::Test {
  protected:
    // Puts the components into the table before they are tied to the record and container. The
    // effect tables are built last, with the same argument 0 that gives the tables of a created
    // engine. The fixture keeps plain pointers to the two surfaces and does not delete them
    // itself.
    void SetUp() override {
        engine.bitsPerPixel = 16;
        // The pixels these tests draw are not equal to -1, not even when it is cut to 16 bits as
        // 0xFFFF, so no pixel drops out as a key.
        engine.colorKey = -1;
        container = std::make_unique<CEngineContainer>(&engine);
        display = new TestSurfaces;
        sprites = new TestSurfaces;
        COMPONENTTABLE* const table = container->GetComponentTable();
        table->components[kDisplay] = display;
        table->components[kSpriteTable] = sprites;
        for (TestSurfaces* s : {display, sprites}) s->SetEngine(&engine, container.get());
        CSurfaceBase::BuildEffectTables(&table->effects, 0);
    }
    // Sets the depth in the shared record and in the engine member of both surface objects, so
    // that the root and the test's own pixel access agree. It is called before surfaces are added.
    void Depth(uint8_t bits) {
        engine.bitsPerPixel = bits;
        display->engine.bitsPerPixel = sprites->engine.bitsPerPixel = bits;
    }

    _ENGINE engine{};
    std::unique_ptr<CEngineContainer> container;
    TestSurfaces* display = nullptr;
    TestSurfaces* sprites = nullptr;
};

// Level 31 is the last that draws: at 32 the plain and the zoomed blit both leave the surface at
// 0.
TEST_F(RootBlits, EffectBltDrawsLevelsUpTo31) {
    const int surface = display->Add(2, 1);
    const int sprite = sprites->Add(1, 1);
    sprites->Set16(sprite, 0, 0, 0x7FFF);
    const int pair[2] = {surface, sprite};
    container->EffectBlt(0, 0, pair, 32, 1);
    container->EffectBltZoomIn(0, 0, pair, 32, 2.0f, 1);
    EXPECT_EQ(display->Row16(surface, 0), (std::vector<uint16_t>{0, 0}));
    container->EffectBlt(1, 0, pair, 31, 1);
    // The table index is the colour without its two low bits: 0x7FFF >> 2 is 0x1FFF.
    EXPECT_EQ(display->Get16(surface, 1, 0),
              container->GetComponentTable()->effects.B[31][0x7FFF >> 2]);
    container->EffectBltZoomIn(0, 0, pair, 16, 2.0f, 1);
    // 0x3DEE holds the channels 15, 15 and 14. That agrees with 31, 31 and 28 (the index drops two
    // low bits) times 16 / 32, rounded down. Both pixels are alike although the right one held the
    // level 31 result, so the pixel underneath does not count here.
    EXPECT_EQ(display->Row16(surface, 0), (std::vector<uint16_t>{0x3DEE, 0x3DEE}));
}

TEST_F(RootBlits, ZoomBlitsUseTheSpriteSizeAndRefuseUnknownSprites) {
    const int surface = display->Add(4, 2);
    const int sprite = sprites->Add(2, 1);
    sprites->Set16(sprite, 0, 0, 0x0001);
    sprites->Set16(sprite, 1, 0, 0x0002);
    EXPECT_TRUE(container->BltZoomIn(0, 0, nullptr, 2.0f, sprite, surface));
    // Doubling two columns gives 1, 1, 1, 2 and not 1, 1, 2, 2. This agrees with a step of (2 - 1)
    // / (4 - 1): the target columns 0 to 3 fall on 0, 1/3, 2/3 and 1, which cut to source columns
    // 0, 0, 0, 1.
    EXPECT_EQ(display->Row16(surface, 1), (std::vector<uint16_t>{1, 1, 1, 2}));
    // At x = 3 only the first sprite column fits on a surface 4 wide, so the pixel there becomes
    // 1.
    EXPECT_TRUE(container->BltZoomOut(3, 0, 1, sprite, surface));
    EXPECT_EQ(display->Get16(surface, 3, 0), 1);
    // Index 7 exists in neither table. An unknown sprite is refused by both zooms, and a known
    // sprite with an unknown surface is refused as well.
    EXPECT_FALSE(container->BltZoomIn(0, 0, nullptr, 2.0f, 7, surface));
    EXPECT_FALSE(container->BltZoomOut(0, 0, 2, 7, surface));
    EXPECT_FALSE(container->BltZoomIn(0, 0, nullptr, 2.0f, sprite, 7));
    EXPECT_EQ(container->BltUnimplemented(0, 0, 5, sprite, surface), 1);
}

// The surface d counts its rows in the middle byte and e in the top byte, both from 1, so each
// pixel tells its source and none is 0. Shrinking d by 2 gives 4 x 4 pixels, of which 2 x 2 fit at
// (2, 2). So e(3, 3) comes from d(2, 2), which is 0x303, and e(1, 1) from e's former (2, 2), which
// is 0x30003.
TEST_F(RootBlits, ZoomOutSurfaceKeepsTheTargetsOwnSize) {
    Depth(24);
    const int d = display->Add(8, 8);
    const int e = display->Add(4, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) display->Set24(d, x, y, 0x100u * (y + 1) + x + 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) display->Set24(e, x, y, 0x10000u * (y + 1) + x + 1);
    EXPECT_TRUE(container->BltZoomOutSurface(2, 2, 2, d, e));
    const SURFACEINFO* target = display->GetSurfaceRecord(e);
    EXPECT_EQ(target->width, 4);
    EXPECT_EQ(target->height, 4);
    EXPECT_EQ(display->Get24(e, 0, 0), 0x10001u);  // e shrunk in place first
    EXPECT_EQ(display->Get24(e, 1, 1), 0x30003u);
    EXPECT_EQ(display->Get24(e, 2, 2), 0x101u);  // then d shrunk onto it at (2, 2)
    EXPECT_EQ(display->Get24(e, 3, 3), 0x303u);
    EXPECT_TRUE(display->GuardsIntact());
}

// The sprite is narrower than the surface, so a wrong row step shows: (1, 1) is pixel 1 * 3 + 1 =
// 4 of the surface, while a step of 2 would read pixel 3. Nothing copied, for an unknown sprite or
// surface, gives false.
TEST_F(RootBlits, CopySurfaceToSpriteWorksAtSixteenBitsAndFailsWhenNothingIsCopied) {
    const int surface = display->Add(3, 3);
    display->Set16(surface, 0, 0, 0x1234);
    display->Set16(surface, 1, 1, 0x4321);
    const int sprite = sprites->Add(2, 2);
    EXPECT_TRUE(container->CopySurfaceToSprite(sprite, surface));
    EXPECT_EQ(sprites->Get16(sprite, 0, 0), 0x1234);
    EXPECT_EQ(sprites->Get16(sprite, 1, 1), 0x4321);
    EXPECT_FALSE(container->CopySurfaceToSprite(9, surface));
    EXPECT_FALSE(container->CopySurfaceToSprite(sprite, 9));
}

// Each shape goes to its own place, and one pixel of it is read. The colour values of 255 become
// 31 in 5-5-5, so red is 31 << 10 = 0x7C00 and blue 0x001F.
TEST_F(RootBlits, DrawingForwardersReachTheDisplay) {
    const int surface = display->Add(8, 8);
    container->FillBox(RECT{0, 0, 2, 2}, 255, 255, 255, 0, surface);
    EXPECT_EQ(display->Get16(surface, 1, 1), 0x7FFF);
    container->DrawBox(RECT{3, 3, 6, 6}, 255, 0, 0, 1, 0, surface);
    EXPECT_EQ(display->Get16(surface, 3, 3), 0x7C00);
    const uint8_t blue[3] = {0, 0, 255};
    container->DrawLine(RECT{0, 7, 8, 7}, blue, surface);
    EXPECT_EQ(display->Get16(surface, 7, 7), 0x001F);
    container->DrawThickLine(RECT{0, 4, 2, 4}, blue, 1, surface, nullptr, 0, 0, 0);
    // The line is given at y = 4, but the pixel checked is on row 5: at thickness 1 the row below
    // is covered.
    EXPECT_EQ(display->Get16(surface, 1, 5), 0x001F);
}

// Pixel (x, y) of an engine's back surface 0, picture rows counted from the top.
uint16_t SurfacePixel(const CEngineObject& core, int x, int y) {
    auto* const display = dynamic_cast<CSurfaceBase*>(core.RouteTarget(kDisplay));
    const SURFACEINFO* const surface = display ? display->GetSurfaceRecord(0) : nullptr;
    // Without a display, record or pixels the answer is 0xDEAD, which none of the callers expects,
    // so the comparison fails instead of the read going through a null pointer.
    if (!surface || !surface->pixels) return 0xDEAD;
    const auto* const pixels = reinterpret_cast<const uint16_t*>(surface->pixels);
    // Rows are stored bottom first: with a height of 480, picture row 0 is stored row 479.
    return pixels[(surface->height - 1 - y) * surface->width + x];
}

// A width x 2 sprite of one colour at index 0.
void AddPlainSprite(CEngineObject& core, int width, uint16_t colour) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * 2, colour);
    int sprite = 0;
    // An ASSERT in a helper returns from the helper only; the calling test records the failure but
    // goes on.
    ASSERT_EQ(core.AddSprite(width, 2, reinterpret_cast<uint8_t*>(pixels.data()), &sprite, 1), 1);
}

// Engine creation fills the tables, and the exported path draws with them.
TEST(EngineEffects, CreationFillsTheTablesThatEffectBlitsRead) {
    CEngineObject core;
    ASSERT_TRUE(core.CreateEngine(nullptr, nullptr));
    auto expected = std::make_unique<EFFECTTABLES>();
    CSurfaceBase::BuildEffectTables(expected.get(), 0);
    // Compares the tables byte by byte. The expected ones start zeroed from make_unique, so each
    // byte has a defined value before the build.
    EXPECT_EQ(std::memcmp(&core.GetComponents()->effects, expected.get(), sizeof(EFFECTTABLES)), 0);

    AddPlainSprite(core, 4, 0x7FFF);
    const int pair[2] = {0, 0};
    core.EffectBlt(10, 0, pair, 16, 0);  // over the cleared (black) surface
    EXPECT_EQ(SurfacePixel(core, 10, 0), 0x3DEE);
    EXPECT_EQ(SurfacePixel(core, 13, 1), 0x3DEE);
    // The sprite is 4 wide, so it covers columns 10 to 13 and column 14 has to stay black.
    EXPECT_EQ(SurfacePixel(core, 14, 0), 0x0000);
    core.DestroyEngine();
}

// Restored tables are judged by their own entries, whatever the block says of them: one entry
// off the formula is drawn as it stands, and tables that hold the formula throughout are known
// to again.
TEST(EngineEffects, RestoredTablesAreJudgedByEveryEntry) {
    CEngineObject core;
    ASSERT_TRUE(core.CreateEngine(nullptr, nullptr));
    constexpr uint16_t kColour = 0x5A5A;
    AddPlainSprite(core, 32, kColour);  // wide enough for the blend's widest path
    COMPONENTTABLE* const table = core.GetComponents();
    auto block = std::make_unique<COMPONENTTABLE>();
    // Only the effect tables are filled in; the rest of the block is zero, component pointers
    // included. The blits after the restore therefore rely on the engine keeping its own
    // components.
    std::memcpy(&block->effects, &table->effects, sizeof block->effects);
    // A reference into the block, not into the engine: each change of the entry is followed by
    // another restore before drawing. The index is 0x5A5A >> 2 = 0x1696.
    uint16_t& entry = block->effects.B[16][kColour >> 2];
    const uint16_t formula = entry;
    entry = 0x0001;
    core.RestoreComponentArea(block.get());
    const int pair[2] = {0, 0};
    core.EffectBlt(10, 0, pair, 16, 1);
    EXPECT_EQ(SurfacePixel(core, 10, 0), 0x0001);
    // Column 41 is the last of the 32 that start at 10, so the changed entry has to show at both
    // ends of the row.
    EXPECT_EQ(SurfacePixel(core, 41, 1), 0x0001);

    entry = formula;
    core.RestoreComponentArea(block.get());
    core.EffectBlt(10, 0, pair, 16, 1);
    EXPECT_EQ(SurfacePixel(core, 41, 1), formula);
    core.DestroyEngine();
}

TEST(EngineEffects, FilledSpritesShowInEffectAndZoomBlitsButNotInTheRunLengthBlit) {
    _ENGINE engine{};
    engine.bitsPerPixel = 16;
    engine.maxSurfaces = 2;
    engine.maxSprites = 4;
    engine.colorKey = 0;
    CEngineContainer container(&engine);
    COMPONENTTABLE* const table = container.GetComponentTable();
    auto* const display = new CSoftDisplay(&engine);
    auto* const sprites = new CSoftSpriteTable(&engine);
    table->components[kDisplay] = display;
    table->components[kSpriteTable] = sprites;
    display->SetEngine(&engine, &container);
    sprites->SetEngine(&engine, &container);
    CSurfaceBase::BuildEffectTables(&table->effects, 0);
    ASSERT_EQ(container.AddBackSurface(8, 2, 0), 1);
    uint16_t pixels[2] = {0x1111, 0x2222};
    int sprite = 0;
    ASSERT_EQ(container.AddSprite(2, 1, reinterpret_cast<uint8_t*>(pixels), &sprite, 1), 1);
    // The fill changes the sprite's pixels but not the run-length form that the keyed blit draws.
    // That is why the blit below still shows 0x1111 and 0x2222, while the effect and zoom blits
    // show 0x7FFF.
    container.FillSprite(0x7FFF, sprite);
    container.FillSprite(0x7FFF, 99);  // no such sprite: nothing happens
    container.Blt(0, 0, sprite, 0);
    const int pair[2] = {0, sprite};
    // Effect number 7 at level 9 puts the filled colour down unchanged.
    container.EffectBlt(2, 0, pair, 9, 7);
    EXPECT_TRUE(container.BltZoomIn(4, 0, nullptr, 1.0f, sprite, 0));
    const SURFACEINFO* const surface = display->GetSurfaceRecord(0);
    // The surface is 2 high with its bottom row first, so picture row 0 starts one width into the
    // pixels. The three blits are 2 wide each and fill columns 0 to 5 in order.
    const auto* const row = reinterpret_cast<const uint16_t*>(surface->pixels) + surface->width;
    EXPECT_EQ(std::vector<uint16_t>(row, row + 6),
              (std::vector<uint16_t>{0x1111, 0x2222, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}));
}

}  // namespace
