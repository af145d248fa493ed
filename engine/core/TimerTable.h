// CTimerTable: a fixed table of millisecond interval timers, polled against GetTickCount.
// A timer is only a start time and an interval; its owner asks whether the interval has passed.
// Elapsed time is the unsigned 32-bit difference of two tick readings, so the tests stay right
// when the tick count wraps.
#pragma once

#include <cstdint>
#include <memory>

#include "UtilityBase.h"

struct TIMERENTRY {
    uint32_t interval;  // ms that must pass
    uint32_t lastTick;  // tick of the last start, restart, lap or expiry
    uint8_t active;     // 1 once started or restarted
};

class CTimerTable : public CUtilityBase {
  public:
    // count zeroed entries; a negative count (or a failed allocation) gives an empty table.
    explicit CTimerTable(int count);
    ~CTimerTable() override;

    void StartTimer(int index, uint32_t interval);
    void RestartTimer(int index);
    void ClearTimer(int index);
    uint8_t IsTimerActive(int index) const;
    // True once per interval: when more than the interval has passed since the last tick,
    // which then moves to now.
    bool CheckTimer(int index);
    // The ms since the last tick, which then moves to now; 0 for an inactive entry.
    int32_t LapTimer(int index);
    // The first entry (active or not) whose interval has passed, or -1.
    int32_t PollTimers();

    int GetCount() const { return m_count; }

  private:
    TIMERENTRY* Entry(int index) const;

    std::unique_ptr<TIMERENTRY[]> m_entries;
    int32_t m_count = 0;
};
