// Helpers of the game data file tests: files written out field by field, and an engine with
// small tables whose record names every file of a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <PlatformTesting.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "DataTable.h"
#include "ScratchFolder.h"

namespace gamedata {

// The texts expected in the message boxes, compared byte for byte: a file that cannot be opened
// (missing or in use), one that cannot be read (wrong data), and one that cannot be written (in
// use or disk short of space).
inline constexpr char kOpenForRead[] = "파일을 여는데 실패했습니다. 없거나 사용중입니다.";
inline constexpr char kReadFailed[] = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";
inline constexpr char kWriteFailed[] = "파일이 사용중이거나 디스크용량이 부족합니다.";

// A file's bytes, little-endian, written out field by field.
struct Bytes {
    // Every method appends and returns the object, so a file reads as one chain in field order
    // that ends by taking v.
    std::vector<uint8_t> v;
    Bytes& U8(uint8_t value) {
        v.push_back(value);
        return *this;
    }
    Bytes& U16(uint16_t value) {
        v.push_back(static_cast<uint8_t>(value));
        v.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& I32(int32_t value) {
        // The cast to unsigned keeps the shift well defined for negative counts: 3 gives 03 00 00
        // 00 and -1 gives FF four times.
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(uint32_t(value) >> (8 * i)));
        return *this;
    }
    // A 15-byte name: the text, then zeros.
    Bytes& Name(const std::string& text) {
        std::string field = text;
        // Cuts as well as pads: a text of 15 characters fills the field with no zero after it, and
        // a longer one loses its tail.
        field.resize(15, '\0');
        v.insert(v.end(), field.begin(), field.end());
        return *this;
    }
    Bytes& Zeros(size_t count) {
        v.insert(v.end(), count, 0);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& bytes) {
        v.insert(v.end(), bytes.begin(), bytes.end());
        return *this;
    }
};

// The limits of the fixture's engine.
inline constexpr int kDataEntries = 4;
inline constexpr int kPatternRows = 3;
inline constexpr int kPatternCommands = 4;
inline constexpr int kMaxMaps = 3;
inline constexpr int kMaxSprites = 10;

// The fixture's record: the sample hosts' with small tables, naming every file.
inline _ENGINE SmallRecord() {
    _ENGINE given = fixtures::HostRecord();
    given.dataEntries = kDataEntries;
    given.patternRows = kPatternRows;
    given.patternCommands = kPatternCommands;
    given.maxMaps = kMaxMaps;
    given.maxSprites = kMaxSprites;
    given.nameFile = "names.dat";
    given.patternFile = "patterns.dat";
    given.mapFile = "maps.dat";
    given.dataTableFile = "table.dat";
    given.spriteFile = "sprites.dat";
    given.eventFile = "events.dat";
    return given;
}

class GameDataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const _ENGINE given = SmallRecord();
        engine = std::make_unique<fixtures::EngineCore>(&given);
        ASSERT_TRUE(engine->created);
        // Clears what creation may have left, so that a test counts only its own file calls and
        // message boxes.
        dvtest::ClearFileFailures();
        fixtures::ClearMessageBoxes();
    }
    // The failures are set through free functions and not held by the fixture, so one still
    // waiting could otherwise strike in the next test.
    void TearDown() override { dvtest::ClearFileFailures(); }

  public:
    // The loaders are public because tests take their addresses as &GameDataFiles::LoadNames; a
    // class derived from the fixture may not form such a pointer to a protected member through the
    // base's name.
    int LoadNames() { return io().LoadNameListFile(dir(), area()); }
    int LoadPatterns() { return io().LoadPatternFile(dir(), area()); }
    int LoadTable() { return io().LoadDataTableFile(dir(), area()); }
    int LoadSprites() { return io().LoadSpriteFile(dir(), area()); }

  protected:
    CEngineContainer& io() { return *engine->core.GetContainer(); }
    COMPONENTTABLE* area() { return engine->core.GetComponents(); }
    _ENGINE& record() { return engine->record(); }
    const char* dir() const { return root.c_str(); }
    std::string Caption(const std::string& name) const { return root + "\\" + name; }

    // Saves into another file of the folder (the record then names that file), so that the
    // loaded file stays to compare with.
    std::vector<uint8_t> SaveAs(const char* _ENGINE::*file,
                                bool (CGameDataIO::*save)(const char*, COMPONENTTABLE*),
                                const char* name) {
        // The record keeps this pointer and the new name after the call, so name must stay valid,
        // as a literal does, and a test that loads again has to name its file first.
        record().*file = name;
        EXPECT_TRUE((io().*save)(dir(), area())) << name;
        return folder.Read(name);
    }
    std::vector<uint8_t> SaveNamesAs(const char* name) {
        return SaveAs(&_ENGINE::nameFile, &CGameDataIO::SaveNameListFile, name);
    }
    std::vector<uint8_t> SaveTableAs(const char* name) {
        return SaveAs(&_ENGINE::dataTableFile, &CGameDataIO::SaveDataTableFile, name);
    }
    CDataTable& table() { return *io().GetDataTable(); }
    void ExpectOneBox(const char* text, const std::string& caption) {
        const auto boxes = fixtures::MessageBoxes();
        // A wrong number of boxes ends only this helper, not the calling test, and leaves the
        // boxes uncleared.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        // Lets the next call, often in a loop, expect exactly one box again.
        fixtures::ClearMessageBoxes();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these three matters: root is initialised from folder, and destruction runs
    // backwards, so the engine goes while its folder and the path still exist.
    fixtures::ScratchFolder folder;
    const std::string root = folder.Root().string();
    std::unique_ptr<fixtures::EngineCore> engine;
};

}  // namespace gamedata
