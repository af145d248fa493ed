// CMotionPattern: motion patterns, small scripts of 8-byte commands grouped in numbered rows
// that step an actor in eight directions, change its frame, speed and drawing effect, wait,
// and post events that make and place child objects. The class has two roles:
// - made with the engine pointers it is component 2, the owner of the pattern table (rows,
//   their commands and child descriptors), answering the table slots 43 to 56;
// - made with the default constructor it is a pattern runner: it refers to component 2's
//   table, runs one row at a time against its target ACTORDESC and keeps ten timers of its
//   own (timer 0 for waits, timer 1 for the step delay).
//
// Every row index is checked against the table's rows: a refused row makes the runner give
// false, a getter 0 or null and a setter nothing; so does a missing table. A row's command
// count above the commands its array holds is read as the commands held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ActorDesc.h"
#include "SurfaceBase.h"

class CTimerTable;

// One command: kind 0 motion, kind 2 event, any other kind has no effect. A 16-bit argument is
// signed little-endian: a0 a1 the first, a2 a3 the second.
struct PATTERNCOMMAND {
    uint8_t kind;
    uint8_t op;
    uint8_t args[6];
};
static_assert(sizeof(PATTERNCOMMAND) == 8);

constexpr int kPatternChildSlots = 20;

// One row. The fields before `commands` (84 bytes) are also the row's stored form.
struct PATTERNROW {
    int32_t children[kPatternChildSlots];  // child descriptors (CHILDDESC), one per child slot
    uint8_t startFrame;                    // frame given to the target when the row starts
    uint8_t speed;                         // speed byte applied when the row starts
    uint16_t commandCount;                 // commands of the row
    PATTERNCOMMAND* commands;              // the table's command capacity, or null while none
};
static_assert(offsetof(PATTERNROW, startFrame) == 80 && offsetof(PATTERNROW, speed) == 81 &&
              offsetof(PATTERNROW, commandCount) == 82);
constexpr size_t kPatternRowStoredBytes = 84;

// The head of the table. The first two fields (with the pointer's 4 bytes of the stored form
// left without meaning) are also the table's stored form; the sizes follow in memory only.
struct PATTERNTABLE {
    uint16_t rowsWithCommands;  // rows that have a command array
    uint16_t reserved;
    PATTERNROW* rows;         // rowCount rows
    int32_t rowCount;         // rows the table was made with
    int32_t commandCapacity;  // entries of every command array
};
constexpr size_t kPatternTableStoredBytes = 8;

// The child descriptor of one child slot, an int32 of the row: byte 0 the mode, byte 1 the
// bank, bytes 2 and 3 the row. Mode 1 banks the row: row + bank x 250 + 806.
struct CHILDDESC {
    uint8_t mode;
    uint8_t bank;
    uint16_t childRow;

    static CHILDDESC FromValue(int32_t value) {
        const uint32_t bits = static_cast<uint32_t>(value);
        return CHILDDESC{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                         static_cast<uint16_t>(bits >> 16)};
    }
    int32_t Value() const {
        return static_cast<int32_t>(mode | uint32_t{bank} << 8 | uint32_t{childRow} << 16);
    }
    // The pattern row of the child; it may lie beyond the table, which then refuses it.
    int32_t PatternRow() const { return mode == 1 ? childRow + bank * 250 + 806 : childRow; }
};

// Motion ops (kind 0) and event ops (kind 2) of a command.
enum : uint8_t { kMotionCommand = 0, kEventCommand = 2 };
enum : uint8_t {
    kOpMoveUp = 0,  // ops 0 to 7 step in the direction of the op
    kOpRepeat = 8,
    kOpFrame = 9,
    kOpSpeed = 10,
    kOpAddSpeed = 11,
    kOpWait = 12,
    kOpHeldWait = 13,
    kOpHeldWaitOther = 14,
    kOpNothing = 15,
    kOpShift = 16,
    kOpPlace = 17,
    kOpStep = 18,
    kOpEffect = 19,
};
enum : uint8_t { kEventMakeChild = 0, kEventPlaceChild = 1, kEventAttach = 2, kEventDetach = 3 };

class CMotionPattern : public CSurfaceBase {
  public:
    // Component 2: with both patternRows and patternCommands of the record above 0, a zeroed
    // table of that many rows without command arrays; else no table.
    CMotionPattern(_ENGINE* engine, CEngineContainer* container);
    // A runner: no table, target or link yet, and its own ten timers.
    CMotionPattern();
    ~CMotionPattern() override;

    // Slots 43 to 56. ReleasePatterns frees the timers and the table where this object owns
    // it (component 2); a runner only lets go of the shared table.
    void ReleasePatterns() override;
    void AppendPatternCommand(int row, PATTERNCOMMAND* command) override;
    // Copies the command to the position without changing the count.
    void SetPatternCommand(int row, PATTERNCOMMAND* command, int position) override;
    // A position from 0 to the count; a full row refuses.
    void InsertPatternCommand(int row, PATTERNCOMMAND* command, int position) override;
    void DeletePatternCommand(int row, int position) override;
    PATTERNROW* GetPatternRow(int row) override;
    void SetPatternStartFrame(int row, uint8_t frame) override;
    void SetPatternSpeed(int row, uint8_t speed) override;
    uint8_t GetPatternStartFrame(int row) override;
    uint8_t GetPatternSpeed(int row) override;
    int GetPatternCommandCount(int row) override;
    PATTERNTABLE* GetPatternTable() override { return m_table; }
    void SetPatternChild(int row, int slot, int32_t* descriptor) override;
    int32_t* GetPatternChild(int row, int slot) override;

    // The runner's set-up.
    void SetTarget(ACTORDESC* target) { m_target = target; }
    void SetLink(CHILDLINK* link) { m_link = link; }
    void SetPatternTable(PATTERNTABLE* table) { m_table = table; }

    // Runs the row for one call: true while it runs, false when it has ended (the runner is
    // then reset, and the next call starts the row again) or cannot run.
    bool RunPatternRow(int row);
    // The target takes the row's start frame, the runner its speed, and a held-direction wait
    // ends.
    void StartPatternRow(int row);
    // Speeds from 50 step (speed - 49) / 2 pixels (1 to 100) without delay; lower speeds step
    // 1 pixel with a delay of (50 - speed) x 8 - 8 ms (1 to 400), restarting a pending wait.
    void SetRunnerSpeed(uint8_t speed);
    void ResetRunner();
    void StartWait(int milliseconds) { m_waitTime = milliseconds; }
    // Ends a wait that a held direction ends (states 2 and 3); true when it did.
    bool EndWaitState();
    bool IsWaiting() const { return m_waitTime > 0; }
    int GetCommandIndex() const { return m_commandIndex; }
    void SetCommandIndex(int index) { m_commandIndex = index; }
    uint8_t GetWaitState() const { return m_waitState; }

  protected:
    // True while a wait (timer 0) or an armed step delay (timer 1) holds the next command.
    bool CheckWaits();
    // True while the timer's interval has not passed; the timer starts lazily with ms.
    bool WaitTimer(int milliseconds, int timer, uint8_t enabled);
    // Runs one command; false while a movement command repeats.
    bool ExecuteCommand(int row, int index);
    void MoveStep(uint8_t direction);
    void PostEvent(uint8_t kind, uint8_t op, const uint8_t args[6]);

  private:
    PATTERNROW* Row(int row) const;
    // Commands the runner reads of a row: its count, at most what its array holds.
    int StoredCount(const PATTERNROW& row) const;
    // The row's command array, made zeroed when missing; null when it cannot be made.
    PATTERNCOMMAND* CommandsToWrite(PATTERNROW& row);
    bool ExecuteMotion(const PATTERNCOMMAND& command);
    void FreeOwnTable();

    std::unique_ptr<CTimerTable> m_timers;
    PATTERNTABLE* m_table = nullptr;     // the table the operations work on
    PATTERNTABLE* m_ownTable = nullptr;  // component 2's own table, freed by ReleasePatterns
    uint8_t m_speed = 0;
    uint8_t m_step = 0;
    int32_t m_stepDelay = 0;
    uint8_t m_delayArmed = 0;
    int32_t m_currentRow = 0;
    int32_t m_commandIndex = 0;
    int32_t m_repeatCount = 0;
    int32_t m_repeatLimit = 1;
    int32_t m_waitTime = 0;
    uint8_t m_waitState = 0;
    uint8_t m_chain = 0;
    CHILDLINK* m_link = nullptr;
    ACTORDESC* m_target = nullptr;
};
