#include "MapStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "SurfaceBase.h"

namespace {

constexpr const char* kCreateMapText = "맵사이즈가 0이거나 맵의 최대개수를 벗어났습니다.";
constexpr const char* kCreateMapCaption = "CreateMap";

size_t CellCount(const MAPRECORD& record) {
    return size_t{record.width} * record.height;
}

}  // namespace

CMapStore::CMapStore(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    InitMapStore();
}

void CMapStore::InitMapStore() {
    m_records.reset();
    m_buffers.reset();
    m_recordCount = 0;
    m_mapCount = 0;
    m_nextIndex = 0;
    m_cellLayer = 0;
    const int64_t wanted = m_engine ? m_engine->maxMaps : 0;
    // Like any table of the engine, an array larger than one memory block could be is refused.
    if (wanted <= 0 || uint64_t(wanted) * sizeof(MAPRECORD) > kLargestTableBytes) return;
    m_records.reset(new (std::nothrow) MAPRECORD[wanted]());
    m_buffers.reset(new (std::nothrow) CellBuffer[wanted]);
    if (!m_records || !m_buffers) {
        m_records.reset();
        m_buffers.reset();
        return;
    }
    m_recordCount = static_cast<int32_t>(wanted);
}

MAPRECORD* CMapStore::RecordAt(int map) const {
    return map >= 0 && map < m_recordCount ? &m_records[map] : nullptr;
}

MAPRECORD* CMapStore::MapAt(int map) const {
    return InUse(map) ? &m_records[map] : nullptr;
}

// The record given as its own header keeps its header bytes and gets a zeroed buffer of its
// size (the map file's reader then fills it). A header whose cells are the record's buffer (a
// copy of the record) gives them to the new buffer before the old one goes, as far as they
// reach.
bool CMapStore::AssignMap(int map, const MAPRECORD& header) {
    MAPRECORD& record = m_records[map];
    CellBuffer& buffer = m_buffers[map];
    const size_t count = CellCount(header);
    std::unique_ptr<MAPCELL[]> cells(new (std::nothrow) MAPCELL[count]());
    if (!cells) return false;
    if (&header != &record) {
        if (header.cells) {
            const bool own = header.cells == buffer.cells.get();
            const size_t copied = own ? std::min(count, buffer.count) : count;
            if (copied > 0) std::memcpy(cells.get(), header.cells, copied * sizeof(MAPCELL));
        }
        std::memcpy(&record, &header, kMapHeaderBytes);
    }
    buffer.cells = std::move(cells);
    buffer.count = count;
    record.cells = buffer.cells.get();
    return true;
}

bool CMapStore::CreateMap(int width, int height, MAPRECORD* header, int* index) {
    if (width < 1 || height < 1 || m_mapCount >= m_recordCount) {
        ShowError(0, kCreateMapText, kCreateMapCaption);
        return false;
    }
    const int target = index ? *index : m_nextIndex;
    MAPRECORD* const record = RecordAt(target);
    if (!record) return false;
    const bool replacing = InUse(target);
    if (header) {
        if (!AssignMap(target, *header)) return false;
    } else {
        // Without a header the map keeps its id and information and has no cells.
        MAPRECORD empty = *record;
        empty.width = empty.height = 0;
        empty.cells = nullptr;
        if (!AssignMap(target, empty)) return false;
    }
    if (!index) ++m_nextIndex;
    if (!replacing) ++m_mapCount;
    return true;
}

void CMapStore::SelectCellLayer(uint8_t layer) {
    if (layer <= 1) m_cellLayer = layer;
}

// Only a map in use takes a new header; CreateMap makes maps.
bool CMapStore::SetMapInfo(MAPRECORD* header, int map) {
    if (!header || !MapAt(map)) return false;
    return AssignMap(map, *header);
}

MAPCELL* CMapStore::CellAt(int x, int y, int map) const {
    const MAPRECORD* const record = MapAt(map);
    if (!record) return nullptr;
    const int64_t position = int64_t{x} + int64_t{y} * record->width;
    const int64_t count = static_cast<int64_t>(CellCount(*record));
    const CellBuffer& buffer = m_buffers[map];
    if (position < 0 || position >= count || uint64_t(position) >= buffer.count) return nullptr;
    return &buffer.cells[position];
}

bool CMapStore::SetMapCell(int x, int y, int16_t* tile, int16_t* attribute, int map) {
    MAPCELL* const cell = CellAt(x, y, map);
    if (!cell) return false;
    if (tile) (m_cellLayer == 0 ? cell->tile0 : cell->tile1) = static_cast<uint16_t>(*tile);
    if (attribute) cell->attribute = static_cast<uint16_t>(*attribute);
    return true;
}

bool CMapStore::SetMapCellRaw(int x, int y, const MAPCELL* cell, int map) {
    MAPCELL* const target = CellAt(x, y, map);
    if (!target || !cell) return false;
    *target = *cell;
    return true;
}

void CMapStore::SetMapId(int map, int id) {
    if (MAPRECORD* const record = RecordAt(map)) record->id = id;
}

MAPRECORD* CMapStore::GetMapInfo(int map) {
    return RecordAt(map);
}

MAPCELL* CMapStore::GetMapCell(int x, int y, int map) {
    return CellAt(x, y, map);
}

MAPCELL* CMapStore::GetMapCells(int map) {
    return RecordAt(map) ? m_buffers[map].cells.get() : nullptr;
}

POINT* CMapStore::GetMapSize(POINT* out, int map) {
    const MAPRECORD* const record = RecordAt(map);
    if (!out || !record) return nullptr;
    *out = POINT{record->width, record->height};
    return out;
}

// Appended maps (below the next index) close up behind a deleted one; a map made at an index
// at or past the next index is only cleared.
void CMapStore::DeleteMap(int map) {
    if (!InUse(map)) return;
    int last = map;
    if (map < m_nextIndex) {
        last = m_nextIndex - 1;
        std::copy(&m_records[map + 1], &m_records[last + 1], &m_records[map]);
        std::move(&m_buffers[map + 1], &m_buffers[last + 1], &m_buffers[map]);
        --m_nextIndex;
    }
    m_records[last] = MAPRECORD{};
    m_buffers[last] = CellBuffer{};
    --m_mapCount;
}

// From the last record down, so that a removal moves no record that is still to be looked at.
void CMapStore::DeleteMapById(int id) {
    for (int map = m_recordCount - 1; map >= 0; --map)
        if (InUse(map) && m_records[map].id == id) DeleteMap(map);
}
