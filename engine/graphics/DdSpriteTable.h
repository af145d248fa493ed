// CDdSpriteTable: component 0 in DirectDraw mode, the sprite table. Sprite i has a pixel
// record (the pixels as added, top row first), its run-length form, which the engine's blits
// draw into the back buffer, and a DirectDraw surface holding the same pixels with the colour
// key, which the DirectDraw blits (BltSprite, BltSpriteFast) copy from. The device state is the
// display's, handed over before each add; the table releases none of it.
#pragma once

#include "DdDevice.h"

struct SPRITEENTRY {
    IDirectDrawSurface7* surface;  // owned
    CRleSprite* encoded;           // owned
};

class CDdSpriteTable : public CDdDevice {
  public:
    CDdSpriteTable() = default;
    explicit CDdSpriteTable(_ENGINE* engine);
    ~CDdSpriteTable() override;

    CRleSprite* GetEncodedSprite(int index) override;
    HRESULT BltSprite(RECT* destination, RECT* source, DEVICESTATE* state, int index,
                      DWORD) override;
    HRESULT BltSpriteFast(int x, int y, DEVICESTATE* state, DWORD, DWORD, int index) override;
    void* GetSpriteMemory(int index) override;
    // The sprite's own pixels (its record's), as in software mode, not the back buffer.
    uint8_t* GetPixels(int index) override { return CSurfaceBase::GetPixels(index); }
    // The sprite operations, counted as in software mode.
    LONG AddSprite(int width, int height, uint8_t* pixels, int* index, uint8_t counted) override;
    void DeleteSprite(int index, uint8_t counted) override;
    int GetCurrentSprite() override { return nextIndex; }
    int GetSpriteCount() override { return spriteCount; }
    void SetChangeSprite(int first, int second) override;

    // The add: 1, 0 when memory runs out (nothing is kept), -1 for an index outside the table
    // or, without an index, a full table.
    LONG AddSpriteRecord(int width, int height, const uint8_t* pixels, int* index, uint8_t counted);
    LONG AllocSpriteRecord(int width, int height, int index);
    void FreeSprite(int index);
    int32_t GetColorKey() const { return m_engine ? m_engine->colorKey : 0; }
    // Draws the sprite's run-length form into its own surface (cleared to 0 first). 0.
    int RenderSpriteSurface(int, int, int sprite);
    // False when the engine asks for sprites and the tables could not be had.
    bool HasTables() const;

  private:
    SPRITEENTRY* EntryAt(int index) const {
        return RecordAt(index) ? &spriteEntries[index] : nullptr;
    }
    // The sprite's surface: its pixels, row for row, and the colour key. False when it
    // cannot be made; true without a surface where none can be (no DirectDraw object, or
    // pixels of another depth than the surfaces').
    bool MakeSurface(int index);

    SPRITEENTRY* spriteEntries = nullptr;
    int32_t nextIndex = 0;
    int32_t spriteCount = 0;
};
