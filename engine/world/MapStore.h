// CMapStore: the tile maps of the game, a fixed array of map records with a cell buffer each.
// It is not a component by itself but the base part of every tile map view, so each map view
// holds a store of its own and answers the map slots 18 to 29.
//
// A record is in use while it has a cell buffer (every map created has one, of width x height
// cells, possibly none). The store owns the buffers; a record's `cells` shows the buffer, and
// callers read and write cells through it (or through the cell operations) but do not set it.
// Every record index is checked against the array: a getter gives null, an operation refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FrameControl.h"

// One cell: the tile of layer 0 (the sprite drawn), the tile of layer 1 and an attribute, both
// stored for the game and never interpreted.
struct MAPCELL {
    uint16_t tile0;
    uint16_t tile1;
    uint16_t attribute;
};
static_assert(sizeof(MAPCELL) == 6);

// One map. The fields before `cells` (40 bytes) are also the first 40 bytes of the map's
// stored form, which has 4 bytes without meaning in the pointer's place.
struct MAPRECORD {
    int32_t id;
    uint8_t width;     // cells
    uint8_t height;    // cells
    uint8_t info[34];  // map information, carried and copied, never interpreted
    MAPCELL* cells;    // width x height cells, row by row; owned by the store
};
static_assert(offsetof(MAPRECORD, width) == 4 && offsetof(MAPRECORD, height) == 5 &&
              offsetof(MAPRECORD, info) == 6 && offsetof(MAPRECORD, cells) == 40);
constexpr size_t kMapHeaderBytes = 40;
constexpr size_t kMapRecordStoredBytes = 44;

class CMapStore : public CFrameControl {
  public:
    CMapStore() = default;
    CMapStore(_ENGINE* engine, CEngineContainer* container);
    ~CMapStore() override = default;

    // Allocates and zeroes maxMaps records (none when the count is not positive or the array
    // cannot be had) and empties the store.
    void InitMapStore();

    // Slots 18 to 29. CreateMap appends at the next index, or makes the map at *index
    // (replacing a map there); without a header the map is 0 x 0.
    bool CreateMap(int width, int height, MAPRECORD* header, int* index) override;
    void SelectCellLayer(uint8_t layer) override;
    bool SetMapInfo(MAPRECORD* header, int map) override;
    bool SetMapCell(int x, int y, int16_t* tile, int16_t* attribute, int map) override;
    bool SetMapCellRaw(int x, int y, const MAPCELL* cell, int map) override;
    void SetMapId(int map, int id) override;
    MAPRECORD* GetMapInfo(int map) override;
    // The cell at linear position x + y x width: an x at or past the width names a cell of a
    // following row. Null outside the map.
    MAPCELL* GetMapCell(int x, int y, int map) override;
    int GetMapCount() override { return m_mapCount; }
    POINT* GetMapSize(POINT* out, int map) override;
    void DeleteMap(int map) override;
    // Removes every map in use whose id equals the value.
    void DeleteMapById(int id) override;

    // The record's cell buffer (the map file's reader fills the cells through it).
    MAPCELL* GetMapCells(int map);
    // The records the array holds.
    int GetMapCapacity() const { return m_recordCount; }
    // Where CreateMap without an index puts the next map.
    int GetNextMapIndex() const { return m_nextIndex; }
    uint8_t GetCellLayer() const { return m_cellLayer; }

  protected:
    // The record at index, or null outside the array.
    MAPRECORD* RecordAt(int map) const;
    // The record at index when it is in use.
    MAPRECORD* MapAt(int map) const;
    bool InUse(int map) const { return RecordAt(map) && m_buffers[map].cells; }

  private:
    // A record's cells as the store owns them; the record's `cells` mirrors the pointer, so
    // that nothing written into a record can make the store free or reach memory not its own.
    struct CellBuffer {
        std::unique_ptr<MAPCELL[]> cells;
        size_t count = 0;
    };

    // Gives the record a new buffer of the header's size holding the header's cells (when it
    // has any), then its 40 header bytes; false, with nothing changed, when memory runs out.
    bool AssignMap(int map, const MAPRECORD& header);
    // The cell at the linear position, checked against the record's size and its buffer.
    MAPCELL* CellAt(int x, int y, int map) const;

    int32_t m_mapCount = 0;
    std::unique_ptr<MAPRECORD[]> m_records;
    std::unique_ptr<CellBuffer[]> m_buffers;
    int32_t m_recordCount = 0;
    int32_t m_nextIndex = 0;
    uint8_t m_cellLayer = 0;
};
