// CTileMap: a map view (components 6 to 15). It holds a map store and draws one of its maps,
// layer 0 only, onto a back surface with an unkeyed blit per visible tile, scrolled by a camera
// that can follow an actor and that places every actor on the screen.
//
// The tile size t is the container's tile-size byte, in pixels; a t that is 0 (no game data)
// or not a power of two makes the view draw nothing and move nothing. A view whose selected map
// is not in use has a map size of 0 x 0 and does the same.
#pragma once

#include <cstdint>

#include "ActorDesc.h"
#include "MapStore.h"

class CTileMap : public CMapStore {
  public:
    CTileMap() = default;
    ~CTileMap() override = default;

    // Slots 30 to 36.
    void DrawMap() override;
    void SetViewAnchor(int x, int y) override;
    // Puts the world point (x, y) at the anchor, the scroll held within the map.
    void ScrollTo(int x, int y, uint8_t redraw) override;
    void SetFollowActor(int actor) override { m_followActor = actor; }
    POINT* GetScrollPos(POINT* out) override;
    int GetSelectedMap() override { return m_selectedMap; }
    int GetTargetSurface() override { return m_targetSurface; }

    // The view from the engine record: its rectangle, the selected map's size, the anchor at
    // the centre, no actor followed.
    void InitView();
    // Each stores its value, then draws the map when redraw is not 0.
    void SelectMap(int map, uint8_t redraw);
    void SetTargetSurface(int surface, uint8_t redraw);
    void SetViewRect(RECT rect, uint8_t redraw);
    RECT* GetViewRect(RECT* out) const;
    RECT* GetEngineViewRect(RECT* out) const;
    // The camera step: every actor that has a description, in index order.
    void UpdateCamera();
    // The camera step of one actor: its world position held within the map, then for the
    // followed actor the scroll and, at the map's edges, its screen position; for any other
    // actor its screen position under the scroll as it stands.
    void PlaceActor(int actor, ACTORDESC& description);
    // Draws the world range [x0, x1) x [y0, y1) with its corner (x0, y0) at the view's origin.
    void DrawTiles(int x0, int y0, int x1, int y1);
    void DrawBaseLayer(int x0, int y0, int x1, int y1);
    // Layers above 0 are stored for the game and not drawn.
    void DrawLayer(uint8_t, int, int, int, int) {}
    void RefreshView(int x, int y, uint8_t redraw);

    int GetFollowActor() const { return m_followActor; }
    POINT GetViewAnchor() const { return POINT{m_anchorX, m_anchorY}; }
    POINT GetFineOffset() const { return POINT{m_fineX, m_fineY}; }
    POINT GetMapPixelSize() const { return POINT{m_mapPixelWidth, m_mapPixelHeight}; }

  private:
    // t, or 0 when it is 0 or not a power of two.
    int TileSize() const;
    // The selected map's record when it is in use and t can be drawn with; else null.
    const MAPRECORD* DrawableMap() const;
    // Stores the scroll (held to 32 bits) and its fine offset, the scroll AND (t - 1).
    void StoreScroll(int64_t scrollX, int64_t scrollY, int tile);

    int32_t m_selectedMap = 0;
    int32_t m_targetSurface = 0;
    int32_t m_followActor = -1;
    RECT m_viewBounds{};  // only right and bottom count, as the view's width and height
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_anchorX = 0;
    int32_t m_anchorY = 0;
    int32_t m_mapPixelWidth = 0;
    int32_t m_mapPixelHeight = 0;
    int32_t m_fineX = 0;
    int32_t m_fineY = 0;
};

// The two kinds of view behave alike; a map-kind byte of 1 makes the first, 2 the second.
class CTileMapKind1 : public CTileMap {
  public:
    CTileMapKind1(_ENGINE* engine, CEngineContainer* container);
    ~CTileMapKind1() override = default;
};

class CTileMapKind2 : public CTileMap {
  public:
    CTileMapKind2(_ENGINE* engine, CEngineContainer* container);
    ~CTileMapKind2() override = default;
};
