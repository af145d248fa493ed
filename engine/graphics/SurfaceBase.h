// CSurfaceBase: the base of every engine object that keeps pictures in memory, with its table
// of SURFACEINFO records (one per back surface or sprite) and eight added virtual operations.
#pragma once

#include <cstdint>

#include "EngineObject.h"

// One device-independent bitmap in two movable blocks: header and pixels. Rows are stored
// bottom row first with no gap between them (software mode).
struct SURFACEINFO {
    int32_t x;              // origin, subtracted from a drawing position
    int32_t y;
    HGLOBAL headerBlock;    // 1068 bytes: BITMAPINFOHEADER and 257 colour entries
    HGLOBAL pixelBlock;     // byteSize bytes of pixels
    uint32_t reserved;      // always 0
    BITMAPINFO* header;     // locked address of headerBlock
    int32_t width;          // pixels per row
    int32_t height;         // rows
    int32_t byteSize;       // width x height x bytes per pixel
    uint8_t* pixels;        // locked address of pixelBlock
};

class CSurfaceBase : public CEngineObject {
public:
    CSurfaceBase() = default;
    ~CSurfaceBase() override;

    void SetSurfacePos(int x, int y, int index) override;

    // The eight operations added after the root's slots, in order.
    virtual void* GetSpriteMemory(int index);
    virtual uint8_t* GetPixels(int index);
    virtual SURFACEINFO* GetSurfaceRecord(int index);
    virtual void ClearRows(uint8_t* pixels, int rowPixels, int rows, int byteCount);
    virtual void DrawRleSprite(int x, int y, SURFACEINFO* destination, int sprite,
                               uint8_t topDown, LONG pitch);
    virtual void DrawRleSpriteOpaque(int x, int y, SURFACEINFO* destination, int sprite,
                                     uint8_t topDown, LONG pitch);
    virtual int Present(HDC dc, int x, int y, int index);
    virtual int PresentPart(HDC dc, int sourceX, int scanCut, int widthCut, int heightCut,
                            int destinationX, int destinationY, int index);

protected:
    SURFACEINFO* records = nullptr;
};
