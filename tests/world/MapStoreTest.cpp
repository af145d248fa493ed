// The map store: linear cell addressing and layers, creating maps (appended, at an index, with
// and without a header), replacing and deleting them, and indexes outside the record array.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "PlatformTesting.h"
#include "TileMap.h"

namespace {

// A view made with a record of maxMaps records and no container: the store alone.
struct Store {
    explicit Store(int maxMaps) : record(Record(maxMaps)), view(&record, nullptr) {
        dvtest::ClearMessageBoxLog();
    }
    static _ENGINE Record(int maxMaps) {
        _ENGINE engine{};
        engine.maxMaps = maxMaps;
        return engine;
    }
    _ENGINE record;
    CTileMapKind1 view;
};

// A header of the given size and id, its cells numbered 1, 2, ... in tile0 when numbered.
struct Header {
    Header(int width, int height, int id, bool numbered = false)
        : cells(numbered ? size_t(width) * height : 0) {
        record.id = id;
        record.width = static_cast<uint8_t>(width);
        record.height = static_cast<uint8_t>(height);
        for (int i = 0; i < 34; ++i) record.info[i] = static_cast<uint8_t>(id + i);
        for (size_t i = 0; i < cells.size(); ++i) cells[i].tile0 = static_cast<uint16_t>(i + 1);
        record.cells = cells.empty() ? nullptr : cells.data();
    }
    MAPRECORD record{};
    std::vector<MAPCELL> cells;
};

constexpr const char* kCreateMapText = "맵사이즈가 0이거나 맵의 최대개수를 벗어났습니다.";

// The cell at column x, row y is element x + y x width; only the position is tested, in 64
// bits, so a column past the width names a cell of a later row.
TEST(MapStore, CellAddressingIsLinearOnATenByFiveMap) {
    Store store(4);
    Header header(10, 5, 1, true);
    ASSERT_TRUE(store.view.CreateMap(10, 5, &header.record, nullptr));
    struct Case {
        int x, y;
        int position;  // -1: no cell
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0}, {9, 4, 49}, {0, 5, -1}, {-1, 0, -1}, {12, 0, 12}, {-11, 2, 9}, {49, 0, 49},
        {50, 0, -1}, {0, -1, -1},
        {5, 429496730, -1},  // 32-bit arithmetic would wrap to position 9
        {INT_MAX, INT_MAX, -1}, {INT_MIN, 0, -1},
    };
    // clang-format on
    MAPCELL* const cells = store.view.GetMapCells(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MAPCELL* const cell = store.view.GetMapCell(c.x, c.y, 0);
        int16_t tile = 500, attribute = 7;
        const MAPCELL raw{1, 2, 3};
        if (c.position < 0) {
            EXPECT_EQ(cell, nullptr);
            EXPECT_FALSE(store.view.SetMapCell(c.x, c.y, &tile, &attribute, 0));
            EXPECT_FALSE(store.view.SetMapCellRaw(c.x, c.y, &raw, 0));
            continue;
        }
        EXPECT_EQ(cell, &cells[c.position]);
        EXPECT_EQ(cell->tile0, c.position + 1);
        EXPECT_TRUE(store.view.SetMapCell(c.x, c.y, &tile, &attribute, 0));
        EXPECT_EQ(cell->tile0, 500);
        EXPECT_EQ(cell->attribute, 7);
        EXPECT_TRUE(store.view.SetMapCellRaw(c.x, c.y, &raw, 0));
        EXPECT_EQ(std::memcmp(cell, &raw, sizeof raw), 0);
        *cell = MAPCELL{static_cast<uint16_t>(c.position + 1), 0, 0};
    }
    // Nothing outside the 50 cells was reached: ASan guards the buffer; the count stays.
    EXPECT_EQ(store.view.GetMapCount(), 1);
}

// SetMapCell writes the tile into the layer that SelectCellLayer chose; a layer above 1 is
// refused; both pointers may be null.
TEST(MapStore, TilesGoToTheSelectedLayer) {
    Store store(2);
    Header header(10, 5, 1);
    ASSERT_TRUE(store.view.CreateMap(10, 5, &header.record, nullptr));
    MAPCELL* const cell = store.view.GetMapCell(3, 2, 0);
    ASSERT_NE(cell, nullptr);
    int16_t tile = -2;  // stored as 0xFFFE
    EXPECT_TRUE(store.view.SetMapCell(3, 2, &tile, nullptr, 0));
    EXPECT_EQ(cell->tile0, 0xFFFE);
    EXPECT_EQ(cell->tile1, 0);
    store.view.SelectCellLayer(1);
    tile = 9;
    EXPECT_TRUE(store.view.SetMapCell(3, 2, &tile, nullptr, 0));
    EXPECT_EQ(cell->tile0, 0xFFFE);
    EXPECT_EQ(cell->tile1, 9);
    store.view.SelectCellLayer(2);
    EXPECT_EQ(store.view.GetCellLayer(), 1);
    const MAPCELL before = *cell;
    EXPECT_TRUE(store.view.SetMapCell(3, 2, nullptr, nullptr, 0));
    EXPECT_EQ(std::memcmp(cell, &before, sizeof before), 0);
}

// Refusals change nothing; a size below 1 and a full store also show the message.
TEST(MapStore, CreateMapRefusals) {
    struct Case {
        const char* name;
        int maxMaps;
        int made;  // maps appended first
        int width, height;
        int index;  // -1: append
        bool message;
    };
    const Case cases[] = {
        {"width 0", 4, 0, 0, 5, -1, true},
        {"height below 0", 4, 0, 5, -1, -1, true},
        {"maxMaps 0, as the sample hosts leave it", 0, 0, 2, 2, -1, true},
        {"maxMaps below 0", -5, 0, 2, 2, -1, true},
        {"an array too large for a memory block", INT_MAX, 0, 2, 2, -1, true},
        {"a full store", 2, 2, 2, 2, -1, true},
        {"a full store, at an index", 2, 2, 2, 2, 0, true},
        {"an index past the array", 4, 1, 2, 2, 4, false},
        {"an index below 0", 4, 1, 2, 2, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(c.maxMaps);
        Header header(3, 2, 1, true);
        for (int i = 0; i < c.made; ++i)
            ASSERT_TRUE(store.view.CreateMap(3, 2, &header.record, nullptr));
        dvtest::ClearMessageBoxLog();
        int index = c.index;
        EXPECT_FALSE(store.view.CreateMap(c.width, c.height, &header.record,
                                          c.index == -1 ? nullptr : &index));
        EXPECT_EQ(store.view.GetMapCount(), c.made);
        for (int map = c.made; map < store.view.GetMapCapacity(); ++map)
            EXPECT_EQ(store.view.GetMapCells(map), nullptr) << map;
        const auto log = dvtest::MessageBoxLog();
        ASSERT_EQ(log.size(), c.message ? 1u : 0u);
        if (log.empty()) continue;
        EXPECT_EQ(log[0].text, kCreateMapText);
        EXPECT_EQ(log[0].caption, "CreateMap");
    }
}

// The header gives the size; the arguments only pass the size test.
TEST(MapStore, CreateMapTakesTheHeadersSizeAndCells) {
    Store store(4);
    Header header(3, 2, 77, true);
    EXPECT_TRUE(store.view.CreateMap(300, 2, &header.record, nullptr));
    POINT size{};
    EXPECT_EQ(store.view.GetMapSize(&size, 0), &size);
    EXPECT_EQ(size.x, 3);
    EXPECT_EQ(size.y, 2);
    const MAPRECORD* const record = store.view.GetMapInfo(0);
    EXPECT_EQ(record->id, 77);
    EXPECT_EQ(std::memcmp(record->info, header.record.info, 34), 0);
    EXPECT_NE(record->cells, header.record.cells);  // a buffer of its own
    EXPECT_EQ(store.view.GetMapCell(2, 1, 0)->tile0, 6);
    EXPECT_EQ(store.view.GetMapCell(3, 1, 0), nullptr);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

// Without a header the new map is 0 x 0 (a reused record's old size would not fit the new
// buffer) and keeps the record's id; every cell access on it fails.
TEST(MapStore, CreateMapWithoutAHeaderMakesAnEmptyMap) {
    Store store(4);
    Header header(10, 5, 3, true);
    int index = 1;
    ASSERT_TRUE(store.view.CreateMap(10, 5, &header.record, &index));
    EXPECT_TRUE(store.view.CreateMap(4, 4, nullptr, &index));   // replaces map 1
    EXPECT_TRUE(store.view.CreateMap(4, 4, nullptr, nullptr));  // appends map 0
    EXPECT_EQ(store.view.GetMapCount(), 2);
    for (const int map : {0, 1}) {
        SCOPED_TRACE(map);
        POINT size{-1, -1};
        store.view.GetMapSize(&size, map);
        EXPECT_EQ(size.x, 0);
        EXPECT_EQ(size.y, 0);
        EXPECT_EQ(store.view.GetMapCell(0, 0, map), nullptr);
        int16_t tile = 1;
        EXPECT_FALSE(store.view.SetMapCell(0, 0, &tile, nullptr, map));
    }
    EXPECT_EQ(store.view.GetMapInfo(1)->id, 3);
}

struct Snapshot {
    int count;
    std::vector<int> ids;  // id of each record, -1 for one not in use
};

Snapshot Take(CMapStore& store) {
    Snapshot snapshot{store.GetMapCount(), {}};
    for (int map = 0; map < store.GetMapCapacity(); ++map) {
        const MAPRECORD* const record = store.GetMapInfo(map);
        snapshot.ids.push_back(record->cells ? record->id : -1);
    }
    return snapshot;
}

// Sequences of creating and deleting maps, each followed by the ids of the six records.
TEST(MapStore, CreateAndDeleteSequences) {
    enum Op { Append, At, Delete, DeleteId };
    struct Step {
        Op op;
        int value;  // the index, or the id (of a new map or to delete)
        int id;     // the new map's id
        bool result;
        int count;
        std::vector<int> ids;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<int> none(6, -1);
    // clang-format off
    const Case cases[] = {
        {"appends, then the first deleted: the others close up",
         {{Append, 0, 10, true, 1, {10, -1, -1, -1, -1, -1}},
          {Append, 0, 11, true, 2, {10, 11, -1, -1, -1, -1}},
          {Append, 0, 12, true, 3, {10, 11, 12, -1, -1, -1}},
          {Delete, 0, 0, true, 2, {11, 12, -1, -1, -1, -1}},
          {Append, 0, 13, true, 3, {11, 12, 13, -1, -1, -1}}}},
        {"deleting past the maps in use changes nothing",
         {{Append, 0, 10, true, 1, {10, -1, -1, -1, -1, -1}},
          {Delete, 5, 0, true, 1, {10, -1, -1, -1, -1, -1}},
          {Delete, -1, 0, true, 1, {10, -1, -1, -1, -1, -1}},
          {Delete, 1, 0, true, 1, {10, -1, -1, -1, -1, -1}}}},
        {"at an index: outside the array refused; a map there replaced, counted once",
         {{At, 6, 20, false, 0, none},
          {At, -1, 20, false, 0, none},
          {At, 3, 20, true, 1, {-1, -1, -1, 20, -1, -1}},
          {At, 3, 21, true, 1, {-1, -1, -1, 21, -1, -1}},
          {Append, 0, 10, true, 2, {10, -1, -1, 21, -1, -1}},
          {Delete, 3, 0, true, 1, {10, -1, -1, -1, -1, -1}}}},
        {"appending onto a map made at an index replaces it",
         {{At, 0, 20, true, 1, {20, -1, -1, -1, -1, -1}},
          {Append, 0, 10, true, 1, {10, -1, -1, -1, -1, -1}},
          {Append, 0, 11, true, 2, {10, 11, -1, -1, -1, -1}}}},
        {"by id: every map in use with the id, and nothing else",
         {{Append, 0, 7, true, 1, {7, -1, -1, -1, -1, -1}},
          {Append, 0, 1, true, 2, {7, 1, -1, -1, -1, -1}},
          {Append, 0, 7, true, 3, {7, 1, 7, -1, -1, -1}},
          {At, 4, 7, true, 4, {7, 1, 7, -1, 7, -1}},
          {DeleteId, 2, 0, true, 4, {7, 1, 7, -1, 7, -1}},  // no map has id 2; 2 is no index
          {DeleteId, 0, 0, true, 4, {7, 1, 7, -1, 7, -1}},  // unused records have id 0
          {DeleteId, 7, 0, true, 1, {1, -1, -1, -1, -1, -1}},
          {Append, 0, 8, true, 2, {1, 8, -1, -1, -1, -1}}}},
        {"a full store refuses, also at an index, until a map is deleted",
         {{Append, 0, 1, true, 1, {1, -1, -1, -1, -1, -1}},
          {At, 5, 2, true, 2, {1, -1, -1, -1, -1, 2}},
          {Append, 0, 3, true, 3, {1, 3, -1, -1, -1, 2}},
          {Append, 0, 4, true, 4, {1, 3, 4, -1, -1, 2}},
          {Append, 0, 5, true, 5, {1, 3, 4, 5, -1, 2}},
          {Append, 0, 6, true, 6, {1, 3, 4, 5, 6, 2}},
          {Append, 0, 7, false, 6, {1, 3, 4, 5, 6, 2}},
          {At, 0, 7, false, 6, {1, 3, 4, 5, 6, 2}},
          {Delete, 0, 0, true, 5, {3, 4, 5, 6, -1, 2}},
          {Append, 0, 7, true, 6, {3, 4, 5, 6, 7, 2}}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(6);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i);
            Header header(2, 2, step.id, true);
            int index = step.value;
            bool result = true;
            switch (step.op) {
                case Append:
                    result = store.view.CreateMap(2, 2, &header.record, nullptr);
                    break;
                case At:
                    result = store.view.CreateMap(2, 2, &header.record, &index);
                    break;
                case Delete:
                    store.view.DeleteMap(step.value);
                    break;
                case DeleteId:
                    store.view.DeleteMapById(step.value);
                    break;
            }
            EXPECT_EQ(result, step.result);
            const Snapshot snapshot = Take(store.view);
            EXPECT_EQ(snapshot.count, step.count);
            EXPECT_EQ(snapshot.ids, step.ids);
        }
    }
}

// A map that closes up keeps its own cells; the record that falls out of use is cleared.
TEST(MapStore, DeletingMovesWholeRecords) {
    Store store(4);
    Header first(2, 1, 1, true), second(3, 1, 2, true);
    ASSERT_TRUE(store.view.CreateMap(2, 1, &first.record, nullptr));
    ASSERT_TRUE(store.view.CreateMap(3, 1, &second.record, nullptr));
    int16_t tile = 42;
    ASSERT_TRUE(store.view.SetMapCell(2, 0, &tile, nullptr, 1));
    store.view.DeleteMap(0);
    const MAPRECORD* const moved = store.view.GetMapInfo(0);
    EXPECT_EQ(moved->id, 2);
    EXPECT_EQ(moved->width, 3);
    EXPECT_EQ(store.view.GetMapCell(2, 0, 0)->tile0, 42);
    const MAPRECORD* const vacated = store.view.GetMapInfo(1);
    const MAPRECORD zero{};
    EXPECT_EQ(std::memcmp(vacated, &zero, sizeof zero), 0);
}

// SetMapInfo replaces a map's header and cells: the record given as its own header keeps its
// header and has its cells zeroed (nothing is copied onto itself); a copy of the record keeps
// its cells, read before the old buffer goes, as far as they reach.
TEST(MapStore, SetMapInfo) {
    Store store(3);
    Header header(4, 2, 5, true);
    ASSERT_TRUE(store.view.CreateMap(4, 2, &header.record, nullptr));
    EXPECT_FALSE(store.view.SetMapInfo(nullptr, 0));
    EXPECT_FALSE(store.view.SetMapInfo(&header.record, 1));  // no map there
    EXPECT_FALSE(store.view.SetMapInfo(&header.record, -1));
    EXPECT_EQ(store.view.GetMapCount(), 1);

    MAPRECORD copy = *store.view.GetMapInfo(0);
    copy.height = 3;  // one row more than the buffer holds
    copy.id = 6;
    ASSERT_TRUE(store.view.SetMapInfo(&copy, 0));
    EXPECT_EQ(store.view.GetMapInfo(0)->id, 6);
    EXPECT_EQ(store.view.GetMapCell(3, 1, 0)->tile0, 8);
    EXPECT_EQ(store.view.GetMapCell(3, 2, 0)->tile0, 0);

    MAPRECORD* const record = store.view.GetMapInfo(0);
    ASSERT_TRUE(store.view.SetMapInfo(record, 0));
    EXPECT_EQ(record->id, 6);
    EXPECT_EQ(record->height, 3);
    EXPECT_EQ(store.view.GetMapCell(3, 1, 0)->tile0, 0);
    EXPECT_EQ(store.view.GetMapCount(), 1);
}

// The map file's reader reads a stored record over the record itself (its `cells` bytes mean
// nothing) before creating the map with the record as its header. Whatever a record is made to
// hold, the store reaches and frees only the buffer it made, within the cells that buffer has.
TEST(MapStore, ARecordWrittenOverKeepsItsOwnBuffer) {
    Store store(2);
    Header header(2, 2, 1, true);
    ASSERT_TRUE(store.view.CreateMap(2, 2, &header.record, nullptr));
    MAPCELL* const buffer = store.view.GetMapCells(0);
    MAPRECORD* const record = store.view.GetMapInfo(0);
    std::memset(record, 0xA5, sizeof *record);  // 165 x 165 cells, a pointer of file bytes
    EXPECT_EQ(store.view.GetMapCells(0), buffer);
    EXPECT_EQ(store.view.GetMapCell(3, 0, 0), &buffer[3]);
    EXPECT_EQ(store.view.GetMapCell(4, 0, 0), nullptr);  // past the 4 cells it has
    int16_t tile = 1;
    EXPECT_FALSE(store.view.SetMapCell(164, 164, &tile, nullptr, 0));

    // Record 1 read over, then made with itself as header: a zeroed buffer of its size.
    MAPRECORD* const next = store.view.GetMapInfo(1);
    std::memset(next, 0xA5, sizeof *next);
    next->width = 3;
    next->height = 2;
    ASSERT_TRUE(store.view.CreateMap(next->width, next->height, next, nullptr));
    ASSERT_NE(store.view.GetMapCells(1), nullptr);
    EXPECT_EQ(next->cells, store.view.GetMapCells(1));
    EXPECT_EQ(store.view.GetMapCell(2, 1, 1)->tile0, 0);
    EXPECT_EQ(next->info[0], 0xA5);
    store.view.DeleteMap(0);
    EXPECT_EQ(store.view.GetMapCount(), 1);
    EXPECT_EQ(store.view.GetMapInfo(0)->width, 3);
}

// Record indexes outside the array: getters give null, operations refuse and change nothing.
TEST(MapStore, IndexesOutsideTheRecordArray) {
    Store store(2);
    Header header(2, 2, 1, true);
    ASSERT_TRUE(store.view.CreateMap(2, 2, &header.record, nullptr));
    for (const int map : {-1, 2, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(map);
        EXPECT_EQ(store.view.GetMapInfo(map), nullptr);
        EXPECT_EQ(store.view.GetMapCells(map), nullptr);
        POINT size{9, 9};
        EXPECT_EQ(store.view.GetMapSize(&size, map), nullptr);
        EXPECT_EQ(size.x, 9);
        store.view.SetMapId(map, 4);
        EXPECT_EQ(store.view.GetMapCell(0, 0, map), nullptr);
        int16_t tile = 1;
        EXPECT_FALSE(store.view.SetMapCell(0, 0, &tile, nullptr, map));
        store.view.DeleteMap(map);
    }
    EXPECT_EQ(store.view.GetMapCount(), 1);
    EXPECT_EQ(store.view.GetMapInfo(0)->id, 1);
    EXPECT_EQ(store.view.GetMapInfo(1)->id, 0);
    EXPECT_EQ(store.view.GetMapSize(nullptr, 0), nullptr);
}

}  // namespace
