// The pattern runner against the test clock: rows of commands run call by call on a bare
// description, with the position, frame and events expected after each call; the speed table;
// waits across the clock's wrap and waits that a held direction ends; rows that cannot run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "PatternFixture.h"

using namespace fixtures;

namespace {

constexpr int kRow = 3;

// One call of RunPatternRow: the clock at the call, the result, and the description after it.
struct Call {
    DWORD at;
    bool running;
    int32_t x, y;
    uint8_t frame = 0;
    int event = -1;  // op of the event that the call posted, -1 for none
};

struct Scenario {
    const char* name;
    uint8_t speed;
    std::vector<PATTERNCOMMAND> commands;
    std::vector<Call> calls;
    uint8_t startFrame = 0;
    DWORD start = 0;  // the clock when the runner is made
};

void Play(const Scenario& s) {
    SCOPED_TRACE(s.name);
    TestClock clock(s.start);
    Runner r;
    r.table.Fill(kRow, s.speed, {}, s.startFrame);
    for (PATTERNCOMMAND command : s.commands) r.table->AppendPatternCommand(kRow, &command);
    int index = 0;
    for (const Call& c : s.calls) {
        SCOPED_TRACE(testing::Message() << "call " << index++ << " at " << c.at);
        clock.Set(c.at);
        EXPECT_EQ(r.runner.RunPatternRow(kRow), c.running);
        EXPECT_EQ(r.desc.x, c.x);
        EXPECT_EQ(r.desc.y, c.y);
        EXPECT_EQ(r.desc.frame, c.frame);
        EXPECT_EQ(r.desc.event.pending ? r.desc.event.op : -1, c.event);
        r.desc.event.pending = 0;  // consumed, as the actor does
    }
}

TEST(PatternRunner, RowsRunCallByCall) {
    // clang-format off
    const Scenario scenarios[] = {
        {"a repeated step at speed 60: 5 pixels a call, the end step, then the row again", 60,
         {Repeat(3), Move(kRight)},
         {{0, true, 5, 0}, {0, true, 10, 0}, {0, true, 15, 0}, {0, false, 15, 0},
          {0, true, 20, 0}}},
        {"speed 48: 1 pixel a step, each later step more than 8 ms after the call that found "
         "the delay armed", 48,
         {Repeat(3), Move(kRight)},
         {{0, true, 1, 0}, {0, true, 1, 0}, {8, true, 1, 0}, {9, true, 2, 0}, {9, true, 2, 0},
          {17, true, 2, 0}, {18, true, 3, 0}, {18, true, 3, 0}, {26, true, 3, 0},
          {27, false, 3, 0}, {27, true, 4, 0}}},
        {"a wait starts at the first call that finds it pending; the row restarts its frame", 50,
         {Wait(500), Frame(4)},
         {{0, true, 0, 0, 2}, {10, true, 0, 0, 2}, {510, true, 0, 0, 2}, {511, true, 0, 0, 4},
          {511, false, 0, 0, 4}, {511, true, 0, 0, 2}},
         2},
        {"a wait across the wrap of the tick count", 50,
         {Wait(500), Move(kRight)},
         {{0xFFFFFF00u, true, 0, 0}, {0xFFFFFF10u, true, 0, 0}, {0x104, true, 0, 0},
          {0x105, true, 1, 0}, {0x105, false, 1, 0}},
         0, 0xFFFFFF00u},
        {"zero and negative waits are no waits", 50,
         {Wait(0), Wait(-30), Move(kDown)},
         {{0, true, 0, 0}, {0, true, 0, 0}, {0, true, 0, 1}, {0, false, 0, 1}}},
        {"a last command that chains ends the row in the same call", 50,
         {Move(kDown), Shift(3, -2)},
         {{0, true, 0, 1}, {0, false, 3, -1}, {0, true, 3, 0}}},
        {"speed 11 plus 250 wraps to speed 5: 352 ms of delay", 11,
         {AddSpeed(250), Move(kRight)},
         {{0, true, 1, 0}, {0, true, 1, 0}, {352, true, 1, 0}, {353, false, 1, 0}}},
        {"op 10 sets the speed and chains", 0,
         {Speed(200), Move(kLeft)},
         {{0, true, -75, 0}, {0, false, -75, 0}}},
        {"op 18 sets the step: 0 moves 1 pixel, above 100 moves 100", 50,
         {Step(0), Move(kDownRight), Step(250), Move(kUpLeft), Step(7), Move(kDownLeft)},
         {{0, true, 1, 1}, {0, true, -99, -99}, {0, true, -106, -92}, {0, false, -106, -92}}},
        {"op 17 places and chains", 60,
         {Place(100, -50), Move(kUpRight)},
         {{0, true, 105, -55}, {0, false, 105, -55}}},
        {"events are done at once and never chain; ops from 4 and other kinds post nothing", 50,
         {Event(0, {0, 2, 3}), Move(kRight), Event(4), Command(1, 3), Event(3, {5}), Event(1)},
         {{0, true, 0, 0, 0, 0}, {0, true, 1, 0}, {0, true, 1, 0}, {0, true, 1, 0},
          {0, true, 1, 0, 0, 3}, {0, true, 1, 0, 0, 1}, {0, false, 1, 0}}},
        {"motion ops from 20 do nothing and do not chain", 50,
         {Motion(20), Motion(255), Move(kUp)},
         {{0, true, 0, 0}, {0, true, 0, 0}, {0, true, 0, -1}, {0, false, 0, -1}}},
    };
    // clang-format on
    for (const Scenario& s : scenarios) Play(s);
}

// Steps and delays of the speed table, seen on a row of two steps right: the second step comes
// more than the delay after the call that found the delay armed.
TEST(PatternRunner, SpeedTable) {
    struct Case {
        uint8_t speed;
        int32_t step;
        DWORD delay;
    };
    // clang-format off
    const Case cases[] = {
        {0, 1, 392}, {10, 1, 312}, {40, 1, 72}, {48, 1, 8}, {49, 1, 1},
        {50, 1, 0}, {51, 1, 0}, {52, 1, 0}, {53, 2, 0}, {100, 25, 0},
        {149, 50, 0}, {249, 100, 0}, {255, 100, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int{c.speed});
        TestClock clock(1000);
        Runner r;
        r.table.Fill(0, c.speed, {Move(kRight), Move(kRight)});
        EXPECT_TRUE(r.runner.RunPatternRow(0));
        EXPECT_EQ(r.desc.x, c.step);
        if (c.delay > 0) {
            EXPECT_TRUE(r.runner.RunPatternRow(0));
            clock.Set(1000 + c.delay);
            EXPECT_TRUE(r.runner.RunPatternRow(0));
            EXPECT_EQ(r.desc.x, c.step);
            clock.Set(1000 + c.delay + 1);
        }
        EXPECT_TRUE(r.runner.RunPatternRow(0));
        EXPECT_EQ(r.desc.x, 2 * c.step);
    }
}

// Waits of ops 13 and 14 end when a held direction (EndWaitState) or the start of a row ends
// them; a plain wait does not; a timeout leaves the wait's state.
TEST(PatternRunner, WaitsThatAHeldDirectionEnds) {
    struct Case {
        uint8_t op;
        uint8_t state;
        bool ends;
    };
    for (const Case c :
         {Case{kOpWait, 1, false}, Case{kOpHeldWait, 2, true}, Case{kOpHeldWaitOther, 3, true}}) {
        SCOPED_TRACE(int{c.op});
        TestClock clock(0);
        Runner r;
        r.table.Fill(0, 50, {Wait(1000, c.op), Move(kRight)});
        EXPECT_TRUE(r.runner.RunPatternRow(0));
        EXPECT_TRUE(r.runner.IsWaiting());
        EXPECT_EQ(r.runner.GetWaitState(), c.state);
        EXPECT_TRUE(r.runner.RunPatternRow(0));  // the wait's timer starts
        clock.Set(10);
        EXPECT_EQ(r.runner.EndWaitState(), c.ends);
        EXPECT_EQ(r.runner.IsWaiting(), !c.ends);
        EXPECT_TRUE(r.runner.RunPatternRow(0));
        EXPECT_EQ(r.desc.x, c.ends ? 1 : 0);
        // Timed out instead: the state stays.
        Runner timed;
        timed.table.Fill(0, 50, {Wait(100, c.op), Move(kRight)});
        timed.runner.RunPatternRow(0);
        timed.runner.RunPatternRow(0);
        clock.Set(111);
        EXPECT_TRUE(timed.runner.RunPatternRow(0));
        EXPECT_EQ(timed.desc.x, 1);
        EXPECT_EQ(timed.runner.GetWaitState(), c.state);
        EXPECT_FALSE(timed.runner.IsWaiting());
    }
    // The start of another row ends a held-direction wait.
    TestClock clock(0);
    Runner r;
    r.table.Fill(0, 50, {Wait(1000, kOpHeldWait), Move(kRight)});
    r.table.Fill(1, 50, {Move(kRight), Move(kDown), Move(kDown)});
    r.runner.RunPatternRow(0);
    EXPECT_TRUE(r.runner.IsWaiting());
    // Row 1 continues at the index that row 0 reached.
    EXPECT_TRUE(r.runner.RunPatternRow(1));
    EXPECT_FALSE(r.runner.IsWaiting());
    EXPECT_EQ(r.desc.x, 0);
    EXPECT_EQ(r.desc.y, 1);
}

// A speed below 50 set during a wait starts the wait's full time again at the next call.
TEST(PatternRunner, ASlowSpeedRestartsAPendingWait) {
    TestClock clock(0);
    Runner r;
    r.table.Fill(0, 60, {Wait(100), Move(kRight)});
    r.runner.RunPatternRow(0);
    r.runner.RunPatternRow(0);  // the wait starts at 0
    clock.Set(50);
    r.runner.SetRunnerSpeed(20);
    clock.Set(60);
    EXPECT_TRUE(r.runner.RunPatternRow(0));  // and again at 60
    clock.Set(101);
    EXPECT_TRUE(r.runner.RunPatternRow(0));
    EXPECT_EQ(r.desc.x, 0);
    clock.Set(161);
    EXPECT_TRUE(r.runner.RunPatternRow(0));
    EXPECT_EQ(r.desc.x, 1);
}

TEST(PatternRunner, EventsCarryTheirArgumentsAndOverwriteAnUnconsumedEvent) {
    Runner r;
    r.table.Fill(0, 50, {Event(0, {1, 2, 3, 4, 5, 6}), Event(1, {9, 8, 7})});
    r.runner.RunPatternRow(0);
    const PATTERNEVENT& event = r.desc.event;
    EXPECT_EQ(event.pending, 1);
    EXPECT_EQ(event.kind, kEventCommand);
    EXPECT_EQ(event.op, 0);
    EXPECT_EQ(std::vector<uint8_t>(event.args, event.args + 6),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    r.runner.RunPatternRow(0);
    EXPECT_EQ(event.op, 1);
    EXPECT_EQ(std::vector<uint8_t>(event.args, event.args + 6),
              (std::vector<uint8_t>{9, 8, 7, 0, 0, 0}));
}

TEST(PatternRunner, EffectAndLevel) {
    Runner r;
    r.table.Fill(0, 50, {Effect(20, 3), Move(kUp)});
    r.runner.RunPatternRow(0);
    EXPECT_EQ(r.desc.level, 20);
    EXPECT_EQ(r.desc.effect, 3);
    EXPECT_EQ(r.desc.y, -1);  // op 19 chains
}

// Op 16 moves a child's pattern offset with its position; op 17 places the child alone.
TEST(PatternRunner, TheLinkOfAChild) {
    Runner r;
    int32_t parent[2] = {40, 50};
    CHILDLINK link{};
    link.parentPos = parent;
    r.runner.SetLink(&link);
    r.table.Fill(0, 50, {Shift(-4, 6), Place(7, 8), Shift(1, 1)});
    EXPECT_FALSE(r.runner.RunPatternRow(0));
    EXPECT_EQ(r.desc.x, 8);
    EXPECT_EQ(r.desc.y, 9);
    EXPECT_EQ(link.patternOffsetX, -3);
    EXPECT_EQ(link.patternOffsetY, 7);
    EXPECT_EQ(parent[0], 40);
    EXPECT_EQ(parent[1], 50);
}

// Rows outside the table, rows named by child descriptors past it, rows without commands and
// runners without a table do not run and leave the description alone.
TEST(PatternRunner, RowsThatCannotRun) {
    Runner r;
    r.table.Fill(5, 50, {Move(kDown)}, 9);
    r.table->GetPatternRow(6)->commandCount = 4;  // a count without an array
    const int32_t banked = CHILDDESC{1, 0, 10}.PatternRow();
    const int32_t plain = CHILDDESC{0, 0, 16}.PatternRow();
    for (const int row : {-1, 16, INT_MAX, INT_MIN, banked, plain, 4, 6}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(r.runner.RunPatternRow(row));
        r.runner.StartPatternRow(row);
        EXPECT_EQ(r.desc.frame, 0);
        EXPECT_EQ(r.desc.y, 0);
    }
    CMotionPattern bare;
    ACTORDESC desc{};
    bare.SetTarget(&desc);
    EXPECT_FALSE(bare.RunPatternRow(5));
    // Without a target the row runs and touches nothing.
    CMotionPattern blind;
    blind.SetPatternTable(r.table->GetPatternTable());
    EXPECT_TRUE(blind.RunPatternRow(5));
    EXPECT_FALSE(blind.RunPatternRow(5));
}

// A count above the commands held (a file written with a larger capacity): the runner reads
// the commands held and ends the row after them.
TEST(PatternRunner, ACountAboveTheCommandsHeld) {
    Runner r(4, 3);
    r.table.Fill(0, 50, {Move(kRight), Move(kRight), Move(kRight)});
    r.table->GetPatternRow(0)->commandCount = 300;
    for (int call = 1; call <= 3; ++call) {
        EXPECT_TRUE(r.runner.RunPatternRow(0));
        EXPECT_EQ(r.desc.x, call);
    }
    EXPECT_FALSE(r.runner.RunPatternRow(0));
}

// Command indexes set from outside the row neither read outside it nor stop it for good.
TEST(PatternRunner, CommandIndexOutsideTheRow) {
    for (const int index : {-2, 5, INT_MAX}) {
        SCOPED_TRACE(index);
        Runner r;
        r.table.Fill(0, 50, {Move(kRight), Move(kRight)});
        r.runner.RunPatternRow(0);
        r.runner.SetCommandIndex(index);
        for (int call = 0; call < 8; ++call) r.runner.RunPatternRow(0);
        EXPECT_GT(r.desc.x, 1);
    }
}

}  // namespace
