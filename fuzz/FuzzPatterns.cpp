// Random pattern tables, rows and child descriptors run through two pattern runners for a
// bounded number of frames against the test clock: every run ends, nothing is read or written
// outside the table's arrays, and the table and the runners' descriptions stay consistent.
//
// Input: two size bytes (rows modulo 40, commands per row modulo 12; 0 gives no table), then
// steps of 12 bytes each (a short last step is padded with zeros):
//   op, row (int16 little-endian), position (int8), command (8 bytes: kind, op, a0 to a5)
// Ops (the op byte modulo 16):
//   0 append, 1 set at the position, 2 insert at the position, 3 delete at the position,
//   4 start frame = kind and speed = op, 5 child slot position = the int32 of bytes 0 to 3,
//   6 count = the uint16 of bytes 0 and 1 (as a pattern file may give), 7 run the row on runner
//   (position & 1) for kind % 32 + 1 frames with op ms between frames, 8 run on runner 1 the
//   row named by the child descriptor in slot position of the row, 9 speed = kind,
//   10 end a held-direction wait, 11 reset, 12 command index = the int32 of bytes 0 to 3,
//   13 wait = the int32 of bytes 0 to 3, 14 the clock moves on by the uint32 of bytes 0 to 3,
//   15 runner (position & 1) lets go of the table (position & 2) or takes it again.
#include <cstdint>
#include <cstring>
#include <memory>

#include "MotionPattern.h"
#include "PlatformTesting.h"

namespace {

constexpr size_t kStep = 12;
constexpr int kFrameBudget = 4096;

void Check(const bool condition) {
    if (!condition) __builtin_trap();
}

int32_t Int32At(const uint8_t* b) {
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

struct Runner {
    CMotionPattern pattern;
    ACTORDESC desc{};
    CHILDLINK link{};
};

struct World {
    _ENGINE record{};
    std::unique_ptr<CMotionPattern> table;
    Runner runners[2];
    int32_t parent[2] = {100, 200};
    int framesLeft = kFrameBudget;
    DWORD now = 0;
    bool countsSet = false;  // a step wrote a row's count directly

    explicit World(const uint8_t* sizes) {
        record.patternRows = sizes[0] % 40;
        record.patternCommands = sizes[1] % 12;
        table = std::make_unique<CMotionPattern>(&record, nullptr);
        for (Runner& r : runners) {
            r.pattern.SetPatternTable(table->GetPatternTable());
            r.pattern.SetTarget(&r.desc);
        }
        runners[1].link.parentPos = parent;
        runners[1].pattern.SetLink(&runners[1].link);
    }

    void Run(Runner& r, const int row, const int frames, const DWORD step) {
        for (int i = 0; i < frames && framesLeft > 0; ++i, --framesLeft) {
            r.pattern.RunPatternRow(row);
            const PATTERNEVENT& event = r.desc.event;
            Check(!event.pending || (event.kind == kEventCommand && event.op <= kEventDetach));
            r.desc.event.pending = 0;
            now += step;
            dvtest::SetTestClock(now);
        }
    }

    // Rows with an array are counted, counts stay within the capacity unless a step set them.
    void CheckTable() const {
        const PATTERNTABLE* const head = table->GetPatternTable();
        if (!head) return;
        uint16_t withCommands = 0;
        for (int row = 0; row < head->rowCount; ++row) {
            const PATTERNROW& r = head->rows[row];
            if (r.commands) ++withCommands;
            Check(countsSet || r.commandCount <= head->commandCapacity);
        }
        Check(withCommands == head->rowsWithCommands);
    }

    void Step(const uint8_t* s) {
        const int row = static_cast<int16_t>(s[1] | s[2] << 8);
        const int position = static_cast<int8_t>(s[3]);
        PATTERNCOMMAND command;
        std::memcpy(&command, s + 4, sizeof command);
        const uint8_t* const bytes = s + 4;
        CMotionPattern& p = *table;
        Runner& runner = runners[position & 1];
        switch (s[0] % 16) {
            case 0:
                p.AppendPatternCommand(row, &command);
                break;
            case 1:
                p.SetPatternCommand(row, &command, position);
                break;
            case 2:
                p.InsertPatternCommand(row, &command, position);
                break;
            case 3:
                p.DeletePatternCommand(row, position);
                break;
            case 4:
                p.SetPatternStartFrame(row, command.kind);
                p.SetPatternSpeed(row, command.op);
                break;
            case 5: {
                int32_t descriptor = Int32At(bytes);
                p.SetPatternChild(row, position, &descriptor);
                break;
            }
            case 6:
                if (PATTERNROW* const r = p.GetPatternRow(row)) {
                    r->commandCount = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
                    countsSet = true;
                }
                break;
            case 7:
                Run(runner, row, command.kind % 32 + 1, command.op);
                break;
            case 8:
                if (const int32_t* const descriptor = p.GetPatternChild(row, position))
                    Run(runners[1], CHILDDESC::FromValue(*descriptor).PatternRow(), 1, 1);
                break;
            case 9:
                runner.pattern.SetRunnerSpeed(command.kind);
                break;
            case 10:
                runner.pattern.EndWaitState();
                break;
            case 11:
                runner.pattern.ResetRunner();
                break;
            case 12:
                runner.pattern.SetCommandIndex(Int32At(bytes));
                break;
            case 13:
                runner.pattern.StartWait(Int32At(bytes));
                break;
            case 14:
                now += static_cast<uint32_t>(Int32At(bytes));
                dvtest::SetTestClock(now);
                break;
            case 15:
                if (position & 2)
                    runner.pattern.ReleasePatterns();
                else
                    runner.pattern.SetPatternTable(p.GetPatternTable());
                break;
        }
        CheckTable();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dvtest::InstallTestClock(0);
    const uint8_t defaults[2] = {8, 4};
    World world(size >= 2 ? data : defaults);
    for (size_t at = size >= 2 ? 2 : size; at < size; at += kStep) {
        uint8_t step[kStep] = {};
        std::memcpy(step, data + at, size - at < kStep ? size - at : kStep);
        world.Step(step);
    }
    world.table->ReleasePatterns();
    dvtest::UninstallTestClock();
    return 0;
}
