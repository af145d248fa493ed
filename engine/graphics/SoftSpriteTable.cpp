#include "SoftSpriteTable.h"

#include <cstring>
#include <new>
#include <utility>

#include "RleSprite.h"

CSoftSpriteTable::CSoftSpriteTable(_ENGINE* engine) {
    m_engine = engine;
    if (!engine || engine->maxSprites <= 0) return;
    // The form table is no larger than the record table, which refuses sizes it cannot take
    // before anything is allocated.
    if (!AllocateRecordTable(engine->maxSprites)) return;
    encodedSprites = new (std::nothrow) CRleSprite*[static_cast<size_t>(engine->maxSprites)]();
    if (encodedSprites) return;
    delete[] records;
    records = nullptr;
    recordCount = 0;
}

bool CSoftSpriteTable::HasTables() const {
    return !m_engine || m_engine->maxSprites <= 0 || (records && encodedSprites);
}

CSoftSpriteTable::~CSoftSpriteTable() {
    for (int i = 0; i < GetSurfaceTableSize(); ++i) {
        delete encodedSprites[i];
        FreeSurface(i);
    }
    delete[] encodedSprites;
}

CRleSprite* CSoftSpriteTable::GetEncodedSprite(int index) {
    return RecordAt(index) ? encodedSprites[index] : nullptr;
}

LONG CSoftSpriteTable::AllocSpriteRecord(int width, int height, int index) {
    return AllocSurface(width, height, index);
}

LONG CSoftSpriteTable::AddSprite(int width, int height, uint8_t* pixels, int* index,
                                 uint8_t counted) {
    if (!records || nextIndex >= GetSurfaceTableSize()) return -1;
    const int i = index ? *index : nextIndex;
    // An index outside the table is refused like a full table.
    if (!RecordAt(i)) return -1;
    if (!pixels) return 0;
    // A sprite with pixels is replaced as a counted delete; one of no pixels still holds its
    // blocks and its run-length form, which go without changing the count.
    DeleteSprite(i, records[i].pixels ? 1 : 0);
    const LONG allocated = AllocSpriteRecord(width, height, i);
    if (allocated != 1) return allocated;
    SURFACEINFO& record = records[i];
    if (record.pixels) std::memcpy(record.pixels, pixels, static_cast<size_t>(record.byteSize));

    // Run-length forms exist only for 16-bit pixels; a sprite that should have one and cannot
    // get it could never be drawn, so the add is undone.
    if (GetBitsPerPixel() == 16) {
        CRleSprite* const form = new (std::nothrow) CRleSprite;
        if (!form || !form->Encode(width, height, reinterpret_cast<uint16_t*>(record.pixels),
                                   m_engine->colorKey)) {
            delete form;
            FreeSurface(i);
            return 0;
        }
        encodedSprites[i] = form;
    }
    if (counted) {
        ++spriteCount;
        if (!index) ++nextIndex;
    }
    return 1;
}

void CSoftSpriteTable::DeleteSprite(int index, uint8_t counted) {
    if (!RecordAt(index)) return;
    FreeSurface(index);
    delete encodedSprites[index];
    encodedSprites[index] = nullptr;
    if (counted) --spriteCount;
}

void CSoftSpriteTable::SetChangeSprite(int first, int second) {
    if (!RecordAt(first) || !RecordAt(second)) return;
    std::swap(encodedSprites[first], encodedSprites[second]);
    SwapSurfaces(first, second);
}
