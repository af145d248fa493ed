// The tile map view: the camera step of one actor, ScrollTo, and DrawMap seen through the
// unkeyed draws it asks the sprite table for (which tile, where, onto which surface), on the
// usual 640 x 480 view of 32-pixel tiles, on maps smaller than the view, and with tile sizes
// that cannot be drawn.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "EngineContainer.h"
#include "HostRecord.h"
#include "SurfaceBase.h"
#include "TileMap.h"

namespace {

// A stand-in for the sprite table and the display: records of set sizes, and a log of the
// unkeyed draws it is asked for.
class CDrawRecorder : public CSurfaceBase {
  public:
    struct Draw {
        int x, y, sprite;
        const SURFACEINFO* destination;
        bool operator==(const Draw&) const = default;
    };
    SURFACEINFO* GetSurfaceRecord(int index) override {
        return index >= 0 && index < kRecords ? &m_sizes[index] : nullptr;
    }
    void DrawRleSpriteOpaque(int x, int y, SURFACEINFO* destination, int sprite, LONG) override {
        draws.push_back({x, y, sprite, destination});
    }
    void SetSize(int index, int width, int height) {
        m_sizes[index].width = width;
        m_sizes[index].height = height;
    }
    std::vector<Draw> draws;

  private:
    static constexpr int kRecords = 8;
    SURFACEINFO m_sizes[kRecords]{};
};

void PrintTo(const CDrawRecorder::Draw& draw, std::ostream* out) {
    *out << "sprite " << draw.sprite << " at (" << draw.x << ", " << draw.y << ")";
}

// The tile of column c, row r: c + 256 r, so that a draw names its cell.
uint16_t TileOf(int column, int row) {
    return static_cast<uint16_t>(column + 256 * row);
}

// An engine whose view 0 holds a width x height map (map 0) of t-pixel tiles, numbered by
// TileOf, over a view rectangle with the anchor at its centre; the sprite table and the
// display are recorders. Sprite 0 is 32 x 32, sprite 5 is 64 x 32.
struct MapView {
    MapView(int tile, int width, int height, RECT view = RECT{0, 0, 640, 480}) {
        _ENGINE given = fixtures::HostRecord();
        given.maxMaps = 4;
        core.CreateEngine(&given, nullptr);
        Put(kSpriteTable, sprites);
        Put(kDisplay, display);
        sprites->SetSize(0, 32, 32);
        sprites->SetSize(5, 64, 32);
        core.GetComponents()->tileSize = static_cast<uint8_t>(tile);
        core.GetEngine()->viewRect = view;
        map = core.GetContainer()->GetMapView(0);
        if (width > 0) MakeMap(width, height);
        map->InitView();
    }
    ~MapView() { core.DestroyEngine(); }
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    void Put(int index, CEngineObject* component) {
        CEngineObject*& entry = core.GetComponents()->components[index];
        delete entry;
        entry = component;
    }
    void MakeMap(int width, int height) {
        std::vector<MAPCELL> cells(size_t(width) * height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                cells[size_t(row) * width + column].tile0 = TileOf(column, row);
        MAPRECORD header{};
        header.width = static_cast<uint8_t>(width);
        header.height = static_cast<uint8_t>(height);
        header.cells = cells.data();
        ASSERT_TRUE(map->CreateMap(width, height, &header, nullptr));
        map->SelectMap(0, 0);
    }
    POINT Scroll() {
        POINT scroll{};
        map->GetScrollPos(&scroll);
        return scroll;
    }
    // The draws of tiles in columns and rows [first, last] under the scroll, in draw order.
    std::vector<CDrawRecorder::Draw> Expected(int tile, POINT first, POINT last, int surface = 0) {
        std::vector<CDrawRecorder::Draw> draws;
        const POINT scroll = Scroll();
        const SURFACEINFO* const destination = display->GetSurfaceRecord(surface);
        for (int row = first.y; row <= last.y; ++row)
            for (int column = first.x; column <= last.x; ++column)
                draws.push_back({column * tile - scroll.x, row * tile - scroll.y,
                                 TileOf(column, row), destination});
        return draws;
    }

    CEngineObject core;
    CDrawRecorder* sprites = new CDrawRecorder();  // owned by the container
    CDrawRecorder* display = new CDrawRecorder();
    CTileMap* map = nullptr;
};

struct ActorCase {
    const char* name;
    int mapWidth, mapHeight;  // cells of 32 pixels
    RECT view;
    uint16_t spriteBase;
    uint8_t frame;
    POINT world;   // position given
    POINT placed;  // position written back
    POINT scroll, fine;
    POINT screen;  // from a screen position of (-7, -7)
};

// The followed actor's camera step on 32-pixel tiles; the anchor is at the view's centre.
TEST(TileMapCamera, TheFollowedActorMovesTheScroll) {
    const RECT v640{0, 0, 640, 480}, v455{0, 0, 640, 455};
    // clang-format off
    const ActorCase cases[] = {
        {"near the corner: held at 0, shown where it is", 100, 100, v640, 0, 0,
         {100, 100}, {100, 100}, {0, 0}, {0, 0}, {100, 100}},
        {"in the middle: the screen position keeps its value", 100, 100, v640, 0, 0,
         {2000, 1500}, {2000, 1500}, {1696, 1276}, {0, 28}, {-7, -7}},
        {"at the far corner: held at the maximum", 100, 100, v640, 0, 0,
         {3200, 3200}, {3200, 3200}, {2560, 2720}, {0, 0}, {640, 480}},
        {"a sprite 64 wide (base 4, frame 1) holds a raw scroll of 20 at 0", 100, 100, v640, 4, 1,
         {324, 1000}, {324, 1000}, {0, 776}, {0, 8}, {324, -7}},
        {"outside the map: written back into it", 100, 100, v640, 0, 0,
         {-5, 4000}, {0, 3200}, {0, 2720}, {0, 0}, {0, 480}},
        {"a 455-high view held at the bottom keeps the scroll's fine offset", 100, 100, v455, 0, 0,
         {2000, 3200}, {2000, 3200}, {1696, 2745}, {0, 25}, {-7, 455}},
        {"a map smaller than the view: the negative maximum wins", 10, 5, v640, 0, 0,
         {100, 100}, {100, 100}, {-320, -320}, {0, 0}, {420, 420}},
    };
    // clang-format on
    for (const ActorCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapView view(32, c.mapWidth, c.mapHeight, c.view);
        view.map->SetFollowActor(3);
        int32_t screen[2] = {-7, -7};
        ACTORDESC actor{};
        actor.spriteBase = c.spriteBase;
        actor.frame = c.frame;
        actor.x = c.world.x;
        actor.y = c.world.y;
        actor.screenPos = screen;
        view.map->PlaceActor(3, actor);
        EXPECT_EQ(actor.x, c.placed.x);
        EXPECT_EQ(actor.y, c.placed.y);
        EXPECT_EQ(view.Scroll().x, c.scroll.x);
        EXPECT_EQ(view.Scroll().y, c.scroll.y);
        EXPECT_EQ(view.map->GetFineOffset().x, c.fine.x);
        EXPECT_EQ(view.map->GetFineOffset().y, c.fine.y);
        EXPECT_EQ(screen[0], c.screen.x);
        EXPECT_EQ(screen[1], c.screen.y);
    }
}

// Any other actor is held in the map and placed under the scroll as it stands: one placed
// before the followed actor gets the previous scroll.
TEST(TileMapCamera, OtherActorsArePlacedUnderTheCurrentScroll) {
    MapView view(32, 100, 100);
    view.map->SetFollowActor(1);
    view.map->ScrollTo(1000, 1000, 0);  // scroll (680, 760)
    int32_t screens[3][2] = {};
    ACTORDESC actors[3]{};
    const POINT worlds[3] = {{700, 800}, {2000, 1500}, {-5, 4000}};
    for (int i = 0; i < 3; ++i) {
        actors[i].x = worlds[i].x;
        actors[i].y = worlds[i].y;
        actors[i].screenPos = screens[i];
        view.map->PlaceActor(i, actors[i]);
    }
    EXPECT_EQ(screens[0][0], 700 - 680);
    EXPECT_EQ(screens[0][1], 800 - 760);
    EXPECT_EQ(view.Scroll().x, 1696);
    EXPECT_EQ(screens[2][0], 0 - 1696);
    EXPECT_EQ(screens[2][1], 3200 - 1276);
    EXPECT_EQ(actors[2].y, 3200);
    // Without a screen-position reference only the position is held.
    ACTORDESC loose{};
    loose.x = 4000;
    view.map->PlaceActor(7, loose);
    EXPECT_EQ(loose.x, 3200);
}

TEST(TileMapCamera, ScrollToPutsThePointAtTheAnchor) {
    const RECT v640{0, 0, 640, 480}, v455{0, 0, 640, 455};
    struct Case {
        const char* name;
        int mapWidth, mapHeight;
        RECT view;
        POINT anchor;  // {INT_MIN, 0}: the view's centre
        POINT to;
        uint8_t redraw;
        POINT scroll, fine;
    };
    // clang-format off
    const Case cases[] = {
        {"the origin", 100, 100, v640, {INT_MIN, 0}, {0, 0}, 0, {0, 0}, {0, 0}},
        {"the middle", 100, 100, v640, {INT_MIN, 0}, {1000, 1000}, 1, {680, 760}, {8, 24}},
        {"past the far edge of a 455-high view", 100, 100, v455, {INT_MIN, 0}, {0, 99999}, 0,
         {0, 2745}, {0, 25}},
        {"a map smaller than the view", 10, 5, v640, {INT_MIN, 0}, {500, 500}, 0,
         {-320, -320}, {0, 0}},
        {"no 32-bit overflow", 100, 100, v640, {-2147483647, -2147483647},
         {INT_MAX, INT_MAX}, 0, {2560, 2720}, {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapView view(32, c.mapWidth, c.mapHeight, c.view);
        if (c.anchor.x != INT_MIN) view.map->SetViewAnchor(c.anchor.x, c.anchor.y);
        view.map->ScrollTo(c.to.x, c.to.y, c.redraw);
        EXPECT_EQ(view.Scroll().x, c.scroll.x);
        EXPECT_EQ(view.Scroll().y, c.scroll.y);
        EXPECT_EQ(view.map->GetFineOffset().x, c.fine.x);
        EXPECT_EQ(view.map->GetFineOffset().y, c.fine.y);
        EXPECT_EQ(view.sprites->draws.empty(), c.redraw == 0);
    }
}

// The draws of DrawMap: one unkeyed draw per visible tile, at its column x t less the scroll.
TEST(TileMapDraw, DrawsEachVisibleTileAtItsPlace) {
    const RECT v640{0, 0, 640, 480};
    struct Case {
        const char* name;
        int tile, mapWidth, mapHeight;
        RECT view;
        bool scrolled;  // ScrollTo(to) first
        POINT to;
        POINT first, last;  // columns and rows drawn
    };
    // clang-format off
    const Case cases[] = {
        {"scroll 100: x runs 100 to 740 of 772, columns 3 to 23, from -4 to 636",
         32, 100, 100, v640, true, {420, 240}, {3, 0}, {23, 15}},
        {"at the far corner", 32, 100, 100, v640, true, {99999, 99999}, {80, 85}, {99, 99}},
        {"a 455-high view at the bottom: row 85 is 25 pixels up", 32, 100, 100,
         RECT{0, 0, 640, 455}, true, {0, 99999}, {0, 85}, {20, 99}},
        {"a map smaller than the view, unscrolled", 32, 10, 5, v640, false, {}, {0, 0}, {9, 4}},
        {"a map smaller than the view, held at its negative maximum", 32, 10, 5, v640, true,
         {500, 500}, {0, 0}, {9, 4}},
        {"8-pixel tiles, fine offsets (3, 3)", 8, 100, 100, RECT{0, 0, 64, 48}, true,
         {67, 27}, {4, 0}, {12, 6}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapView view(c.tile, c.mapWidth, c.mapHeight, c.view);
        if (c.scrolled) view.map->ScrollTo(c.to.x, c.to.y, 0);
        view.map->DrawMap();
        EXPECT_EQ(view.sprites->draws, view.Expected(c.tile, c.first, c.last));
    }
}

// The tile is read as an unsigned 16-bit sprite index; the draws go to the target surface.
TEST(TileMapDraw, DrawsTheTileOfLayerZeroOntoTheTargetSurface) {
    MapView view(32, 2, 1);
    int16_t tile = -1, layer1 = 9;
    ASSERT_TRUE(view.map->SetMapCell(1, 0, &tile, nullptr, 0));
    view.map->SelectCellLayer(1);
    ASSERT_TRUE(view.map->SetMapCell(0, 0, &layer1, nullptr, 0));
    view.map->SetTargetSurface(3, 1);
    const SURFACEINFO* const surface3 = view.display->GetSurfaceRecord(3);
    const std::vector<CDrawRecorder::Draw> expected = {{0, 0, 0, surface3},
                                                       {32, 0, 65535, surface3}};
    EXPECT_EQ(view.sprites->draws, expected);
    EXPECT_EQ(view.map->GetTargetSurface(), 3);
}

// The frame's map step selects map 0 and back surface 0 on the current view and draws once.
TEST(TileMapDraw, ShowMapSelectsMapZeroAndSurfaceZero) {
    MapView view(32, 3, 2);
    MAPRECORD other{};
    other.width = 1;
    other.height = 1;
    ASSERT_TRUE(view.map->CreateMap(1, 1, &other, nullptr));
    view.map->SelectMap(1, 0);
    view.map->SetTargetSurface(2, 0);
    view.core.ShowMap(0, 0);
    EXPECT_EQ(view.map->GetSelectedMap(), 0);
    EXPECT_EQ(view.map->GetTargetSurface(), 0);
    EXPECT_EQ(view.sprites->draws, view.Expected(32, {0, 0}, {2, 1}));
    // Through the root from the engine core too.
    view.sprites->draws.clear();
    view.core.DrawMap();
    EXPECT_EQ(view.sprites->draws.size(), 6u);
    POINT scroll{9, 9};
    EXPECT_EQ(view.core.GetScrollPos(&scroll), &scroll);
    EXPECT_EQ(scroll.x, 0);
}

// A tile size of 0 (no game data) or one that is not a power of two, and a selected map that
// is not in use or not in the array: the map is 0 x 0, nothing is drawn or moved.
TEST(TileMapDraw, NothingToDraw) {
    struct Case {
        const char* name;
        int tile;
        int selected;
    };
    const Case cases[] = {
        {"tile size 0", 0, 0},       {"tile size 24", 24, 0},         {"tile size 255", 255, 0},
        {"map 1 not in use", 32, 1}, {"map 4 past the array", 32, 4}, {"map -1", 32, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapView view(c.tile, 100, 100);
        view.map->SelectMap(c.selected, 1);
        EXPECT_EQ(view.map->GetMapPixelSize().x, 0);
        EXPECT_EQ(view.map->GetMapPixelSize().y, 0);
        view.map->ScrollTo(1000, 1000, 1);
        view.map->SetFollowActor(0);
        ACTORDESC actor{};
        actor.x = -5;
        view.map->PlaceActor(0, actor);
        view.map->DrawTiles(0, 0, 640, 480);
        view.core.ShowMap(c.selected, 0);
        EXPECT_EQ(actor.x, -5);
        EXPECT_EQ(view.Scroll().x, 0);
        EXPECT_TRUE(view.sprites->draws.empty());
    }
}

// InitView takes the record's view rectangle, puts the anchor at its centre and follows no
// actor; SelectMap takes the map's pixel size.
TEST(TileMapView, InitViewFromTheRecord) {
    MapView view(16, 10, 4, RECT{0, 0, 301, 199});
    view.map->SetFollowActor(5);
    view.map->SetViewAnchor(1, 1);
    view.map->InitView();
    RECT rect{};
    EXPECT_EQ(view.map->GetViewRect(&rect), &rect);
    EXPECT_EQ(rect.right, 301);
    EXPECT_EQ(rect.bottom, 199);
    EXPECT_EQ(view.map->GetViewAnchor().x, 150);
    EXPECT_EQ(view.map->GetViewAnchor().y, 99);
    EXPECT_EQ(view.map->GetFollowActor(), -1);
    EXPECT_EQ(view.map->GetMapPixelSize().x, 160);
    EXPECT_EQ(view.map->GetMapPixelSize().y, 64);
    EXPECT_TRUE(view.sprites->draws.empty());
}

}  // namespace
