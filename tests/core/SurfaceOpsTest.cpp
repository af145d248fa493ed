// The root's back-surface, sprite, blit and present operations over the software display and
// sprite table, as sequences of calls with their results and the in-use count.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "EngineContainer.h"
#include "PlatformObjects.h"
#include "SoftDisplay.h"
#include "SoftSpriteTable.h"

namespace {

class SurfaceOps : public ::testing::Test {
  protected:
    void Make(int maxSurfaces, int maxSprites = 8, uint8_t bits = 16) {
        engine.bitsPerPixel = bits;
        engine.maxSurfaces = maxSurfaces;
        engine.maxSprites = maxSprites;
        engine.colorKey = 0;
        engine.clearColor = 0x0426;
        container = std::make_unique<CEngineContainer>(&engine);
        COMPONENTTABLE* const table = container->GetComponentTable();
        table->components[kDisplay] = display = new CSoftDisplay(&engine);
        table->components[kSpriteTable] = sprites = new CSoftSpriteTable(&engine);
        display->SetEngine(&engine, container.get());
        sprites->SetEngine(&engine, container.get());
    }
    uint16_t* Pixels(int surface) {
        return reinterpret_cast<uint16_t*>(display->GetPixels(surface));
    }

    _ENGINE engine{};
    std::unique_ptr<CEngineContainer> container;
    CSoftDisplay* display = nullptr;
    CSoftSpriteTable* sprites = nullptr;
};

struct Step {
    enum Op { kAdd, kCreate, kSetSize, kDelete, kDeleteCurrent, kDeleteAll } op;
    int width, height, index;
    LONG result;  // of the operations that give one
    int count;    // in-use count afterwards
};

void RunSteps(CEngineObject& root, _ENGINE& engine, const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& s : steps) {
        LONG result = s.result;
        switch (s.op) {
            case Step::kAdd:
                result = root.AddBackSurface(s.width, s.height, 0);
                break;
            case Step::kCreate:
                result = root.CreateSurface(s.width, s.height, 0, s.index);
                break;
            case Step::kSetSize:
                result = root.SetBackSurfaceSize(s.width, s.height, 0, s.index);
                break;
            case Step::kDelete:
                root.DeleteSurface(s.index);
                break;
            case Step::kDeleteCurrent:
                root.DeleteCurrentSurface();
                break;
            case Step::kDeleteAll:
                root.DeleteAllSurface();
                break;
        }
        EXPECT_EQ(result, s.result) << "step " << n;
        EXPECT_EQ(engine.surfaceCount, s.count) << "step " << n;
        ++n;
    }
}

TEST_F(SurfaceOps, BackSurfaceBookkeeping) {
    Make(5);
    RunSteps(*container, engine,
             {{Step::kAdd, 641, 479, 0, 1, 1},  // rounded up to 642 x 480 at index 0
              {Step::kAdd, 3, 3, 0, 1, 2},
              {Step::kAdd, 2, 2, 0, 1, 3},
              {Step::kDeleteCurrent, 0, 0, 0, 0, 2},  // frees index 2
              {Step::kDelete, 4, 0, 4, 0, 1},         // an empty index still counts down
              {Step::kCreate, 2, 2, 5, -1, 1},        // at the limit: message
              {Step::kCreate, 2, 2, -1, -1, 1},       // the display's refusal
              {Step::kSetSize, 2, 2, 7, -1, 1},       // refused before anything is deleted
              {Step::kSetSize, 11, 9, 0, 1, 0},       // rounded down to 10 x 8; count drops
              {Step::kAdd, 6, 6, 0, 1, 1},            // re-creates index 0 over the old one
              {Step::kDeleteAll, 0, 0, 0, 0, 0},
              {Step::kDeleteCurrent, 0, 0, 0, 0, 0},  // none in use: nothing
              {Step::kDelete, 0, 0, 0, 0, -1},        // below zero, as counted
              {Step::kAdd, 2, 2, 0, -1, -1},          // names no index
              {Step::kDeleteCurrent, 0, 0, 0, 0, -1},
              {Step::kDeleteAll, 0, 0, 0, 0, -1}});  // deletes nothing below zero
    EXPECT_FALSE(container->IsBackSurface(0));
    // DeleteAllSurface frees the indexes below the count only: the 4 x 4 at 1 stays.
    EXPECT_TRUE(container->IsBackSurface(1));
    EXPECT_EQ(container->GetBackSurfaceSize(1).x, 4);
}

TEST_F(SurfaceOps, SizesQueriesAndLimits) {
    Make(3);
    ASSERT_EQ(container->AddBackSurface(641, 479, 0), 1);
    const POINT size = container->GetBackSurfaceSize(0);
    EXPECT_EQ(size.x, 642);
    EXPECT_EQ(size.y, 480);
    ASSERT_EQ(container->AddBackSurface(3, 3, 0), 1);
    EXPECT_EQ(container->GetFirstSurfaceNULL(), 2);
    // A failed allocation gives 0 and still raises the count.
    EXPECT_EQ(container->AddBackSurface(65536, 65536, 0), 0);
    EXPECT_EQ(engine.surfaceCount, 3);
    EXPECT_FALSE(container->IsBackSurface(2));
    EXPECT_EQ(container->AddBackSurface(2, 2, 0), -1);  // at the limit: message
    EXPECT_EQ(engine.surfaceCount, 3);
    EXPECT_EQ(container->CreateSurface(2, 2, 0, 2), 1);
    EXPECT_EQ(container->GetFirstSurfaceNULL(), 3);
    EXPECT_EQ(container->GetCurrentBackSurface(), 3);
    // A count beyond the table only counts down.
    engine.surfaceCount = 6;
    container->DeleteAllSurface();
    EXPECT_EQ(engine.surfaceCount, 0);
    EXPECT_EQ(container->GetFirstSurfaceNULL(), 0);
    // Software mode: no primary surface, no 5-6-5, no back-buffer DC; the pitch is 0 unless
    // the pitch flag asks for the width.
    ASSERT_EQ(container->CreateSurface(8, 2, 0, 0), 1);
    EXPECT_FALSE(container->HasPrimarySurface());
    EXPECT_FALSE(container->IsRgb565());
    EXPECT_EQ(container->GetBackBufferDCOf(0), nullptr);
    EXPECT_EQ(container->GetSurfacePitch(0), 0);
    engine.surfaceMemory = 1;
    EXPECT_EQ(container->GetSurfacePitch(0), 8);
}

TEST_F(SurfaceOps, ASurfaceWhoseByteCountOverflowsIsNotMade) {
    Make(3, 8, 24);
    EXPECT_EQ(container->AddBackSurface(INT_MAX, INT_MAX, 0), 0);
    EXPECT_FALSE(container->IsBackSurface(0));
    EXPECT_EQ(container->CreateSurface(INT_MAX, INT_MAX, 0, 1), 0);
    EXPECT_FALSE(container->IsBackSurface(1));
}

TEST_F(SurfaceOps, SpritesThroughTheRoot) {
    Make(2, 8);
    std::vector<uint16_t> pixels{1, 2, 3, 4, 5, 6};
    auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(container->AddSprite(3, 2, bytes, nullptr, 1), 1);
    EXPECT_EQ(container->GetSpriteCount(), 3);
    EXPECT_EQ(container->GetSpriteBufSize(1), 12);
    EXPECT_EQ(container->GetSpriteSize(2).x, 3);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(container->GetSpriteBuffer(0))[5], 6);
    const std::vector<uint16_t> other{9, 9, 9, 9, 9, 9};
    container->SetSpriteBuffer(0, reinterpret_cast<const uint8_t*>(other.data()));
    EXPECT_EQ(reinterpret_cast<uint16_t*>(container->GetSpriteBuffer(0))[5], 9);
    container->SetSpriteBuffer(7, reinterpret_cast<const uint8_t*>(other.data()));  // empty
    container->SetSpriteBuffer(0, nullptr);
    EXPECT_EQ(container->GetSpriteBuffer(99), nullptr);
    EXPECT_EQ(container->AddSprite(3, 2, nullptr, nullptr, 1), 0);
    container->DeleteAllSprite();
    EXPECT_EQ(container->GetSpriteCount(), 0);
    EXPECT_EQ(container->GetSpriteBuffer(2), nullptr);
    // The next index is not reset: the next add goes to index 3.
    ASSERT_EQ(container->AddSprite(3, 2, bytes, nullptr, 1), 1);
    EXPECT_NE(container->GetSpriteBuffer(3), nullptr);
    EXPECT_EQ(container->GetCurrentSprite(), 4);
    // The sprite pitch is the sprite table's pitch (0 in software mode) unless the pitch flag
    // asks for the sprite's width.
    engine.surfaceMemory = 0;
    EXPECT_EQ(container->GetSpritePitch(3), 0);
    engine.surfaceMemory = 1;
    EXPECT_EQ(container->GetSpritePitch(3), 3);
    EXPECT_EQ(container->GetSpritePitch(5), 0);  // no sprite there
}

TEST_F(SurfaceOps, BlitsDrawFromTheRunLengthForm) {
    Make(2, 4);
    ASSERT_EQ(container->AddBackSurface(4, 2, 0), 1);
    container->ClearSurface(0);
    const std::vector<uint16_t> pixels{7, 0};  // one row: opaque, key
    int index = 1;
    ASSERT_EQ(
        container->AddSprite(
            2, 1, const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(pixels.data())), &index, 1),
        1);
    // The origin of the surface is subtracted: (101, 50) on an origin of (100, 50) is (1, 0).
    container->SetSurfacePos(100, 50, 0);
    container->Blt(101, 50, 1, 0);
    EXPECT_EQ(std::vector<uint16_t>(Pixels(0), Pixels(0) + 8),
              (std::vector<uint16_t>{0x426, 0x426, 0x426, 0x426, 0x426, 7, 0x426, 0x426}));
    // The opaque blit writes the key pixel as 0; it is inside, so before the last run only.
    container->Blt_UnCheckColorKey(102, 51, 1, 0);
    EXPECT_EQ(Pixels(0)[2], 7);
    EXPECT_EQ(Pixels(0)[3], 0x426);
    // Missing sprites and surfaces draw nothing.
    container->Blt(100, 50, 3, 0);
    container->Blt(100, 50, 1, 1);
    container->Blt(100, 50, 1, 9);
    container->Blt(100, 50, -1, 0);
    EXPECT_EQ(Pixels(0)[4], 0x426);
    // FillSprite changes the pixel record only: the blit still shows the sprite as added.
    container->FillSprite(5, 1);
    container->SetSurfacePos(0, 0, 0);
    container->Blt(0, 1, 1, 0);
    EXPECT_EQ(Pixels(0)[0], 7);
}

TEST_F(SurfaceOps, OtherDepthsHaveNoRunLengthBlits) {
    Make(2, 4, 24);
    ASSERT_EQ(container->AddBackSurface(2, 2, 0), 1);
    std::vector<uint8_t> pixels(12, 0x77);
    ASSERT_EQ(container->AddSprite(2, 2, pixels.data(), nullptr, 1), 1);
    container->Blt(0, 0, 0, 0);
    container->Blt_UnCheckColorKey(0, 0, 0, 0);
    const uint8_t* p = display->GetPixels(0);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12), std::vector<uint8_t>(12, 0));
}

// A memory DC with a bottom-up DIB section of the given depth selected.
using Section = fixtures::SectionDC;

TEST_F(SurfaceOps, FlipOntoA555SectionReproducesTheSurface) {
    Make(1);
    ASSERT_EQ(container->AddBackSurface(640, 480, 0), 1);
    for (int i = 0; i < 640 * 480; ++i) Pixels(0)[i] = static_cast<uint16_t>(i * 7 & 0x7FFF);
    Section section(640, 480, 16);
    container->FlipToDC(section.dc, 0, 0, 0);
    EXPECT_EQ(std::memcmp(section.bits, Pixels(0), 640 * 480 * 2), 0);
}

TEST_F(SurfaceOps, PresentOffsetsMoveThePictureOnly) {
    Make(1);
    engine.presentOffsetX = 10;
    engine.presentOffsetY = 20;
    ASSERT_EQ(container->AddBackSurface(4, 2, 0), 1);
    // Picture row 0 (stored last) is white, row 1 red.
    for (int x = 0; x < 4; ++x) {
        Pixels(0)[4 + x] = 0x7FFF;
        Pixels(0)[x] = 0x7C00;
    }
    Section section(40, 40, 32);
    std::memset(section.bits, 0x11, 40 * 40 * 4);
    const COLORREF guard = 0x111111;
    container->FlipToDC(section.dc, 1, 2, 0);
    EXPECT_EQ(GetPixel(section.dc, 11, 22), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(section.dc, 14, 23), RGB(255, 0, 0));
    for (const POINT p : {POINT{10, 22}, POINT{15, 22}, POINT{11, 21}, POINT{11, 24}})
        EXPECT_EQ(GetPixel(section.dc, p.x, p.y), guard) << p.x << "," << p.y;
}

TEST_F(SurfaceOps, RowsNotAMultipleOfFourBytesArePresentedUnsheared) {
    Make(1, 1, 24);
    ASSERT_EQ(container->CreateSurface(2, 2, 0, 0), 1);  // rows of 6 bytes
    uint8_t* p = display->GetPixels(0);
    const uint8_t rows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // bottom row first
    std::memcpy(p, rows, 12);
    Section section(2, 2, 32);
    container->FlipToDC(section.dc, 0, 0, 0);
    EXPECT_EQ(GetPixel(section.dc, 0, 0), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(section.dc, 1, 0), RGB(12, 11, 10));
    EXPECT_EQ(GetPixel(section.dc, 0, 1), RGB(3, 2, 1));
    EXPECT_EQ(GetPixel(section.dc, 1, 1), RGB(6, 5, 4));
}

TEST_F(SurfaceOps, PartialPresentCutsTheRecordFromItsCorners) {
    Make(1);
    ASSERT_EQ(container->AddBackSurface(4, 2, 0), 1);
    // Picture row 0 (stored last) holds 1..4 in blue, row 1 holds 5..8.
    for (int x = 0; x < 4; ++x) {
        Pixels(0)[4 + x] = static_cast<uint16_t>(1 + x);
        Pixels(0)[x] = static_cast<uint16_t>(5 + x);
    }
    Section section(8, 4, 16);
    std::memset(section.bits, 0xFF, 8 * 4 * 2);
    // Source x 1, one scan line cut (only the bottom row is handed over), width and height
    // cut by 1: the bottom row's columns 1 to 3 land at (2, 1).
    container->FlipPart(section.dc, RECT{1, 1, 1, 1}, 2, 1, 0);
    const auto* rows = static_cast<const uint16_t*>(section.bits);  // bottom-up section
    const auto at = [&](int x, int y) { return rows[(3 - y) * 8 + x]; };
    EXPECT_EQ(at(2, 1), 6);
    EXPECT_EQ(at(4, 1), 8);
    EXPECT_EQ(at(1, 1), 0xFFFF);
    EXPECT_EQ(at(5, 1), 0xFFFF);
    EXPECT_EQ(at(2, 0), 0xFFFF);
    EXPECT_EQ(at(2, 2), 0xFFFF);
    // Cuts that would ask for more scan lines than the record holds read no further.
    // The extra height lies above the picture, whose top row lands on row 3.
    container->FlipPart(section.dc, RECT{0, -5, -3, -3}, 0, 0, 0);
    EXPECT_EQ(at(0, 3), 1);
    EXPECT_EQ(at(3, 3), 4);
    EXPECT_EQ(at(0, 2), 0xFFFF);
    // No window, no device context: nothing happens.
    container->Flip(0, 0, 0);
}

}  // namespace
