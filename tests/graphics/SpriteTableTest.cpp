// The sprite tables as sequences of calls with their results and counters: the DirectDraw
// table counts and replaces sprites as the software table does.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "DdSpriteTable.h"
#include "RleSprite.h"
#include "SoftSpriteTable.h"

namespace {

_ENGINE Record(int maxSprites, uint8_t bits = 16) {
    _ENGINE engine{};
    engine.bitsPerPixel = bits;
    engine.maxSprites = maxSprites;
    engine.colorKey = 0;
    return engine;
}

std::vector<uint16_t> picture(4, 0x1234);
uint8_t* Pixels() {
    return reinterpret_cast<uint8_t*>(picture.data());
}

constexpr int kNone = -1000;

// One step: add (with an index or not, counted or not) or delete, and what must follow.
struct Step {
    enum Kind { kAdd, kDelete } kind;
    int index;  // kNone: add without an index
    bool counted;
    LONG result;  // of an add
    int next, count;
};

void RunSteps(CSurfaceBase& table, const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& step : steps) {
        if (step.kind == Step::kAdd) {
            int index = step.index;
            EXPECT_EQ(table.AddSprite(2, 2, Pixels(), step.index == kNone ? nullptr : &index,
                                      step.counted),
                      step.result)
                << "step " << n;
        } else {
            table.DeleteSprite(step.index, step.counted);
        }
        EXPECT_EQ(table.GetCurrentSprite(), step.next) << "step " << n;
        EXPECT_EQ(table.GetSpriteCount(), step.count) << "step " << n;
        ++n;
    }
}

template <typename Table>
class SpriteTables : public ::testing::Test {};
using TableKinds = ::testing::Types<CSoftSpriteTable, CDdSpriteTable>;
TYPED_TEST_SUITE(SpriteTables, TableKinds);

TYPED_TEST(SpriteTables, FillsUpAndRefusesOnTheNextIndex) {
    _ENGINE engine = Record(3);
    TypeParam table(&engine);
    // The software table's full test looks at the next index even when an index is given;
    // the DirectDraw table checks the index given against the table.
    const LONG givenIndex = std::is_same_v<TypeParam, CDdSpriteTable> ? 1 : -1;
    RunSteps(table, {{Step::kAdd, kNone, true, 1, 1, 1},
                     {Step::kAdd, kNone, true, 1, 2, 2},
                     {Step::kAdd, kNone, true, 1, 3, 3},
                     {Step::kAdd, kNone, true, -1, 3, 3},
                     {Step::kAdd, 1, true, givenIndex, 3, 3},
                     {Step::kDelete, 0, true, 0, 3, 2},
                     {Step::kDelete, 1, true, 0, 3, 1},
                     {Step::kDelete, 2, true, 0, 3, 0},
                     {Step::kAdd, kNone, true, -1, 3, 0}});
}

TYPED_TEST(SpriteTables, IndexedAddsReplacementsAndDeletes) {
    _ENGINE engine = Record(10);
    TypeParam table(&engine);
    RunSteps(table, {{Step::kAdd, 5, true, 1, 0, 1},       // given index: next stays
                     {Step::kAdd, kNone, true, 1, 1, 2},   // stores at 0
                     {Step::kAdd, 5, true, 1, 1, 2},       // replacing, counted: unchanged
                     {Step::kAdd, 5, false, 1, 1, 1},      // replacing, not counted: one less
                     {Step::kAdd, 0, true, 1, 1, 1},       // index equal to next: next stays
                     {Step::kAdd, kNone, false, 1, 1, 1},  // not counted: nothing moves
                     {Step::kDelete, 7, true, 0, 1, 0},    // empty index still counts down
                     {Step::kDelete, 7, false, 0, 1, 0},
                     {Step::kAdd, 10, true, -1, 1, 0},  // outside the table: refused
                     {Step::kAdd, -3, true, -1, 1, 0},
                     {Step::kDelete, 10, true, 0, 1, 0}});  // outside: nothing
    EXPECT_NE(table.GetEncodedSprite(0), nullptr);
    EXPECT_NE(table.GetEncodedSprite(5), nullptr);
    EXPECT_EQ(table.GetEncodedSprite(7), nullptr);
    EXPECT_EQ(table.GetEncodedSprite(-1), nullptr);
    EXPECT_EQ(table.GetEncodedSprite(10), nullptr);
}

TYPED_TEST(SpriteTables, FailedAddsLeaveNoHalfSprite) {
    _ENGINE engine = Record(4);
    TypeParam table(&engine);
    int index = 1;
    EXPECT_EQ(table.AddSprite(2, 2, nullptr, &index, 1), 0);
    // Too wide for the run-length form: the add is undone.
    const std::vector<uint16_t> wide(CRleSprite::kMaxWidth + 1, 7);
    EXPECT_EQ(
        table.AddSprite(CRleSprite::kMaxWidth + 1, 1,
                        reinterpret_cast<uint8_t*>(const_cast<uint16_t*>(wide.data())), &index, 1),
        0);
    EXPECT_EQ(table.GetPixels(1), nullptr);
    EXPECT_EQ(table.GetEncodedSprite(1), nullptr);
    EXPECT_EQ(table.GetSpriteCount(), 0);
    EXPECT_EQ(table.AddSprite(-2, 2, Pixels(), &index, 1), 0);
    EXPECT_EQ(table.GetSpriteCount(), 0);

    _ENGINE none = Record(0);
    TypeParam empty(&none);
    EXPECT_EQ(empty.AddSprite(2, 2, Pixels(), nullptr, 1), -1);
    empty.DeleteSprite(0, 1);
    EXPECT_EQ(empty.GetSpriteCount(), 0);
    TypeParam bare;
    EXPECT_EQ(bare.AddSprite(2, 2, Pixels(), nullptr, 1), -1);
}

// A sprite of no pixels still has its blocks and its run-length form; adding again at its
// index frees both (the leak checker watches) and counts as adding at an empty index.
TYPED_TEST(SpriteTables, AddingOverASpriteOfNoPixelsFreesItsForm) {
    _ENGINE engine = Record(4);
    TypeParam table(&engine);
    for (const int width : {0, 3}) {
        int index = 1;
        ASSERT_EQ(table.AddSprite(width, 0, Pixels(), &index, 1), 1);
        ASSERT_NE(table.GetEncodedSprite(1), nullptr);
        EXPECT_EQ(table.GetPixels(1), nullptr);
        ASSERT_EQ(table.AddSprite(2, 2, Pixels(), &index, 1), 1);
        EXPECT_NE(table.GetPixels(1), nullptr);
        table.DeleteSprite(1, 1);
    }
    EXPECT_EQ(table.GetSpriteCount(), 2);
}

TYPED_TEST(SpriteTables, OtherDepthsStorePixelsWithoutAForm) {
    _ENGINE engine = Record(2, 24);
    TypeParam table(&engine);
    std::vector<uint8_t> pixels(12, 9);
    EXPECT_EQ(table.AddSprite(2, 2, pixels.data(), nullptr, 1), 1);
    EXPECT_EQ(table.GetSurfaceBufSize(0), 12);
    EXPECT_EQ(table.GetPixels(0)[11], 9);
    EXPECT_EQ(table.GetEncodedSprite(0), nullptr);
}

TYPED_TEST(SpriteTables, SwapsTwiceBackAndKeepsOrigins) {
    _ENGINE engine = Record(3);
    TypeParam table(&engine);
    ASSERT_EQ(table.AddSprite(2, 2, Pixels(), nullptr, 1), 1);
    std::vector<uint16_t> other(6, 0x4321);
    ASSERT_EQ(table.AddSprite(3, 2, reinterpret_cast<uint8_t*>(other.data()), nullptr, 1), 1);
    table.SetSurfacePos(4, 4, 0);
    CRleSprite* const first = table.GetEncodedSprite(0);
    table.SetChangeSprite(0, 1);
    EXPECT_EQ(table.GetEncodedSprite(1), first);
    EXPECT_EQ(table.GetSurfaceWidth(0), 3);
    EXPECT_EQ(table.GetSurfaceRecord(0)->x, 4);
    table.SetChangeSprite(0, 1);
    EXPECT_EQ(table.GetEncodedSprite(0), first);
    EXPECT_EQ(table.GetSurfaceWidth(0), 2);
    table.SetChangeSprite(0, 5);  // outside: nothing
    EXPECT_EQ(table.GetEncodedSprite(0), first);
}

}  // namespace
