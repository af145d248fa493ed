#include "TileMap.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "EngineContainer.h"

namespace {

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Columns (or rows) of the tiles that cover [first, end) of a world axis, within the map's
// count: the first index and one past the last.
struct TileSpan {
    int64_t begin;
    int64_t end;
};

TileSpan CoveringTiles(int64_t first, int64_t end, int shift, int64_t count) {
    if (end <= first) return TileSpan{0, 0};
    const int64_t start = first >> shift;  // floor division: t is a power of two
    const int64_t tiles = ((end - first) + (int64_t{1} << shift) - 1) >> shift;
    return TileSpan{std::max<int64_t>(start, 0), std::min<int64_t>(start + tiles, count)};
}

}  // namespace

CTileMapKind1::CTileMapKind1(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    InitMapStore();
}

CTileMapKind2::CTileMapKind2(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    InitMapStore();
}

int CTileMap::TileSize() const {
    const COMPONENTTABLE* const table = GetComponents();
    const int tile = table ? table->tileSize : 0;
    return std::has_single_bit(static_cast<unsigned>(tile)) ? tile : 0;
}

const MAPRECORD* CTileMap::DrawableMap() const {
    return TileSize() ? MapAt(m_selectedMap) : nullptr;
}

void CTileMap::StoreScroll(int64_t scrollX, int64_t scrollY, int tile) {
    m_scrollX = Saturate(scrollX);
    m_scrollY = Saturate(scrollY);
    m_fineX = m_scrollX & (tile - 1);
    m_fineY = m_scrollY & (tile - 1);
}

void CTileMap::InitView() {
    RECT rect{};
    GetEngineViewRect(&rect);
    SelectMap(m_selectedMap, 0);
    SetViewRect(rect, 0);
    SetViewAnchor(rect.right >> 1, rect.bottom >> 1);
    m_followActor = -1;
}

void CTileMap::SelectMap(int map, uint8_t redraw) {
    m_selectedMap = map;
    const MAPRECORD* const record = MapAt(map);
    const int tile = TileSize();
    m_mapPixelWidth = record ? record->width * tile : 0;
    m_mapPixelHeight = record ? record->height * tile : 0;
    if (redraw) DrawMap();
}

void CTileMap::SetTargetSurface(int surface, uint8_t redraw) {
    m_targetSurface = surface;
    if (redraw) DrawMap();
}

void CTileMap::SetViewRect(RECT rect, uint8_t redraw) {
    m_viewBounds = rect;
    if (redraw) DrawMap();
}

RECT* CTileMap::GetViewRect(RECT* out) const {
    if (out) *out = m_viewBounds;
    return out;
}

RECT* CTileMap::GetEngineViewRect(RECT* out) const {
    if (out) *out = m_engine ? m_engine->viewRect : RECT{};
    return out;
}

void CTileMap::SetViewAnchor(int x, int y) {
    m_anchorX = x;
    m_anchorY = y;
}

POINT* CTileMap::GetScrollPos(POINT* out) {
    if (out) *out = POINT{m_scrollX, m_scrollY};
    return out;
}

void CTileMap::RefreshView(int, int, uint8_t redraw) {
    if (redraw) DrawMap();
}

void CTileMap::ScrollTo(int x, int y, uint8_t redraw) {
    if (!DrawableMap()) return;
    const int tile = TileSize();
    int64_t scrollX = int64_t{x} - m_anchorX;
    int64_t scrollY = int64_t{y} - m_anchorY;
    scrollX = std::max<int64_t>(scrollX, 0);
    scrollY = std::max<int64_t>(scrollY, 0);
    // A map narrower (lower) than the view has a negative maximum, which wins.
    scrollX = std::min<int64_t>(scrollX, int64_t{m_mapPixelWidth} - m_viewBounds.right);
    scrollY = std::min<int64_t>(scrollY, int64_t{m_mapPixelHeight} - m_viewBounds.bottom);
    StoreScroll(scrollX, scrollY, tile);
    if (redraw) DrawMap();
}

void CTileMap::UpdateCamera() {
    if (!DrawableMap()) return;
    for (int actor = 0; actor < kActorCount; ++actor)
        if (ACTORDESC* const description = GetActorDescriptor(actor))
            PlaceActor(actor, *description);
}

void CTileMap::PlaceActor(int actor, ACTORDESC& description) {
    if (!DrawableMap()) return;
    const int tile = TileSize();
    description.x = std::clamp(description.x, 0, m_mapPixelWidth);
    description.y = std::clamp(description.y, 0, m_mapPixelHeight);
    int32_t* const screen = description.screenPos;
    if (actor != m_followActor) {
        if (screen) {
            screen[0] = Saturate(int64_t{description.x} - m_scrollX);
            screen[1] = Saturate(int64_t{description.y} - m_scrollY);
        }
        return;
    }
    const int64_t maxX = int64_t{m_mapPixelWidth} - m_viewBounds.right;
    const int64_t maxY = int64_t{m_mapPixelHeight} - m_viewBounds.bottom;
    const POINT size = GetSpriteSize(int{description.spriteBase} + description.frame);
    const int half = tile >> 1;
    const int64_t anchorX = int64_t{m_anchorX} - half;
    const int64_t anchorY = int64_t{m_anchorY} - half;
    const int64_t minX = std::clamp<int64_t>(int64_t{size.x} - tile, 0, 65535);
    const int64_t minY = std::clamp<int64_t>(int64_t{size.y} - tile, 0, 65535);
    int64_t scrollX = description.x - anchorX;
    int64_t scrollY = description.y - anchorY;
    // The clamps in this order. A clamped axis shows the actor where the final scroll puts it;
    // one that none of them touches keeps its screen coordinate.
    bool heldX = false, heldY = false;
    if (scrollX < minX) {
        scrollX = 0;
        heldX = true;
    }
    if (scrollY < minY) {
        scrollY = 0;
        heldY = true;
    }
    if (scrollX > maxX) {
        scrollX = maxX;
        heldX = true;
    }
    if (scrollY > maxY) {
        scrollY = maxY;
        heldY = true;
    }
    StoreScroll(scrollX, scrollY, tile);
    if (!screen) return;
    if (heldX) screen[0] = Saturate(int64_t{description.x} - scrollX);
    if (heldY) screen[1] = Saturate(int64_t{description.y} - scrollY);
}

void CTileMap::DrawMap() {
    if (!DrawableMap()) return;
    UpdateCamera();
    const int tile = TileSize();
    // The view's far edge plus a tile, within the map: the tiles that show at the edges.
    const int64_t x1 = int64_t{m_scrollX} + m_viewBounds.right + tile;
    const int64_t y1 = int64_t{m_scrollY} + m_viewBounds.bottom + tile;
    DrawTiles(m_scrollX, m_scrollY, static_cast<int>(std::clamp<int64_t>(x1, 0, m_mapPixelWidth)),
              static_cast<int>(std::clamp<int64_t>(y1, 0, m_mapPixelHeight)));
}

void CTileMap::DrawTiles(int x0, int y0, int x1, int y1) {
    DrawBaseLayer(x0, y0, x1, y1);
    DrawLayer(1, x0, y0, x1, y1);
}

// Each tile goes to its column x t less the range's corner; columns and rows outside the map
// are skipped, so a map smaller than the view shows where it lies and nothing else.
void CTileMap::DrawBaseLayer(int x0, int y0, int x1, int y1) {
    const MAPRECORD* const record = DrawableMap();
    if (!record) return;
    const int tile = TileSize();
    const int shift = std::countr_zero(static_cast<unsigned>(tile));
    const TileSpan columns = CoveringTiles(x0, x1, shift, record->width);
    const TileSpan rows = CoveringTiles(y0, y1, shift, record->height);
    // One row of tiles at a time goes to the blits (a map row has at most 255 cells).
    SPRITEPOS places[256];
    for (int64_t row = rows.begin; row < rows.end; ++row) {
        const int32_t screenY = Saturate(row * tile - y0);
        int count = 0;
        for (int64_t column = columns.begin; column < columns.end; ++column) {
            const MAPCELL* const cell =
                GetMapCell(static_cast<int>(column), static_cast<int>(row), m_selectedMap);
            if (cell)
                places[count++] = SPRITEPOS{Saturate(column * tile - x0), screenY, cell->tile0};
        }
        BltAll_UnCheckColorKey(places, count, m_targetSurface);
    }
}
