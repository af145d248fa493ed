// The container: the order in which it takes its components down, the owned lists and texts,
// and what a restored data area may change.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "Actor.h"
#include "CoreTestSupport.h"
#include "FrameControl.h"
#include "SurfaceBase.h"
#include "TileMap.h"

using fixtures::EngineCore;
using fixtures::StoppingRecord;

namespace {

// Records the component index of each destroyed object, in order.
std::vector<int> g_destroyed;

class CDyingComponent : public CEngineObject {
  public:
    explicit CDyingComponent(int index) : m_index(index) {}
    ~CDyingComponent() override { g_destroyed.push_back(m_index); }

  private:
    int m_index;
};

class CDyingFrameControl : public CFrameControl {
  public:
    ~CDyingFrameControl() override { g_destroyed.push_back(kFrameControl); }
};

TEST(Container, DestroysComponentsInItsOrder) {
    g_destroyed.clear();
    {
        _ENGINE given = StoppingRecord();
        EngineCore engine(&given);
        for (const int index : {0, 1, 2, 3, 4, 5, 6, 9, 15, 16, 17, 18, 100, 272})
            engine.Put(index, new CDyingComponent(index));
        engine.Put(kFrameControl, new CDyingFrameControl());
    }
    const std::vector<int> expected = {0, 1, 3, 4, 5, 2, 16, 17, 18, 100, 272, 6, 9, 15, 273};
    EXPECT_EQ(g_destroyed, expected);
}

// A typed accessor gives its entry only when the entry is of its class: an empty entry and a
// stand-in of another class give null, so the root's operations leave a stand-in alone.
TEST(Container, TypedAccessorsGiveOnlyTheirClass) {
    _ENGINE given = StoppingRecord();
    EngineCore engine(&given);
    const CEngineContainer& container = *engine.core.GetContainer();
    EXPECT_EQ(container.GetSpriteTable(), engine.entry(kSpriteTable));
    EXPECT_EQ(container.GetDisplay(), engine.entry(kDisplay));
    EXPECT_EQ(container.GetFrameControl(), engine.entry(kFrameControl));
    ASSERT_NE(container.GetDisplay(), nullptr);

    for (const int index : {kSpriteTable, kDisplay, kFrameControl}) engine.Put(index, nullptr);
    EXPECT_EQ(container.GetSpriteTable(), nullptr);
    EXPECT_EQ(container.GetDisplay(), nullptr);
    EXPECT_EQ(container.GetFrameControl(), nullptr);

    for (const int index : {kSpriteTable, kDisplay, kMotionPatterns, kFrameControl})
        engine.Put(index, new CEngineObject());
    EXPECT_EQ(container.GetMotionPatterns(), nullptr);
    EXPECT_EQ(container.GetSpriteTable(), nullptr);
    EXPECT_EQ(container.GetDisplay(), nullptr);
    EXPECT_EQ(container.GetFrameControl(), nullptr);
    EXPECT_EQ(container.GetComponentEntry(kDisplay), engine.entry(kDisplay));
    EXPECT_FALSE(engine.core.IsBackSurface(0));
    engine.core.FillBox(RECT{0, 0, 2, 2}, 1, 2, 3, 0, 0);
    engine.core.Blt(0, 0, 0, 0);
    EXPECT_EQ(engine.core.GameProc(nullptr, WM_PAINT, 0, 0), 1);

    for (const int index : {-1, -274, int{kComponentCount}, kComponentCount + 1})
        EXPECT_EQ(container.GetComponentEntry(index), nullptr) << index;

    // Map views: views 0 to 9 only, and only a tile map view.
    engine.Put(kFirstMapView + 2, new CEngineObject());
    EXPECT_EQ(container.GetMapView(2), nullptr);
    auto* const view = new CTileMapKind2(&engine.record(), engine.core.GetContainer());
    engine.Put(kFirstMapView + 9, view);
    EXPECT_EQ(container.GetMapView(9), view);
    for (const int index : {-1, 10, 255, INT_MIN}) EXPECT_EQ(container.GetMapView(index), nullptr);
    engine.Put(kFirstMapView + 0, new CEngineObject());  // the current view is a stand-in
    engine.core.ShowMap(0, 0);

    // An actor is found again from the engine object of its first base, in slots 0 to 254.
    const ACTORDESC desc{};
    auto* const actor = new CActor(&engine.record(), engine.core.GetContainer(), &desc);
    engine.Put(kFirstActor + 254, static_cast<CFrameControl*>(actor));
    engine.Put(kFirstActor + 1, new CEngineObject());
    EXPECT_EQ(container.GetActorObject(254), actor);
    EXPECT_EQ(container.GetActorObject(1), nullptr);
    EXPECT_EQ(container.GetActorObject(0), nullptr);
    engine.Put(kFrameControl, new CFrameControl());
    engine.Put(kNameTables, static_cast<CFrameControl*>(
                                new CActor(&engine.record(), engine.core.GetContainer(), &desc)));
    EXPECT_EQ(container.GetActorObject(255), nullptr);
    EXPECT_EQ(container.GetActorObject(-1), nullptr);
}

TEST(Container, FreesTheGameDataLists) {
    _ENGINE given = StoppingRecord();
    EngineCore engine(&given);
    COMPONENTTABLE* table = engine.core.GetComponents();
    table->countA = 2;
    table->namesA = new DVNAME[2]{};
    table->valuesA = new uint8_t[2]{};
    table->countB = 1;
    table->namesB = new DVNAME[1]{};
    table->countC = 3;
    table->namesC = new DVNAME[3]{};
    // Freed by the container's destructor (the leak checker of the sanitizer build sees it).
}

TEST(Container, RestoringTheDataAreaKeepsOwnedPointersAndCounts) {
    _ENGINE given = StoppingRecord();
    EngineCore engine(&given);
    COMPONENTTABLE* table = engine.core.GetComponents();
    auto* names = new DVNAME[1]{};
    table->countA = 1;
    table->namesA = names;
    CEngineObject* const frames = table->components[kFrameControl];
    CEngineObject* const sprites = table->components[kSpriteTable];

    auto saved = std::make_unique<COMPONENTTABLE>();
    saved->tileSize = 32;
    saved->countA = 200;
    saved->namesA = reinterpret_cast<DVNAME*>(0x10);
    saved->components[kFrameControl] = nullptr;
    saved->components[0] = reinterpret_cast<CEngineObject*>(0x20);
    saved->effects.A[31][16383] = 0x7fff;
    saved->effects.D[5] = 0x1234;
    engine.core.RestoreComponentArea(saved.get());

    EXPECT_EQ(table->tileSize, 32);
    EXPECT_EQ(table->effects.A[31][16383], 0x7fff);
    EXPECT_EQ(table->effects.D[5], 0x1234);
    EXPECT_EQ(table->countA, 1);
    EXPECT_EQ(table->namesA, names);
    EXPECT_EQ(table->components[kFrameControl], frames);
    EXPECT_EQ(table->components[kSpriteTable], sprites);
    engine.core.RestoreComponentArea(nullptr);
}

TEST(Container, SetDataFolderKeepsItsOwnCopy) {
    _ENGINE given = StoppingRecord();
    EngineCore engine(&given);
    char text[] = "games/level1";
    engine.core.SetDataFolder(text);
    ASSERT_NE(engine.record().dataFolder, nullptr);
    EXPECT_NE(engine.record().dataFolder, text);
    EXPECT_STREQ(engine.record().dataFolder, "games/level1");
    std::strcpy(text, "changed");
    EXPECT_STREQ(engine.record().dataFolder, "games/level1");
    // A second folder replaces the first; setting the folder to its own text works too.
    engine.entry(kFrameControl)->SetDataFolder("other");
    EXPECT_STREQ(engine.record().dataFolder, "other");
    engine.core.SetDataFolder(engine.record().dataFolder);
    EXPECT_STREQ(engine.record().dataFolder, "other");
}

TEST(Container, GameDataForwardersWithoutAContainerFail) {
    CEngineObject loose;
    EXPECT_FALSE(loose.LoadGameData("."));
    EXPECT_FALSE(loose.SaveGameData("."));
    loose.RestoreComponentArea(nullptr);
    loose.SetDataFolder("x");
    EXPECT_EQ(loose.GetEngine(), nullptr);
}

}  // namespace

namespace {

// The named variables and the data table are made with the other components; a size that no
// table can have fails the creation like any component that cannot be made.
TEST(Container, MakesTheNameAndDataTablesOrFailsWithoutThem) {
    struct Case {
        const char* what;
        int32_t byteVarCount;
        int32_t dataEntries;
        bool created;
    };
    // clang-format off
    const Case cases[] = {
        {"the hosts' zero sizes", 0,         0,         true},
        {"the defaults",          999,       5000,      true},
        {"too many named bytes",  INT32_MAX, 0,         false},
        {"too many entries",      0,         INT32_MAX, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _ENGINE given = fixtures::HostRecord();
        given.byteVarCount = c.byteVarCount;
        given.dataEntries = c.dataEntries;
        EngineCore engine(&given);
        EXPECT_EQ(engine.created, c.created);
        CEngineContainer* const container = engine.core.GetContainer();
        ASSERT_NE(container->GetDataTable(), nullptr);
        EXPECT_EQ(container->GetNameTables() != nullptr, c.created || c.byteVarCount != 0);
    }
}

}  // namespace
