// CSoftSpriteTable: component 0 in software mode, the sprite table. Sprite i has a pixel
// record (the pixels as added) and, at 16 bits per pixel, its run-length form, which the
// colour-keyed and opaque blits draw from.
#pragma once

#include "SurfaceBase.h"

class CSoftSpriteTable : public CSurfaceBase {
  public:
    // Without tables: the base of classes that use only the sprite operations' place.
    CSoftSpriteTable() = default;
    explicit CSoftSpriteTable(_ENGINE* engine);
    ~CSoftSpriteTable() override;

    CRleSprite* GetEncodedSprite(int index) override;
    LONG AddSprite(int width, int height, uint8_t* pixels, int* index, uint8_t counted) override;
    void DeleteSprite(int index, uint8_t counted) override;
    int GetCurrentSprite() override { return nextIndex; }
    int GetSpriteCount() override { return spriteCount; }
    void SetChangeSprite(int first, int second) override;

    LONG AllocSpriteRecord(int width, int height, int index);
    // False when the engine asks for sprites and the tables could not be had.
    bool HasTables() const;

  protected:
    CRleSprite** encodedSprites = nullptr;
    int32_t nextIndex = 0;
    int32_t spriteCount = 0;
};
