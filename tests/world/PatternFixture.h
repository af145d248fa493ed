// Helpers of the motion-pattern tests: commands written as calls, a pattern table of a few rows
// (component 2 made from a record) and a runner driving a bare description.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "ActorDesc.h"
#include "MotionPattern.h"
#include "PlatformTesting.h"
#include "TestClock.h"

namespace fixtures {

inline PATTERNCOMMAND Command(uint8_t kind, uint8_t op, std::initializer_list<uint8_t> args = {}) {
    PATTERNCOMMAND command{kind, op, {}};
    int i = 0;
    for (const uint8_t a : args) command.args[i++] = a;
    return command;
}
inline PATTERNCOMMAND Motion(uint8_t op, std::initializer_list<uint8_t> args = {}) {
    return Command(kMotionCommand, op, args);
}
inline uint8_t Low(int16_t v) {
    return static_cast<uint8_t>(static_cast<uint16_t>(v));
}
inline uint8_t High(int16_t v) {
    return static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// Directions of ops 0 to 7.
enum : uint8_t { kUp, kDown, kLeft, kRight, kUpLeft, kUpRight, kDownLeft, kDownRight };

inline PATTERNCOMMAND Move(uint8_t direction) {
    return Motion(direction);
}
inline PATTERNCOMMAND Repeat(uint8_t times) {
    return Motion(kOpRepeat, {times});
}
inline PATTERNCOMMAND Frame(uint8_t frame) {
    return Motion(kOpFrame, {frame});
}
inline PATTERNCOMMAND Speed(uint8_t speed) {
    return Motion(kOpSpeed, {speed});
}
inline PATTERNCOMMAND AddSpeed(uint8_t by) {
    return Motion(kOpAddSpeed, {by});
}
inline PATTERNCOMMAND Wait(int16_t ms, uint8_t op = kOpWait) {
    return Motion(op, {Low(ms), High(ms)});
}
inline PATTERNCOMMAND Shift(int16_t dx, int16_t dy) {
    return Motion(kOpShift, {Low(dx), High(dx), Low(dy), High(dy)});
}
inline PATTERNCOMMAND Place(int16_t x, int16_t y) {
    return Motion(kOpPlace, {Low(x), High(x), Low(y), High(y)});
}
inline PATTERNCOMMAND Step(uint8_t pixels) {
    return Motion(kOpStep, {pixels});
}
inline PATTERNCOMMAND Effect(uint8_t level, uint8_t effect) {
    return Motion(kOpEffect, {level, effect});
}
inline PATTERNCOMMAND Nothing() {
    return Motion(kOpNothing);
}
inline PATTERNCOMMAND Event(uint8_t op, std::initializer_list<uint8_t> args = {}) {
    return Command(kEventCommand, op, args);
}

// Component 2 made from a record of the given sizes.
class PatternTable {
  public:
    explicit PatternTable(int32_t rows = 16, int32_t commands = 8) {
        m_record.patternRows = rows;
        m_record.patternCommands = commands;
        m_patterns = std::make_unique<CMotionPattern>(&m_record, nullptr);
    }
    CMotionPattern& operator*() { return *m_patterns; }
    CMotionPattern* operator->() { return m_patterns.get(); }
    // Fills a row: its speed and start frame, then the commands appended in order.
    void Fill(int row, uint8_t speed, std::initializer_list<PATTERNCOMMAND> commands,
              uint8_t startFrame = 0) {
        m_patterns->SetPatternSpeed(row, speed);
        m_patterns->SetPatternStartFrame(row, startFrame);
        for (PATTERNCOMMAND command : commands) m_patterns->AppendPatternCommand(row, &command);
    }

  private:
    _ENGINE m_record{};
    std::unique_ptr<CMotionPattern> m_patterns;
};

// A runner on a table, driving a bare description.
struct Runner {
    PatternTable table;
    CMotionPattern runner;
    ACTORDESC desc{};

    explicit Runner(int32_t rows = 16, int32_t commands = 8) : table(rows, commands) {
        runner.SetPatternTable(table->GetPatternTable());
        runner.SetTarget(&desc);
    }
};

}  // namespace fixtures
