// The map and event files: their bytes as written out here, loaded (the maps saved back byte for
// byte), cut at every length, map counts the store cannot take, and stored bytes that must
// never be taken for a pointer.
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "InputHub.h"
#include "TileMap.h"

using namespace gamedata;

namespace {

constexpr char kEventReadFailed[] =
    "이벤트데이터를 읽는데 실패했습니다. 데이터가 잘못된것 같습니다.";
constexpr char kCreateMapText[] = "맵사이즈가 0이거나 맵의 최대개수를 벗어났습니다.";

// One stored map: its record (the pointer's place as given) and its cells, cell i being
// (i, 100 + i, 0x8000 | i).
Bytes& Map(Bytes& bytes, int32_t id, uint8_t width, uint8_t height, const std::string& info,
           int32_t pointer = 0) {
    std::string field = info;
    field.resize(34, '\0');
    bytes.I32(id).U8(width).U8(height);
    bytes.v.insert(bytes.v.end(), field.begin(), field.end());
    bytes.I32(pointer);
    for (int i = 0; i < width * height; ++i)
        bytes.U16(uint16_t(i)).U16(uint16_t(100 + i)).U16(uint16_t(0x8000 | i));
    return bytes;
}

// Two maps: 3 x 2 cells and 1 x 1.
std::vector<uint8_t> MapFile(int32_t pointer = 0) {
    Bytes bytes;
    bytes.I32(2);
    Map(bytes, 7, 3, 2, "meadow", pointer);
    Map(bytes, -1, 1, 1, "a full thirty-four byte info text!", pointer);
    return bytes.v;
}

const std::vector<uint8_t> kEventFile = Bytes().U16(5).U16(2).U16(0xFFFF).v;

class MapEventFiles : public GameDataFiles {
  protected:
    CTileMap& store() { return *io().GetMapView(record().currentMap); }
    int LoadMaps() { return io().LoadMapFile(dir(), area()); }
    int LoadEvents() { return io().LoadEventFile(dir(), area()); }
    std::vector<uint8_t> SaveMapsAs(const char* name) {
        return SaveAs(&_ENGINE::mapFile, &CGameDataIO::SaveMapFile, name);
    }
};

TEST_F(MapEventFiles, TwoMapsLoadAndSaveBackByteForByte) {
    const std::vector<uint8_t> file = MapFile();
    ASSERT_EQ(file.size(), 4u + 44 + 6 * 6 + 44 + 6);
    folder.Write("maps.dat", file);
    EXPECT_EQ(LoadMaps(), 1);
    ASSERT_EQ(store().GetMapCount(), 2);
    const MAPRECORD& first = *store().GetMapInfo(0);
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.width, 3);
    EXPECT_EQ(first.height, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(first.info), "meadow");
    const MAPCELL* const last = store().GetMapCell(2, 1, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->tile0, 5);
    EXPECT_EQ(last->tile1, 105);
    EXPECT_EQ(last->attribute, 0x8005);
    EXPECT_EQ(store().GetMapInfo(1)->id, -1);
    EXPECT_EQ(store().GetMapInfo(1)->info[33], '!');
    EXPECT_EQ(store().GetMapCell(0, 0, 1)->attribute, 0x8000);
    EXPECT_EQ(SaveMapsAs("again.dat"), file);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

// The stored pointer's place is never taken for the cells: each map gets the store's own
// buffer, and the saver writes zeros there.
TEST_F(MapEventFiles, TheStoredPointerIsNeverUsed) {
    folder.Write("maps.dat", MapFile(int32_t(0xDEADBEEF)));
    EXPECT_EQ(LoadMaps(), 1);
    for (int map = 0; map < 2; ++map) {
        EXPECT_EQ(store().GetMapInfo(map)->cells, store().GetMapCells(map));
        EXPECT_NE(store().GetMapCells(map), nullptr);
    }
    EXPECT_EQ(SaveMapsAs("again.dat"), MapFile());
}

TEST_F(MapEventFiles, MapCountsTheStoreCannotTake) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int result;
        const char* message;  // null: none
        int maps;             // in the store afterwards
    };
    Bytes four;
    four.I32(4);
    for (int i = 0; i < 3; ++i) Map(four, i, 1, 1, "");
    Bytes flat;
    flat.I32(2);
    Map(flat, 1, 1, 1, "");
    Map(flat, 2, 0, 5, "");
    // clang-format off
    const Case cases[] = {
        {"no maps",                     Bytes().I32(0).v,  1, nullptr,        0},
        {"a negative count",            Bytes().I32(-1).v, 0, kReadFailed,    0},
        {"more maps than the store",    four.v,            0, kCreateMapText, kMaxMaps},
        {"a map of width 0",            flat.v,            0, kCreateMapText, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().InitMapStore();
        folder.Write("maps.dat", c.file);
        EXPECT_EQ(LoadMaps(), c.result);
        EXPECT_EQ(store().GetMapCount(), c.maps);
        if (c.message) {
            ExpectOneBox(c.message, c.message == kReadFailed ? Caption("maps.dat") : "CreateMap");
        } else {
            EXPECT_TRUE(fixtures::MessageBoxes().empty());
        }
    }

    // A store of no maps, as the sample hosts leave maxMaps: any map is refused.
    _ENGINE given = SmallRecord();
    given.maxMaps = 0;
    fixtures::EngineCore none(&given);
    folder.Write("maps.dat", MapFile());
    EXPECT_EQ(none.core.GetContainer()->LoadMapFile(dir(), none.core.GetComponents()), 0);
    ExpectOneBox(kCreateMapText, "CreateMap");
}

// Every map that has cells is saved, wherever it lies in the store, and reads back in order.
TEST_F(MapEventFiles, TheSaverStoresEveryMapThatHasCells) {
    for (int id = 0; id < 3; ++id) {
        MAPRECORD header{};
        header.id = id;
        header.width = 2;
        header.height = 1;
        ASSERT_TRUE(store().CreateMap(2, 1, &header, nullptr));
    }
    store().DeleteMap(1);
    ASSERT_EQ(store().GetMapCount(), 2);
    const std::vector<uint8_t> saved = SaveMapsAs("maps.dat");
    ASSERT_EQ(saved.size(), 4u + 2 * (44 + 12));
    EXPECT_EQ(saved[0], 2);
    store().InitMapStore();
    EXPECT_EQ(LoadMaps(), 1);
    EXPECT_EQ(store().GetMapInfo(0)->id, 0);
    EXPECT_EQ(store().GetMapInfo(1)->id, 2);
}

TEST_F(MapEventFiles, TheEventHeaderIsTakenAsItStands) {
    folder.Write("events.dat", kEventFile);
    EXPECT_EQ(LoadEvents(), 1);
    CInputHub& hub = *io().GetInputHub();
    const EVENTHEADER& header = *hub.GetEventHeader();
    EXPECT_EQ(header.rows, 5);
    EXPECT_EQ(header.pagesPerRow, 2);
    EXPECT_EQ(header.rowsInUse, 0xFFFF);
    // The hub's table keeps its own size, which has no rows.
    hub.AddRow(nullptr, nullptr);
    EXPECT_EQ(hub.GetCommandCount(4, 1), 0);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());

    record().eventFile = nullptr;
    EXPECT_EQ(LoadEvents(), -1);
    record().eventFile = "none.dat";
    EXPECT_EQ(LoadEvents(), 0);
    ExpectOneBox(kOpenForRead, Caption("none.dat"));
}

TEST_F(MapEventFiles, AFileCutAtAnyLengthGives0WithTheMessage) {
    const std::vector<uint8_t> maps = MapFile();
    for (size_t length = 0; length < maps.size(); ++length) {
        SCOPED_TRACE("maps cut at " + std::to_string(length));
        store().InitMapStore();
        folder.Write("maps.dat", {maps.begin(), maps.begin() + length});
        EXPECT_EQ(LoadMaps(), 0);
        ExpectOneBox(kReadFailed, Caption("maps.dat"));
        // The maps before the cut stay, made whole: the one being read is there too.
        EXPECT_EQ(store().GetMapCount(), length < 48 ? 0 : length < 128 ? 1 : 2);
    }
    for (size_t length = 0; length < kEventFile.size(); ++length) {
        SCOPED_TRACE("events cut at " + std::to_string(length));
        folder.Write("events.dat", {kEventFile.begin(), kEventFile.begin() + length});
        EXPECT_EQ(LoadEvents(), 0);
        const auto boxes = fixtures::MessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, kReadFailed);
        EXPECT_EQ(boxes[1].text, kEventReadFailed);
        EXPECT_EQ(boxes[1].caption, Caption("events.dat"));
        fixtures::ClearMessageBoxes();
    }
}

}  // namespace
