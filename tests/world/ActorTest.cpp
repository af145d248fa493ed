// Actors in an engine of their own: input bits to state rows, the events of a row making,
// placing, attaching and dropping children, a child running its own row, hold, drawing read
// back from back surface 0, the root's actor operations on every kind of slot, the registry's
// cursor wrap and full table, and a frame of the frame procedure read back from the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Actor.h"
#include "ChildObject.h"
#include "EngineContainer.h"
#include "HostRecord.h"
#include "InputHub.h"
#include "PatternFixture.h"
#include "PlatformObjects.h"
#include "PlatformTesting.h"
#include "TestClock.h"
#include "TileMap.h"

using namespace fixtures;

namespace {

static_assert(!std::is_copy_constructible_v<CActor> && !std::is_move_constructible_v<CActor> &&
                  !std::is_copy_assignable_v<CActor> && !std::is_move_assignable_v<CActor> &&
                  !std::is_copy_constructible_v<CChildObject> &&
                  !std::is_move_constructible_v<CChildObject>,
              "actors hold pointers into themselves");

constexpr uint16_t kKey = 0x7C1F;  // the colour key
constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kGrey = 0x4210;
constexpr int kLongWait = 30000;  // a wait that no test's clock reaches
constexpr int kChildRow = 40;

// 32 x 16 pixels, 48 rows of 8 commands, one sprite per group number of kind 0.
_ENGINE ActorRecord() {
    _ENGINE record = HostRecord();
    record.screenWidth = 32;
    record.screenHeight = 16;
    record.patternRows = 48;
    record.patternCommands = 8;
    record.colorKey = kKey;
    record.groupStride[0] = 1;
    return record;
}

// The current map view's stand-in: a scroll position and the actor it was told to follow.
class CViewStandIn : public CEngineObject {
  public:
    POINT* GetScrollPos(POINT* out) override {
        if (out) *out = scroll;
        return out;
    }
    void SetFollowActor(int actor) override { followed = actor; }
    POINT scroll{0, 0};
    int followed = -1;
};

class ActorEngine {
  public:
    // The current map view is a stand-in unless the real one is asked for.
    explicit ActorEngine(const _ENGINE& record = ActorRecord(), HWND window = nullptr,
                         bool realView = false) {
        _ENGINE given = record;
        given.hWnd = window;
        created = core.CreateEngine(&given, window);
        if (realView) return;
        view = new CViewStandIn();
        Put(kFirstMapView + core.GetEngine()->currentMap, view);
    }
    ~ActorEngine() { core.DestroyEngine(); }
    ActorEngine(const ActorEngine&) = delete;
    ActorEngine& operator=(const ActorEngine&) = delete;

    CEngineContainer& container() { return *core.GetContainer(); }
    CMotionPattern& patterns() { return *container().GetMotionPatterns(); }
    void Put(int index, CEngineObject* component) {
        CEngineObject*& entry = core.GetComponents()->components[index];
        delete entry;
        entry = component;
    }
    void Fill(int row, std::vector<PATTERNCOMMAND> commands, uint8_t speed = 50) {
        patterns().SetPatternSpeed(row, speed);
        for (PATTERNCOMMAND& command : commands) patterns().AppendPatternCommand(row, &command);
    }
    void SetChild(int row, int slot, CHILDDESC descriptor) {
        int32_t value = descriptor.Value();
        patterns().SetPatternChild(row, slot, &value);
    }
    // A width x height sprite of one colour, the top-left pixel keyed when asked.
    int AddSprite(uint16_t colour, int width = 2, int height = 2, bool keyedCorner = false) {
        std::vector<uint16_t> pixels(static_cast<size_t>(width * height), colour);
        // Rows are stored bottom row first: the top-left pixel starts the last row.
        if (keyedCorner) pixels[static_cast<size_t>((height - 1) * width)] = kKey;
        const int index = core.GetCurrentSprite();
        EXPECT_EQ(
            core.AddSprite(width, height, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1),
            1);
        return index;
    }
    // Registers an actor of the description; null when the registry gave no slot.
    CActor* Make(ACTORDESC desc) {
        core.CreateActor(0, &desc);
        return container().GetActorObject(desc.slot);
    }
    uint16_t Pixel(int x, int y) {
        uint16_t pixel = 0;
        core.GetSurfaceRectBuffer(&pixel, RECT{x, y, x, y}, 0);
        return pixel;
    }
    // The 2 x 2 block at (x, y), rows top first.
    std::vector<uint16_t> Block(int x, int y) {
        return {Pixel(x, y), Pixel(x + 1, y), Pixel(x, y + 1), Pixel(x + 1, y + 1)};
    }

    TestClock clock;
    CEngineObject core;
    CViewStandIn* view = nullptr;  // owned by the container
    bool created = false;
};

ACTORDESC Desc(int row, int x = 0, int y = 0, uint8_t inputKind = 0) {
    ACTORDESC desc{};
    desc.row = row;
    desc.x = x;
    desc.y = y;
    desc.inputKind = inputKind;
    return desc;
}

enum : uint8_t { U = 1, D = 2, L = 4, R = 8 };

void HoldKeys(CEngineObject& core, uint8_t keys) {
    const struct {
        uint8_t bit;
        uint8_t key;
    } arrows[] = {{U, VK_UP}, {D, VK_DOWN}, {L, VK_LEFT}, {R, VK_RIGHT}};
    for (const auto& arrow : arrows) {
        if (keys & arrow.bit) {
            core.KeyDown(arrow.key);
        } else {
            core.KeyUp(arrow.key);
        }
    }
}

TEST(Actor, InputBitsChooseTheStateRow) {
    struct Case {
        const char* name;
        bool directionalRows;
        uint8_t keys;
        int startRow;      // rows 30 (a wait of op 12), 31 (op 13) or 29 (no commands)
        bool runFirst;     // the start row runs once before the input is read
        uint8_t finished;  // rowFinished before the input is read
        int chosen, row, lastDirection, standing;
    };
    // clang-format off
    const Case cases[] = {
        {"up and right",              true,  U | R,         29, false, 0, 13, 13, 5, 0},
        {"up and down: down wins",    true,  U | D,         29, false, 0,  9,  9, 1, 0},
        {"left and right: right wins", true, L | R,         29, false, 0, 11, 11, 3, 0},
        {"up, left and right",        true,  U | L | R,     29, false, 0, 13, 13, 5, 0},
        {"all four",                  true,  U | D | L | R, 29, false, 0, 15, 15, 7, 0},
        {"down and left",             true,  D | L,         29, false, 0, 14, 14, 6, 0},
        {"no key: standing row",      true,  0,             29, false, 0,  0,  0, 0, 1},
        {"held while the row runs",   false, R,             29, false, 0,  3, 29, 0, 0},
        {"held once the row ended",   false, R,             29, false, 1, 11, 11, 3, 0},
        {"no key once the row ended", false, 0,             29, false, 1,  0,  0, 0, 1},
        {"held during a wait of op 13", false, R,           31, true,  0,  3,  3, 0, 0},
        {"held during a wait of op 12", false, R,           30, true,  0,  3, 30, 0, 0},
        {"no key during a wait of op 13", false, 0,         31, true,  0, -1, 31, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ENGINE record = ActorRecord();
        record.directionalRows = c.directionalRows;
        ActorEngine e(record);
        e.Fill(30, {Wait(kLongWait)});
        e.Fill(31, {Wait(kLongWait, kOpHeldWait)});
        CActor* const actor = e.Make(Desc(c.startRow, 0, 0, 1));
        ASSERT_NE(actor, nullptr);
        if (c.runFirst) actor->Run(c.startRow);
        actor->GetDescriptor()->rowFinished = c.finished;
        HoldKeys(e.core, c.keys);
        EXPECT_EQ(actor->ReadInput(), c.chosen);
        const ACTORDESC& d = *actor->GetDescriptor();
        EXPECT_EQ(d.row, c.row);
        EXPECT_EQ(d.lastDirection, c.lastDirection);
        EXPECT_EQ(d.standing, c.standing);
    }
}

TEST(Actor, DirectionalRowsWalkThenStandInTheLastDirection) {
    _ENGINE record = ActorRecord();
    record.directionalRows = 1;
    ActorEngine e(record);
    CActor* const actor = e.Make(Desc(0, 0, 0, 1));
    HoldKeys(e.core, U | R);
    actor->Update();
    EXPECT_EQ(actor->GetStateRow(), 13);
    EXPECT_EQ(actor->GetDescriptor()->lastDirection, 5);
    HoldKeys(e.core, 0);
    actor->Update();
    EXPECT_EQ(actor->GetStateRow(), 5);
    EXPECT_EQ(actor->GetPreviousRow(), 13);
    EXPECT_EQ(actor->GetDescriptor()->standing, 1);
}

TEST(Actor, ARowChangeDropsEveryChildAndResetsEffectAndLevel) {
    ActorEngine e;
    e.Fill(1, {Event(kEventMakeChild, {0, 0, 2}), Event(kEventMakeChild, {0, 0, 9}), Effect(20, 3),
               Wait(kLongWait)});
    e.SetChild(1, 2, CHILDDESC{0, 0, kChildRow});
    e.SetChild(1, 9, CHILDDESC{0, 0, kChildRow});
    e.Fill(kChildRow, {Wait(kLongWait)});
    CActor* const actor = e.Make(Desc(1));
    actor->Update();
    ACTORDESC& d = *actor->GetDescriptor();
    ASSERT_EQ(d.childCount, 2);
    ASSERT_EQ(d.effect, 3);
    // The same row again changes nothing.
    actor->SetStateRow(1);
    EXPECT_EQ(d.childCount, 2);
    EXPECT_EQ(d.level, 20);
    actor->SetStateRow(2);
    EXPECT_EQ(d.childCount, 0);
    EXPECT_EQ(actor->GetChild(2), nullptr);
    EXPECT_EQ(actor->GetChild(9), nullptr);
    EXPECT_EQ(d.effect, 0);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(actor->GetPreviousRow(), 1);
}

TEST(Actor, EventsMakePlaceAttachAndDetachChildren) {
    struct Case {
        const char* name;
        std::vector<PATTERNCOMMAND> row;
        int slot;          // the child slot looked at after one frame
        bool child;        // a child is there
        int moved;         // pixels the actor moved right in the frame
        int detached = 0;  // the child's link
        POINT offset{0, 0};
    };
    const Case cases[] = {
        {"op 0 makes the child, the row goes on", {Event(0, {0, 2, 3}), Move(kRight)}, 3, true, 1},
        {"op 0 with slot 20 makes none", {Event(0, {0, 2, 20}), Move(kRight)}, 19, false, 1},
        {"op 0 with slot 255 makes none", {Event(0, {0, 2, 255}), Move(kRight)}, 0, false, 1},
        {"op 1 for an empty slot ends the frame's run",
         {Event(1, {1, 0, 1, 0, 7}), Move(kRight)},
         7,
         false,
         0},
        {"op 1 places the child and ends the frame's run",
         {Event(0, {0, 0, 7}), Event(1, {Low(-5), High(-5), 7, 0, 7}), Move(kRight)},
         7,
         true,
         0,
         0,
         POINT{-5, 7}},
        {"op 3 detaches, the row goes on",
         {Event(0, {0, 0, 4}), Event(3, {4}), Move(kRight)},
         4,
         true,
         1,
         1},
        {"op 2 attaches again",
         {Event(0, {0, 0, 4}), Event(3, {4}), Event(2, {4}), Move(kRight)},
         4,
         true,
         1,
         0},
        {"ops 2 and 3 for an empty slot go on",
         {Event(3, {9}), Event(2, {30}), Move(kRight)},
         9,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorEngine e;
        e.Fill(1, c.row);
        for (int slot = 0; slot < kPatternChildSlots; ++slot)
            e.SetChild(1, slot, CHILDDESC{0, 0, kChildRow});
        e.Fill(kChildRow, {Wait(kLongWait)});
        CActor* const actor = e.Make(Desc(1, 10, 5));
        actor->Update();
        const CChildObject* const child = actor->GetChild(c.slot);
        EXPECT_EQ(child != nullptr, c.child);
        EXPECT_EQ(actor->GetDescriptor()->childCount, c.child ? 1 : 0);
        EXPECT_EQ(actor->GetDescriptor()->x, 10 + c.moved);
        if (!child) continue;
        EXPECT_EQ(child->GetLink().detached, c.detached);
        POINT offset{};
        child->GetOffset(&offset);
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
        EXPECT_EQ(child->GetLink().parentSlot, actor->GetSlotIndex());
    }
}

// The row [op 0, move right] again and again: the child of slot 3 is made once and kept.
TEST(Actor, ATakenChildSlotIsLeftAlone) {
    ActorEngine e;
    e.Fill(1, {Event(kEventMakeChild, {0, 2, 3}), Move(kRight)});
    e.SetChild(1, 3, CHILDDESC{0, 0, kChildRow});
    e.Fill(kChildRow, {Wait(kLongWait)});
    CActor* const actor = e.Make(Desc(1, 10, 5));
    e.core.RunActor(0, 1);
    const CChildObject* const first = actor->GetChild(3);
    ASSERT_NE(first, nullptr);
    uint8_t group[2] = {};
    first->GetSpriteGroup(group);
    EXPECT_EQ(group[1], 2);
    for (int frame = 0; frame < 4; ++frame) e.core.RunActor(0, 1);
    EXPECT_EQ(actor->GetChild(3), first);
    EXPECT_EQ(actor->GetDescriptor()->childCount, 1);
    EXPECT_EQ(actor->GetDescriptor()->x, 13);  // every other frame ends the row
}

TEST(Actor, AChildRunsItsOwnRowAndIsDroppedWhenItEnds) {
    struct Case {
        const char* name;
        CHILDDESC descriptor;
        int frames;  // frames in which the child is still there, counting the one it is made in
    };
    // clang-format off
    const Case cases[] = {
        {"row 40 of two steps", {0, 0, kChildRow}, 2},
        {"mode 1 banks row 10 to 816, past the table", {1, 0, 10}, 0},
        {"row 48, past the table", {0, 0, 48}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorEngine e;
        e.Fill(1, {Event(kEventMakeChild, {0, 0, 0}), Wait(kLongWait)});
        e.SetChild(1, 0, c.descriptor);
        e.Fill(kChildRow, {Move(kRight), Move(kDown)});
        CActor* const actor = e.Make(Desc(1, 10, 5));
        for (int frame = 0; frame < c.frames; ++frame) {
            EXPECT_TRUE(e.core.RunActor(0, 1));
            const CChildObject* const child = actor->GetChild(0);
            ASSERT_NE(child, nullptr) << "frame " << frame;
            EXPECT_EQ(child->GetStateRow(), kChildRow);
            POINT at{};
            child->GetPosition(&at);
            EXPECT_EQ(at.x, 11);  // its own steps: right, then down
            EXPECT_EQ(at.y, 5 + frame);
            EXPECT_EQ(actor->GetDescriptor()->noChildren, 0);
        }
        e.core.RunActor(0, 1);
        EXPECT_EQ(actor->GetChild(0), nullptr);
        EXPECT_EQ(actor->GetDescriptor()->childCount, 0);
        EXPECT_EQ(actor->GetDescriptor()->noChildren, 1);
    }
}

// A child whose parent slot holds no actor ends at its next step.
TEST(Actor, AChildWithoutAParentInItsSlotEnds) {
    ActorEngine e;
    e.Fill(1, {Event(kEventMakeChild, {0, 0, 0}), Wait(kLongWait)});
    e.SetChild(1, 0, CHILDDESC{0, 0, kChildRow});
    e.Fill(kChildRow, {Wait(kLongWait)});
    CActor* const actor = e.Make(Desc(1));
    actor->Update();
    ASSERT_NE(actor->GetChild(0), nullptr);
    // Detached from its slot, the caller runs it: the child finds no parent and is dropped.
    e.core.DetachActor(0);
    const std::unique_ptr<CActor> owned(actor);
    EXPECT_TRUE(actor->Run(1));
    EXPECT_EQ(actor->GetChild(0), nullptr);
    EXPECT_EQ(actor->GetDescriptor()->noChildren, 1);
}

// Without a pattern table an event of op 0 is consumed and makes nothing.
TEST(Actor, NoChildWithoutAPatternTable) {
    _ENGINE record = ActorRecord();
    record.patternRows = 0;
    ActorEngine e(record);
    ASSERT_EQ(e.patterns().GetPatternTable(), nullptr);
    CActor* const actor = e.Make(Desc(1));
    PATTERNEVENT make{1, kEventCommand, kEventMakeChild, {0, 0, 0}};
    EXPECT_FALSE(actor->HandleEvent(&make, 1));
    EXPECT_EQ(make.pending, 0);
    const uint8_t group[2] = {0, 0};
    actor->CreateChild(group, 1, 0);
    EXPECT_EQ(actor->GetChild(0), nullptr);
    EXPECT_EQ(actor->GetDescriptor()->childCount, 0);
    EXPECT_FALSE(actor->Run(1));  // nothing to run and no child: done
}

TEST(Actor, HoldReportsBusy) {
    const struct {
        uint8_t hold;
        bool running, finished;
    } cases[] = {{0, false, true}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.hold});
        ActorEngine e;
        CActor* const actor = e.Make(Desc(2));  // row 2 has no commands: it ends at once
        e.core.SetActorHold(0, c.hold);
        EXPECT_EQ(e.core.RunActor(0, 2), c.running);
        EXPECT_EQ(actor->GetDescriptor()->rowFinished, 1);
        EXPECT_EQ(actor->GetDescriptor()->noChildren, 1);
        EXPECT_EQ(e.core.IsActorRowFinished(0), c.finished);
    }
}

TEST(Actor, DrawsItsSpriteKeyedOrThroughTheEffectBlit) {
    _ENGINE record = ActorRecord();
    record.clearColor = kGrey;
    ActorEngine e(record);
    const int sprite = e.AddSprite(kRed, 2, 2, true);
    // The effect blit reference: the root's own blit of the kind on a cleared surface.
    const auto reference = [&](int kind, uint8_t level) {
        e.core.ClearSurface(0);
        if (kind < 0) {
            e.core.Blt(4, 3, sprite, 0);
        } else {
            const int pair[2] = {0, sprite};
            e.core.EffectBlt(4, 3, pair, level, static_cast<uint8_t>(kind));
        }
        return e.Block(4, 3);
    };
    CActor* const actor = e.Make(Desc(2, 4, 3));
    struct Case {
        uint8_t effect, level;
    };
    for (const Case c : {Case{0, 0}, Case{1, 10}, Case{3, 20}, Case{8, 31}}) {
        SCOPED_TRACE(int{c.effect});
        e.core.ClearSurface(0);
        ACTORDESC& d = *actor->GetDescriptor();
        d.effect = c.effect;
        d.level = c.level;
        actor->Run(2);
        const std::vector<uint16_t> drawn = e.Block(4, 3);
        EXPECT_EQ(drawn, reference(c.effect - 1, c.level));
        // The kind is the effect less one, not the effect itself.
        if (c.effect > 0 && c.effect < 8) {
            EXPECT_NE(drawn, reference(c.effect, c.level));
        }
    }
    // Effect 0: the keyed corner keeps the background.
    e.core.ClearSurface(0);
    actor->GetDescriptor()->effect = 0;
    actor->Run(2);
    EXPECT_EQ(e.Block(4, 3), (std::vector<uint16_t>{kGrey, kRed, kRed, kRed}));
}

// The sprite drawn is the group's first sprite plus the frame, both from pattern data.
TEST(Actor, ASpriteOutsideTheTableDrawsNothing) {
    ActorEngine e;
    e.AddSprite(kRed);
    CActor* const actor = e.Make(Desc(2, 4, 3));
    const struct {
        uint16_t base;
        uint8_t frame, effect;
    } cases[] = {{0, 9, 0}, {0, 10, 0}, {0, 200, 2}, {65535, 255, 0}, {65535, 255, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.frame});
        e.core.ClearSurface(0);
        ACTORDESC& d = *actor->GetDescriptor();
        d.spriteBase = c.base;
        d.frame = c.frame;
        d.effect = c.effect;
        actor->Run(2);
        EXPECT_EQ(e.Block(4, 3), std::vector<uint16_t>(4, 0));
    }
}

// Attached, a child is drawn at the parent's position under the scroll, moved by its pattern
// offset and its placement; detached, at its own position.
TEST(Actor, ChildrenAreDrawnAttachedOrDetached) {
    ActorEngine e;
    e.AddSprite(kRed);
    e.AddSprite(kBlue);
    e.view->scroll = POINT{2, 1};
    // The parent makes the child with sprite group {0, 1} and places it by (1, 2).
    e.Fill(1, {Event(kEventMakeChild, {0, 1, 5}), Event(kEventPlaceChild, {1, 0, 2, 0, 5}),
               Wait(kLongWait)});
    e.SetChild(1, 5, CHILDDESC{0, 0, kChildRow});
    e.Fill(kChildRow, {Shift(3, 0), Wait(kLongWait)});
    CActor* const actor = e.Make(Desc(1, 10, 4));
    e.core.ClearSurface(0);
    actor->Update();
    // The parent at its screen position (10, 4); the child at 10 - 2 + 3 + 1, 4 - 1 + 0 + 2.
    EXPECT_EQ(e.Block(10, 4), std::vector<uint16_t>(4, kRed));
    EXPECT_EQ(e.Block(12, 5), std::vector<uint16_t>(4, kBlue));

    // Its own position counts only once it is detached.
    actor->SetChildPosition(20, 8, 5);
    POINT own{};
    actor->GetChildPosition(&own, 5);
    EXPECT_EQ(own.x, 20);
    e.core.ClearSurface(0);
    actor->Update();
    EXPECT_EQ(e.Block(12, 5), std::vector<uint16_t>(4, kBlue));
    actor->SetChildDetached(5, 1);
    e.core.ClearSurface(0);
    actor->Update();
    EXPECT_EQ(e.Pixel(12, 5), 0);
    EXPECT_EQ(e.Block(19, 9), std::vector<uint16_t>(4, kBlue));
    // The parent's flags decide whether its children draw.
    e.core.SetActorFlags(0, 0, 1);
    e.core.ClearSurface(0);
    actor->Update();
    EXPECT_EQ(e.Pixel(19, 9), 0);
    EXPECT_EQ(e.Pixel(10, 4), 0);
    POINT none{7, 7};
    actor->GetChildPosition(&none, 6);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// Slot 3 holds an actor, slot 6 an engine object of another class, slot 4 nothing; 255 and
// 65535 lie outside the slots.
TEST(Actor, RootActorOperationsOnEveryKindOfSlot) {
    _ENGINE record = ActorRecord();
    record.groupOffset1 = 100;
    record.groupStride[1] = 3;
    ActorEngine e(record);
    CEngineObject& core = e.core;
    for (int i = 0; i < 3; ++i) core.CreateActor(1, nullptr);  // refused: no description
    ACTORDESC taken = Desc(0);
    for (int i = 0; i < 3; ++i) core.CreateActor(1, &taken);  // hands out slots 0 to 2
    e.Fill(1, {Move(kRight), Move(kRight), Effect(5, 2), Wait(kLongWait)});
    CActor* const actor = e.Make(Desc(1, 10, 5));
    ASSERT_EQ(actor, e.container().GetActorObject(3));
    auto* const standIn = new CEngineObject();
    e.Put(kFirstActor + 6, standIn);

    for (const int slot : {4, 6, 255, 65535}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(core.GetActorDescriptor(slot), nullptr);
        EXPECT_FALSE(core.RunActor(static_cast<uint16_t>(slot), 1));
        EXPECT_FALSE(core.IsActorRowFinished(static_cast<uint16_t>(slot)));
        uint8_t group[2] = {9, 9};
        core.GetActorSpriteGroup(static_cast<uint16_t>(slot), group);
        EXPECT_EQ(group[0], 9);
        const uint8_t given[2] = {1, 1};
        core.SetActorSpriteGroup(static_cast<uint16_t>(slot), given);
        core.ResetActor(static_cast<uint16_t>(slot));
        core.RestartActor(static_cast<uint16_t>(slot));
        core.SetActorFlags(slot, 0, 0);
        core.SetActorHold(static_cast<uint16_t>(slot), 1);
        core.SetActorPosition(static_cast<uint16_t>(slot), 1, 1);
        core.SetActorSpeed(static_cast<uint16_t>(slot), 99);
        core.SelectActor(slot);
        EXPECT_EQ(core.GetCurrentActor(), nullptr);
    }
    EXPECT_EQ(core.GetActor(6), standIn);

    ACTORDESC* const d = core.GetActorDescriptor(3);
    ASSERT_EQ(d, actor->GetDescriptor());
    EXPECT_EQ(d->slot, 3);
    EXPECT_TRUE(core.RunActor(3, 1));
    EXPECT_EQ(d->x, 11);
    // The speed of the running row: 60 steps 5 pixels.
    core.SetActorSpeed(3, 60);
    core.RunActor(3, 1);
    EXPECT_EQ(d->x, 16);
    core.SetActorPosition(3, -7, 9);
    EXPECT_EQ(d->x, -7);
    EXPECT_EQ(d->y, 9);
    const uint8_t group[2] = {1, 2};
    core.SetActorSpriteGroup(3, group);
    EXPECT_EQ(d->spriteBase, 106);
    uint8_t out[2] = {};
    core.GetActorSpriteGroup(3, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    core.SetActorFlags(3, 0, 1);
    EXPECT_EQ(d->draw, 0);
    EXPECT_EQ(d->runPattern, 1);
    core.RunActor(3, 1);
    EXPECT_EQ(d->effect, 2);
    core.ResetActor(3);
    EXPECT_EQ(d->effect, 0);
    EXPECT_EQ(d->level, 0);
    core.RunActor(3, 1);
    EXPECT_EQ(d->x, -6);  // the row started again
    core.RunActor(3, 1);
    core.RestartActor(3);
    core.RunActor(3, 1);
    EXPECT_EQ(d->x, -4);
    EXPECT_FALSE(core.IsActorRowFinished(3));
    core.SetActorHold(3, 1);
    d->rowFinished = 1;
    EXPECT_FALSE(core.IsActorRowFinished(3));
    core.SetActorHold(3, 0);
    EXPECT_TRUE(core.IsActorRowFinished(3));
}

TEST(Actor, SelectingFocusesTheCameraAndDetachingLeavesNoCurrentActor) {
    ActorEngine e;
    CActor* const first = e.Make(Desc(0));
    CActor* const second = e.Make(Desc(0));
    e.core.SelectActor(1);
    EXPECT_EQ(e.core.GetCurrentActor(), second);
    EXPECT_EQ(e.core.GetCurrentActorIndex(), 1);
    EXPECT_EQ(e.view->followed, 1);
    // An actor reaches the registry of component 273, not a registry of its own.
    static_cast<CFrameControl&>(*first).SelectActor(0);
    EXPECT_EQ(e.core.GetCurrentActor(), first);
    EXPECT_EQ(static_cast<CFrameControl&>(*second).GetCurrentActor(), first);
    e.core.DetachActor(0);
    const std::unique_ptr<CActor> owned(first);
    EXPECT_EQ(e.core.GetCurrentActor(), nullptr);
    EXPECT_EQ(e.core.GetCurrentActorIndex(), 0);
    EXPECT_FALSE(e.core.HasActor(0));
}

// The selected actor is followed on the usual 640 x 480 view of a map of 100 x 100 tiles of 32
// pixels: the frame's map step moves the scroll, holds the actor in the map and places every
// actor on the screen.
TEST(Actor, TheCameraFollowsTheSelectedActor) {
    struct Case {
        const char* name;
        POINT world, placed, scroll;
        POINT screen;  // the followed actor's screen position after the frame
    };
    // clang-format off
    const Case cases[] = {
        {"near the corner",  {100, 100},   {100, 100},   {0, 0},       {100, 100}},
        {"in the middle",    {2000, 1500}, {2000, 1500}, {1696, 1276}, {2000, 1500}},
        {"at the far corner", {3200, 3200}, {3200, 3200}, {2560, 2720}, {640, 480}},
        {"outside the map",  {-5, 4000},   {0, 3200},    {0, 2720},    {0, 480}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ENGINE record = HostRecord();
        record.patternRows = 4;
        record.patternCommands = 4;
        record.maxMaps = 1;
        record.groupStride[0] = 1;
        ActorEngine e(record, nullptr, true);
        e.core.GetComponents()->tileSize = 32;
        e.core.GetEngine()->viewRect = RECT{0, 0, 640, 480};
        CTileMap* const view = e.container().GetMapView(0);
        ASSERT_NE(view, nullptr);
        std::vector<MAPCELL> cells(100 * 100, MAPCELL{9, 0, 0});  // tiles of no sprite
        MAPRECORD header{};
        header.width = 100;
        header.height = 100;
        header.cells = cells.data();
        ASSERT_TRUE(view->CreateMap(100, 100, &header, nullptr));
        view->InitView();
        e.AddSprite(kRed);
        e.AddSprite(kGreen);
        // Input kind 1 without keys: the screen position is the camera's.
        CActor* const followed = e.Make(Desc(2, c.world.x, c.world.y, 1));
        ACTORDESC other = Desc(2, c.placed.x + 104, c.placed.y + 124, 1);
        other.groupNumber = 1;
        CActor* const placed = e.Make(other);
        e.core.SelectActor(0);
        EXPECT_EQ(view->GetFollowActor(), 0);
        e.core.SetUpdateFrame(true);
        e.core.RunFrame(nullptr, nullptr);
        POINT scroll{};
        e.core.GetScrollPos(&scroll);
        EXPECT_EQ(scroll.x, c.scroll.x);
        EXPECT_EQ(scroll.y, c.scroll.y);
        const ACTORDESC& d = *followed->GetDescriptor();
        EXPECT_EQ(d.x, c.placed.x);
        EXPECT_EQ(d.y, c.placed.y);
        EXPECT_EQ(d.screenPos[0], c.screen.x);
        EXPECT_EQ(d.screenPos[1], c.screen.y);
        // The other actor, placed under the scroll the followed actor made, is drawn there.
        const int32_t* const at = placed->GetDescriptor()->screenPos;
        const POINT held{std::min<LONG>(c.placed.x + 104, 3200),
                         std::min<LONG>(c.placed.y + 124, 3200)};
        EXPECT_EQ(at[0], held.x - c.scroll.x);
        EXPECT_EQ(at[1], held.y - c.scroll.y);
        if (at[0] >= 0 && at[0] < 639 && at[1] >= 0 && at[1] < 479) {
            EXPECT_EQ(e.Block(at[0], at[1]), std::vector<uint16_t>(4, kGreen));
        }
    }
}

// Every occupied slot runs in index order, those above the registry's cursor after it wrapped
// included; a registry without a free slot writes -1 into the description.
TEST(Actor, TheRegistryWrapsAndFills) {
    ActorEngine e;
    e.Fill(1, {Move(kRight), Wait(kLongWait)});
    std::vector<CActor*> actors;
    for (int slot = 0; slot < kActorCount; ++slot) {
        ACTORDESC desc = Desc(1, slot, 0);
        e.core.CreateActor(0, &desc);
        ASSERT_EQ(desc.slot, slot);
        actors.push_back(e.container().GetActorObject(slot));
    }
    ACTORDESC refused = Desc(1);
    e.core.CreateActor(0, &refused);
    EXPECT_EQ(refused.slot, -1);
    refused.slot = 7;
    e.core.CreateActor(1, &refused);
    EXPECT_EQ(refused.slot, -1);

    // Slot 0 is freed and taken again: the cursor wraps to 1, below every other actor.
    e.core.DetachActor(0);
    delete actors[0];
    actors[0] = e.Make(Desc(1, 0, 0));
    ASSERT_EQ(actors[0], e.container().GetActorObject(0));
    e.core.SetUpdateFrame(true);
    e.core.RunFrame(nullptr, nullptr);
    for (int slot = 0; slot < kActorCount; ++slot)
        ASSERT_EQ(actors[slot]->GetDescriptor()->x, slot + 1) << "slot " << slot;
    // The next free slot is searched from the cursor on.
    e.core.DetachActor(200);
    delete actors[200];
    ACTORDESC next = Desc(1);
    e.core.CreateActor(1, &next);
    EXPECT_EQ(next.slot, 200);
}

// Three actors, keyed, through an effect and under a held flag of actor 0, drawn by the frame
// procedure and presented in the window.
TEST(Actor, AFrameOfThreeActorsInTheWindow) {
    dvtest::ResetPlatform();
    _ENGINE record = ActorRecord();
    record.screenWidth = 64;
    record.screenHeight = 48;
    record.windowRect = RECT{0, 0, 64, 48};
    TestWindow window(64, 48);
    {
        ActorEngine e(record, window.get());
        ASSERT_TRUE(e.created);
        e.AddSprite(kRed, 4, 4);
        e.AddSprite(kGreen, 4, 4, true);
        e.AddSprite(kBlue, 4, 4);
        e.Fill(1, {Move(kRight), Wait(kLongWait)});
        const struct {
            uint8_t group, effect;
            int x, y;
        } made[] = {{0, 0, 4, 30}, {1, 0, 20, 30}, {2, 1, 40, 30}};
        for (const auto& m : made) {
            ACTORDESC desc = Desc(1, m.x, m.y);
            desc.groupNumber = m.group;
            desc.effect = m.effect;
            desc.level = 16;
            ASSERT_NE(e.Make(desc), nullptr);
        }
        e.core.SetUpdateFrame(true);
        e.core.GameProc(window.get(), WM_MOUSEMOVE, 0, 0);
        const dvtest::ClientImage image = dvtest::ReadClientPixels(window.get());
        ASSERT_EQ(image.width, 64);
        // Each actor stepped right once before it was drawn.
        EXPECT_EQ(image.At(5, 31), 0xFF0000u);
        EXPECT_EQ(image.At(8, 33), 0xFF0000u);
        EXPECT_EQ(image.At(4, 31), 0u);
        EXPECT_EQ(image.At(21, 30), 0u);  // the keyed corner
        EXPECT_EQ(image.At(22, 31), 0x00FF00u);
        // Effect kind 0 at level 16 over black: a blue of the blend's weight.
        const uint32_t blended = image.At(42, 31);
        EXPECT_GT(blended, 0u);
        EXPECT_LT(blended, 0xFFu);
    }
    dvtest::ResetPlatform();
}

}  // namespace
