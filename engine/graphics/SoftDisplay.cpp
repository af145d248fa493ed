/*
 * Keeps the software display's back surfaces in the record table of its base class, which does the
 * allocating, clearing and releasing. The constructor sizes the table from the engine,
 * CreateSurface fills single records, and the destructor frees their blocks before the base
 * deletes the table.
 */
#include "SoftDisplay.h"

#include <algorithm>
#include <cstring>

CSoftDisplay::CSoftDisplay(_ENGINE* engine) {
    m_engine = engine;
    if (engine) AllocateRecordTable(engine->maxSurfaces);
}

CSoftDisplay::~CSoftDisplay() {
    FreeAllSurfaces();
}

void CSoftDisplay::FreeAllSurfaces() {
    for (int i = 0; i < GetSurfaceTableSize(); ++i) FreeSurface(i);
}

LONG CSoftDisplay::CreateSurface(int width, int height, DWORD, int index) {
    // An index outside the table gives -1, while a failed allocation gives 0.
    if (!RecordAt(index)) return -1;
    // Odd positive sizes round down to even.
    if (width > 0 && width % 2) --width;
    // For example, 641 x 481 becomes 640 x 480.
    if (height > 0 && height % 2) --height;
    return AllocSurface(width, height, index) == 1 ? 1 : 0;
}

void CSoftDisplay::ClearSurface(int index) {
    if (SURFACEINFO* const record = RecordAt(index))
        ClearRows(GetPixels(index), record->width, record->height, record->byteSize);
}

void CSoftDisplay::CopySurface(int destination, int source) {
    const SURFACEINFO* const to = RecordAt(destination);
    const SURFACEINFO* const from = RecordAt(source);
    if (!to || !from || to == from) return;
    uint8_t* const target = GetPixels(destination);
    const uint8_t* const origin = GetPixels(source);
    if (!target || !origin) return;
    // Surfaces of different sizes share the smaller byte size.
    const int32_t bytes = std::min(to->byteSize, from->byteSize);
    if (bytes > 0) std::memcpy(target, origin, static_cast<size_t>(bytes));
}
