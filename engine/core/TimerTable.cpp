/*
 * Keeps ticks and intervals in one zeroed array and tells, when asked, whether time has run out.
 * Nothing fires by itself: the owner starts an entry, then calls CheckTimer for one index or
 * PollTimers for the first one due, and a hit moves that entry's lastTick to the present. Methods
 * that take an index go through Entry, so one out of range does nothing or gives 0 or false.
 */
#include "TimerTable.h"

#include <new>

#include <windows.h>

namespace {

bool HasPassed(const TIMERENTRY& entry, const DWORD now) {
    // The test is strict: an interval of 100 passes at 101 ms. Across the wrap, lastTick
    // 0xFFFFFFF0 and now 0x10 give 32 ms.
    return static_cast<uint32_t>(now - entry.lastTick) > entry.interval;
}

}  // namespace

CTimerTable::CTimerTable(const int count) {
    if (count <= 0) return;
    m_entries.reset(new (std::nothrow) TIMERENTRY[count]());
    // Set only with an array behind it, so no lookup indexes a null one.
    if (m_entries) m_count = count;
}

CTimerTable::~CTimerTable() = default;

TIMERENTRY* CTimerTable::Entry(const int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    return &m_entries[index];
}

void CTimerTable::StartTimer(const int index, const uint32_t interval) {
    TIMERENTRY* const entry = Entry(index);
    if (!entry) return;
    *entry = TIMERENTRY{interval, GetTickCount(), 1};
}

void CTimerTable::RestartTimer(const int index) {
    TIMERENTRY* const entry = Entry(index);
    if (!entry) return;
    entry->active = 1;
    entry->lastTick = GetTickCount();
}

void CTimerTable::ClearTimer(const int index) {
    if (TIMERENTRY* const entry = Entry(index)) *entry = TIMERENTRY{};
}

uint8_t CTimerTable::IsTimerActive(const int index) const {
    const TIMERENTRY* const entry = Entry(index);
    return entry ? entry->active : 0;
}

bool CTimerTable::CheckTimer(const int index) {
    TIMERENTRY* const entry = Entry(index);
    if (!entry || !entry->active) return false;
    if (!HasPassed(*entry, GetTickCount())) return false;
    entry->lastTick = GetTickCount();
    return true;
}

int32_t CTimerTable::LapTimer(const int index) {
    TIMERENTRY* const entry = Entry(index);
    if (!entry || !entry->active) return 0;
    const uint32_t previous = entry->lastTick;
    entry->lastTick = GetTickCount();
    return static_cast<int32_t>(entry->lastTick - previous);
}

int32_t CTimerTable::PollTimers() {
    const DWORD now = GetTickCount();
    for (int32_t index = 0; index < m_count; ++index) {
        TIMERENTRY& entry = m_entries[index];
        if (!HasPassed(entry, now)) continue;
        entry.lastTick = GetTickCount();
        // One entry per call, lowest index first: with 2 and 5 both due, 2 is returned and 5 stays
        // due.
        return index;
    }
    return -1;
}
