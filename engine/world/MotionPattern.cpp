/*
 * Keeps rows of 8-byte commands in a table and plays a row against a target, a little per call.
 * RunPatternRow is meant to be called repeatedly: CheckWaits may hold the call, otherwise
 * ExecuteCommand changes the target or the runner's speed, wait and repeat state. A command that
 * sets m_chain lets the next one run in the same call. Between calls the place in the row lives in
 * m_commandIndex and m_repeatCount. Editing and running both reach rows through Row, which refuses
 * a missing table or bad index. Only m_ownTable is freed here; m_table may belong to another
 * object.
 */
#include "MotionPattern.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "TimerTable.h"

namespace {

constexpr int kRunnerTimers = 10;
constexpr int kWaitTimer = 0;
constexpr int kStepDelayTimer = 1;
constexpr int kLargestStep = 100;

int16_t Int16At(const uint8_t* bytes) {
    // The 16-bit cast restores the sign: bytes FE FF give 0xFFFE, which is -2.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// Positions wrap at 32 bits rather than overflow.
void Shift(int32_t& value, const int32_t by) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

bool IsChildSlot(const int slot) {
    return slot >= 0 && slot < kPatternChildSlots;
}

}  // namespace

CMotionPattern::CMotionPattern(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    if (engine && engine->patternRows > 0 && engine->patternCommands > 0) {
        auto* const table = new (std::nothrow) PATTERNTABLE{};
        auto* const rows = table ? new (std::nothrow)
                                       PATTERNROW[static_cast<size_t>(engine->patternRows)]()
                                 : nullptr;
        // The rows were value-initialized, so each starts with count 0 and a null command array,
        // which CommandsToWrite and FreeOwnTable rely on.
        if (rows) {
            table->rows = rows;
            table->rowCount = engine->patternRows;
            // A row's count is 16-bit: no row holds more commands than it can count.
            table->commandCapacity =
                std::min<int32_t>(engine->patternCommands, std::numeric_limits<uint16_t>::max());
            m_ownTable = m_table = table;
        } else {
            // Reached when either allocation failed; deleting a null table does nothing. Without a
            // table, Row refuses every index.
            delete table;
        }
    }
    ResetRunner();
}

CMotionPattern::CMotionPattern() : m_timers(std::make_unique<CTimerTable>(kRunnerTimers)) {
    ResetRunner();
}

// Component 2's table goes with ReleasePatterns; one that is still here goes now.
CMotionPattern::~CMotionPattern() {
    FreeOwnTable();
}

// Clearing m_ownTable makes a second call harmless, as when the destructor follows
// ReleasePatterns. A runner given this table holds a plain pointer to it and must not use it
// afterwards.
void CMotionPattern::FreeOwnTable() {
    if (!m_ownTable) return;
    for (int32_t row = 0; row < m_ownTable->rowCount; ++row)
        delete[] m_ownTable->rows[row].commands;
    delete[] m_ownTable->rows;
    delete m_ownTable;
    m_ownTable = nullptr;
}

void CMotionPattern::ReleasePatterns() {
    FreeOwnTable();
    m_table = nullptr;
    m_timers.reset();
}

PATTERNROW* CMotionPattern::Row(const int row) const {
    if (!m_table || !m_table->rows || row < 0 || row >= m_table->rowCount) return nullptr;
    return &m_table->rows[row];
}

// Needs a row obtained from Row, since m_table is used unchecked. A count of 12 with capacity 8
// gives 8; a row without an array gives 0 whatever its count says.
int CMotionPattern::StoredCount(const PATTERNROW& row) const {
    return row.commands ? std::min<int>(row.commandCount, m_table->commandCapacity) : 0;
}

// The array is made once at full capacity, so later inserts never reallocate and rowsWithCommands
// rises once per row.
PATTERNCOMMAND* CMotionPattern::CommandsToWrite(PATTERNROW& row) {
    if (!row.commands) {
        row.commands =
            new (std::nothrow) PATTERNCOMMAND[static_cast<size_t>(m_table->commandCapacity)]();
        if (row.commands) ++m_table->rowsWithCommands;
    }
    return row.commands;
}

// A command written at or past the count is not run, and a later append at that position
// overwrites it.
void CMotionPattern::SetPatternCommand(const int row, PATTERNCOMMAND* command, const int position) {
    PATTERNROW* const target = Row(row);
    if (!target || !command || position < 0 || position >= m_table->commandCapacity) return;
    if (PATTERNCOMMAND* const commands = CommandsToWrite(*target)) commands[position] = *command;
}

void CMotionPattern::AppendPatternCommand(const int row, PATTERNCOMMAND* command) {
    PATTERNROW* const target = Row(row);
    if (!target) return;
    InsertPatternCommand(row, command, target->commandCount);
}

void CMotionPattern::InsertPatternCommand(const int row, PATTERNCOMMAND* command,
                                          const int position) {
    PATTERNROW* const target = Row(row);
    if (!target || !command) return;
    const int count = target->commandCount;
    // With count below capacity, the shifted tail ends at count + 1 at most, inside the array, and
    // the new count still fits 16 bits.
    if (count >= m_table->commandCapacity || position < 0 || position > count) return;
    PATTERNCOMMAND* const commands = CommandsToWrite(*target);
    if (!commands) return;
    // The ranges overlap, hence memmove. With 5 commands and position 2, entries 2 to 4 move to 3
    // to 5.
    std::memmove(commands + position + 1, commands + position,
                 sizeof(PATTERNCOMMAND) * static_cast<size_t>(count - position));
    commands[position] = *command;
    target->commandCount = static_cast<uint16_t>(count + 1);
}

// A full row shrinks like any other. A count above what the array holds first comes down to
// the commands held.
void CMotionPattern::DeletePatternCommand(const int row, const int position) {
    PATTERNROW* const target = Row(row);
    if (!target) return;
    const int count = StoredCount(*target);
    if (position < 0 || position >= count) return;
    PATTERNCOMMAND* const commands = target->commands;
    // With 5 commands and position 1, entries 2 to 4 move to 1 to 3, and the stale copy in entry 4
    // is then zeroed.
    std::memmove(commands + position, commands + position + 1,
                 sizeof(PATTERNCOMMAND) * static_cast<size_t>(count - position - 1));
    commands[count - 1] = PATTERNCOMMAND{};
    target->commandCount = static_cast<uint16_t>(count - 1);
}

PATTERNROW* CMotionPattern::GetPatternRow(const int row) {
    return Row(row);
}

void CMotionPattern::SetPatternStartFrame(const int row, const uint8_t frame) {
    if (PATTERNROW* const target = Row(row)) target->startFrame = frame;
}

void CMotionPattern::SetPatternSpeed(const int row, const uint8_t speed) {
    if (PATTERNROW* const target = Row(row)) target->speed = speed;
}

uint8_t CMotionPattern::GetPatternStartFrame(const int row) {
    const PATTERNROW* const target = Row(row);
    return target ? target->startFrame : 0;
}

uint8_t CMotionPattern::GetPatternSpeed(const int row) {
    const PATTERNROW* const target = Row(row);
    return target ? target->speed : 0;
}

// Gives the count as the row states it, without the limit StoredCount applies for the runner.
int CMotionPattern::GetPatternCommandCount(const int row) {
    const PATTERNROW* const target = Row(row);
    return target ? target->commandCount : 0;
}

void CMotionPattern::SetPatternChild(const int row, const int slot, int32_t* descriptor) {
    PATTERNROW* const target = Row(row);
    if (target && descriptor && IsChildSlot(slot)) target->children[slot] = *descriptor;
}

// The pointer leads into the row itself: writes through it change the table, and it is valid only
// as long as the table.
int32_t* CMotionPattern::GetPatternChild(const int row, const int slot) {
    PATTERNROW* const target = Row(row);
    return target && IsChildSlot(slot) ? &target->children[slot] : nullptr;
}

void CMotionPattern::SetRunnerSpeed(const uint8_t speed) {
    m_speed = speed;
    m_step = 0;
    m_stepDelay = 0;
    m_delayArmed = 0;
    if (speed >= 50) {
        // Speed 50 gives 0, raised to 1; 60 gives 5; 255 gives 103, cut to 100. This path leaves
        // timer 0 alone, so a pending wait goes on.
        m_step = static_cast<uint8_t>(std::clamp((speed - 49) >> 1, 1, kLargestStep));
        return;
    }
    // Speed 49 gives 0 ms, raised to 1; 40 gives 72; 0 gives 392. m_step stays 0 here, which
    // MoveStep takes as 1 pixel.
    m_stepDelay = std::clamp((50 - speed) * 8 - 8, 1, 400);
    // A pending wait starts its full time again at the next call.
    if (m_timers) m_timers->ClearTimer(kWaitTimer);
}

// Target, link, table and timers are kept. The repeat limit of 1 makes a movement a single step
// until a repeat command raises it.
void CMotionPattern::ResetRunner() {
    m_speed = 0;
    m_step = 0;
    m_stepDelay = 0;
    m_delayArmed = 0;
    m_currentRow = 0;
    m_commandIndex = 0;
    m_repeatCount = 0;
    m_repeatLimit = 1;
    m_waitTime = 0;
    m_waitState = 0;
    m_chain = 0;
}

// The command index is not touched, so changing to another row midway goes on in the new row at
// the same index.
void CMotionPattern::StartPatternRow(const int row) {
    const PATTERNROW* const start = Row(row);
    if (!start) return;
    if (m_target) m_target->frame = start->startFrame;
    SetRunnerSpeed(start->speed);
    EndWaitState();
}

bool CMotionPattern::EndWaitState() {
    // States 2 and 3 come from ops 13 and 14. State 1, from op 12, is refused here and runs its
    // full time.
    if (m_waitState != 2 && m_waitState != 3) return false;
    if (m_timers) m_timers->ClearTimer(kWaitTimer);
    m_waitTime = 0;
    m_waitState = 0;
    return true;
}

// Clearing the timer once its time has passed lets the next use start a fresh interval. With no
// timers, or a time of 0 or less, nothing is held.
bool CMotionPattern::WaitTimer(const int milliseconds, const int timer, const uint8_t enabled) {
    if (!enabled || milliseconds <= 0 || !m_timers) return false;
    if (!m_timers->IsTimerActive(timer))
        m_timers->StartTimer(timer, static_cast<uint32_t>(milliseconds));
    if (!m_timers->CheckTimer(timer)) return true;
    m_timers->ClearTimer(timer);
    return false;
}

bool CMotionPattern::CheckWaits() {
    if (WaitTimer(m_waitTime, kWaitTimer, 1)) return true;
    // Without this the elapsed wait would start again at the next check. m_waitState is kept and
    // still names the last kind of wait.
    m_waitTime = 0;
    return WaitTimer(m_stepDelay, kStepDelayTimer, m_delayArmed);
}

bool CMotionPattern::RunPatternRow(const int row) {
    const PATTERNROW* const run = Row(row);
    if (!run) return false;
    const int count = StoredCount(*run);
    if (count == 0) return false;
    // Index 0 with repeat count 0 means nothing has run yet. A first command that is still
    // repeating has a count above 0, so the row is not started again.
    if ((m_commandIndex == 0 && m_repeatCount == 0) || row != m_currentRow) StartPatternRow(row);
    // At speed 50 or more, a row of "repeat 3, move up" steps once in each of calls one to three:
    // the repeat chains into the first step. The fourth call finds the end and gives false. Lower
    // speeds add calls held by the step delay.
    for (;;) {
        // Checked before the end test, so a wait or delay left by the last command passes in full
        // before the row reports its end.
        if (CheckWaits()) return true;
        // The end step reads no command; the row has ended.
        if (m_commandIndex >= count) {
            ResetRunner();
            return false;
        }
        // The index stays on the repeating movement; recording the row keeps the next call from
        // starting it again.
        if (!ExecuteCommand(row, m_commandIndex)) {
            m_currentRow = row;
            return true;
        }
        ++m_commandIndex;
        if (!m_chain) break;
        m_chain = 0;
    }
    m_currentRow = row;
    return true;
}

bool CMotionPattern::ExecuteCommand(const int row, const int index) {
    const PATTERNROW* const run = Row(row);
    // Disarmed before each command; only movement and frame commands arm the delay again.
    m_delayArmed = 0;
    if (!run || index < 0 || index >= StoredCount(*run)) return true;
    const PATTERNCOMMAND& command = run->commands[index];
    if (command.kind == kMotionCommand) return ExecuteMotion(command);
    // Events never chain: one call posts at most one.
    if (command.kind == kEventCommand && command.op <= kEventDetach)
        PostEvent(kEventCommand, command.op, command.args);
    return true;
}

// True means the command is done and the index may advance. Unknown ops do nothing but still use
// up the call, as they do not chain.
bool CMotionPattern::ExecuteMotion(const PATTERNCOMMAND& command) {
    const uint8_t* const a = command.args;
    switch (command.op) {
        case kOpMoveUp + 0:
        case kOpMoveUp + 1:
        case kOpMoveUp + 2:
        case kOpMoveUp + 3:
        case kOpMoveUp + 4:
        case kOpMoveUp + 5:
        case kOpMoveUp + 6:
        case kOpMoveUp + 7: {
            MoveStep(command.op);
            m_delayArmed = 1;
            // A limit of 0 still gives one step, because the count is raised before the test. The
            // limit stays in force for later movements until another repeat command or a reset.
            if (++m_repeatCount < m_repeatLimit) return false;
            m_repeatCount = 0;
            return true;
        }
        case kOpRepeat:
            m_repeatLimit = a[0];
            m_chain = 1;
            return true;
        case kOpFrame:
            if (m_target) m_target->frame = a[0];
            m_delayArmed = 1;
            return true;
        case kOpSpeed:
            SetRunnerSpeed(a[0]);
            m_chain = 1;
            return true;
        case kOpAddSpeed:
            // The sum wraps at 8 bits, so large arguments slow down: speed 60 plus 246 is 306,
            // which becomes 50.
            SetRunnerSpeed(static_cast<uint8_t>(m_speed + a[0]));
            m_chain = 1;
            return true;
        case kOpWait:
        case kOpHeldWait:
        case kOpHeldWaitOther:
            // Bytes E8 03 wait 1000 ms, starting at the next check; zero or negative times do not
            // hold. Op 13 gives state 2.
            m_waitTime = Int16At(a);
            m_waitState = static_cast<uint8_t>(command.op - kOpWait + 1);
            return true;
        case kOpShift: {
            const int16_t dx = Int16At(a), dy = Int16At(a + 2);
            if (m_target) {
                Shift(m_target->x, dx);
                Shift(m_target->y, dy);
            }
            if (m_link) {
                Shift(m_link->patternOffsetX, dx);
                Shift(m_link->patternOffsetY, dy);
            }
            m_chain = 1;
            return true;
        }
        case kOpPlace:
            // A child's own position; its link to the parent stays as it was.
            if (m_target) {
                m_target->x = Int16At(a);
                m_target->y = Int16At(a + 2);
            }
            m_chain = 1;
            return true;
        case kOpStep:
            // Replaces the step size but not the delay, until the speed is next set. MoveStep
            // limits it to 1 to 100.
            m_step = a[0];
            m_chain = 1;
            return true;
        case kOpEffect:
            if (m_target) {
                m_target->level = a[0];
                m_target->effect = a[1];
            }
            m_chain = 1;
            return true;
        default:
            return true;
    }
}

// Diagonals move the full step on both axes: direction 5 with step 4 adds 4 to x and takes 4 from
// y.
void CMotionPattern::MoveStep(const uint8_t direction) {
    if (!m_target) return;
    const int32_t s = std::clamp<int32_t>(m_step, 1, kLargestStep);
    // x and y of each direction: up, down, left, right, up-left, up-right, down-left, down-right.
    static constexpr int8_t kDx[8] = {0, 0, -1, 1, -1, 1, -1, 1};
    static constexpr int8_t kDy[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
    if (direction >= 8) return;
    Shift(m_target->x, kDx[direction] * s);
    Shift(m_target->y, kDy[direction] * s);
}

// The target has room for one event, so a new one overwrites what is there. The arguments are
// copied and do not depend on the command array afterwards.
void CMotionPattern::PostEvent(const uint8_t kind, const uint8_t op, const uint8_t args[6]) {
    if (!m_target) return;
    PATTERNEVENT& event = m_target->event;
    event.pending = 1;
    event.kind = kind;
    event.op = op;
    std::memcpy(event.args, args, sizeof event.args);
}
