/*
 * Keeps a sprite in up to three forms that are made, swapped and freed together: the pixel record,
 * the run-length form and a DirectDraw surface. An add clears the slot, copies the pixels into the
 * record, then derives the other two from that copy; if a step fails, FreeSprite removes whatever
 * was built so far. The record table and the entry table share one index, and EntryAt checks only
 * the first, so the constructor keeps both or neither. The surfaces come from the device state
 * handed in beforehand.
 */
#include "DdSpriteTable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "RleSprite.h"

CDdSpriteTable::CDdSpriteTable(_ENGINE* engine) {
    m_engine = engine;
    if (!engine || engine->maxSprites <= 0) return;
    if (!AllocateRecordTable(engine->maxSprites)) return;
    spriteEntries = new (std::nothrow) SPRITEENTRY[static_cast<size_t>(engine->maxSprites)]();
    if (spriteEntries) return;
    delete[] records;
    records = nullptr;
    recordCount = 0;
}

CDdSpriteTable::~CDdSpriteTable() {
    // The entries must outlive this loop, since FreeSprite reaches the owned objects through them.
    for (int i = 0; i < GetSurfaceTableSize(); ++i) FreeSprite(i);
    delete[] spriteEntries;
}

bool CDdSpriteTable::HasTables() const {
    return !m_engine || m_engine->maxSprites <= 0 || (records && spriteEntries);
}

CRleSprite* CDdSpriteTable::GetEncodedSprite(int index) {
    const SPRITEENTRY* const entry = EntryAt(index);
    return entry ? entry->encoded : nullptr;
}

// Works on a half-built sprite too, as null members are passed over, and leaves the counters
// alone; DeleteSprite does the counting.
void CDdSpriteTable::FreeSprite(int index) {
    SPRITEENTRY* const entry = EntryAt(index);
    if (!entry) return;
    FreeSurface(index);
    delete entry->encoded;
    IDirectDrawSurface7* const surface = entry->surface;
    *entry = SPRITEENTRY{};
    if (surface) surface->Release();
}

LONG CDdSpriteTable::AllocSpriteRecord(int width, int height, int index) {
    return AllocSurface(width, height, index);
}

LONG CDdSpriteTable::AddSprite(int width, int height, uint8_t* pixels, int* index,
                               uint8_t counted) {
    return AddSpriteRecord(width, height, pixels, index, counted);
}

LONG CDdSpriteTable::AddSpriteRecord(int width, int height, const uint8_t* pixels, int* index,
                                     uint8_t counted) {
    // The index given is checked against the table; without one the next index is.
    const int i = index ? *index : nextIndex;
    if (!RecordAt(i)) return -1;
    if (!pixels) return 0;
    // A sprite with pixels is replaced as a counted delete.
    DeleteSprite(i, records[i].pixels ? 1 : 0);
    // The old sprite is already gone here, so a failed replacement leaves the slot empty and the
    // count one lower.
    const LONG allocated = AllocSpriteRecord(width, height, i);
    if (allocated != 1) {
        FreeSprite(i);
        return allocated;
    }
    SURFACEINFO& record = records[i];
    // A sprite for the top-down back buffer has its top row first (the pictures are loaded
    // so); the blits that read its record find its rows by that order.
    record.rowOrder = kRowsTopDown;
    if (record.pixels) std::memcpy(record.pixels, pixels, static_cast<size_t>(record.byteSize));
    // The blits draw the run-length form (16-bit pixels only) and the DirectDraw blits the
    // surface; a sprite that should have them and cannot get them is not kept.
    if (GetBitsPerPixel() == 16) {
        CRleSprite* const form = new (std::nothrow) CRleSprite;
        if (!form || !form->Encode(width, height, reinterpret_cast<uint16_t*>(record.pixels),
                                   GetColorKey())) {
            delete form;
            FreeSprite(i);
            return 0;
        }
        spriteEntries[i].encoded = form;
    }
    if (!MakeSurface(i)) {
        FreeSprite(i);
        return 0;
    }
    // Without an index, a counted add moves on to the next slot, while an uncounted one leaves
    // nextIndex where it is, so the next such add replaces it.
    if (counted) {
        ++spriteCount;
        if (!index) ++nextIndex;
    }
    return 1;
}

bool CDdSpriteTable::MakeSurface(int index) {
    const SURFACEINFO& record = records[index];
    if (!device.directDraw || GetBitsPerPixel() != 16 || !record.pixels) return true;
    IDirectDrawSurface7* surface = nullptr;
    if (FAILED(MakeOffscreen(record.width, record.height, &surface))) return false;
    // Stored before the remaining steps, so that after a later failure the caller's FreeSprite
    // releases it.
    spriteEntries[index].surface = surface;
    const uint16_t key = static_cast<uint16_t>(GetColorKey());
    DDCOLORKEY colourKey{key, key};
    surface->SetColorKey(DDCKEY_SRCBLT, &colourKey);
    LONG pitch = 0;
    uint8_t* const memory = SurfaceMemory(surface, &pitch);
    if (!memory) return false;
    const size_t rowBytes = static_cast<size_t>(record.width) * 2;
    // The record's rows are packed and the surface's are a pitch apart: at 33 pixels a row takes
    // 66 bytes, so with a pitch of 128 row 2 goes from offset 132 to offset 256.
    for (int row = 0; row < record.height; ++row)
        std::memcpy(memory + static_cast<ptrdiff_t>(row) * pitch,
                    record.pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
    return true;
}

// nextIndex does not go back, so adds without an index do not refill the freed slot.
void CDdSpriteTable::DeleteSprite(int index, uint8_t counted) {
    if (!RecordAt(index)) return;
    FreeSprite(index);
    if (counted) --spriteCount;
}

void CDdSpriteTable::SetChangeSprite(int first, int second) {
    SPRITEENTRY* const a = EntryAt(first);
    SPRITEENTRY* const b = EntryAt(second);
    if (!a || !b) return;
    std::swap(*a, *b);
    SwapSurfaces(first, second);
}

void* CDdSpriteTable::GetSpriteMemory(int index) {
    const SPRITEENTRY* const entry = EntryAt(index);
    return entry ? SurfaceMemory(entry->surface) : nullptr;
}

HRESULT CDdSpriteTable::BltSprite(RECT* destination, RECT* source, DEVICESTATE* state, int index,
                                  DWORD) {
    const SPRITEENTRY* const entry = EntryAt(index);
    if (!state || !state->backBuffer || !entry || !entry->surface) return kNoSurface;
    // No key flag is passed, so pixels of the key colour are copied too; Blt stretches when the
    // rectangles differ in size.
    return state->backBuffer->Blt(destination, entry->surface, source, DDBLT_WAIT, nullptr);
}

HRESULT CDdSpriteTable::BltSpriteFast(int x, int y, DEVICESTATE* state, DWORD, DWORD, int index) {
    const SPRITEENTRY* const entry = EntryAt(index);
    if (!state || !state->backBuffer || !entry || !entry->surface) return kNoSurface;
    // BltFast does not clip: a sprite reaching past the buffer's edge is refused, and so is a
    // negative position, which the cast turns into a huge one.
    return state->backBuffer->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), entry->surface,
                                      nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

int CDdSpriteTable::RenderSpriteSurface(int, int, int sprite) {
    const SPRITEENTRY* const entry = EntryAt(sprite);
    if (!entry || !entry->surface || !entry->encoded) return 0;
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = 0;
    entry->surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    LONG pitch = 0;
    DDSURFACEDESC2 description{};
    uint8_t* const memory = SurfaceMemory(entry->surface, &pitch, &description);
    if (!memory) return 0;
    // The sprite's own surface, its own size, top-down rows a pitch apart.
    const SIZE size{static_cast<LONG>(description.dwWidth),
                    static_cast<LONG>(description.dwHeight)};
    // The run-length form is made for 16-bit pixels only, hence the halved pitch: 128 bytes are 64
    // pixels.
    entry->encoded->DrawKeyed(0, 0, reinterpret_cast<uint16_t*>(memory), &size, 1, pitch / 2);
    return 0;
}
