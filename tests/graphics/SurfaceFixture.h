// A surface base over records that the test owns: each record's pixels sit between guard
// bytes, so a write outside a record shows as a changed guard.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "SurfaceBase.h"

class TestSurfaces : public CSurfaceBase {
  public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kGuardByte = 0xA5;

    explicit TestSurfaces(uint8_t bitsPerPixel = 16) {
        engine.bitsPerPixel = bitsPerPixel;
        engine.colorKey = -1;
        engine.surfaceMemory = 1;  // the default record's: a record's pitch is its width
        SetEngine(&engine, nullptr);
    }

    SURFACEINFO* GetSurfaceRecord(int index) override {
        return index >= 0 && index < static_cast<int>(slots.size()) ? &slots[index].info : nullptr;
    }
    uint8_t* GetPixels(int index) override {
        const SURFACEINFO* const record = GetSurfaceRecord(index);
        return record ? record->pixels : nullptr;
    }
    bool IsRgb565() override { return rgb565; }
    LONG GetPitchPixels() override { return pitchPixels; }

    int BytesPerPixel() const { return CSurfaceBase::BytesPerPixel(engine.bitsPerPixel); }

    // Adds a zero-filled width x height record at the engine's depth, in the row order of
    // rowOrder; its index.
    int Add(int width, int height) {
        Slot& slot = slots.emplace_back();
        const size_t bytes = static_cast<size_t>(width) * height * BytesPerPixel();
        slot.storage.assign(bytes + 2 * kGuard, kGuardByte);
        std::memset(slot.storage.data() + kGuard, 0, bytes);
        slot.info.width = width;
        slot.info.height = height;
        slot.info.byteSize = static_cast<int32_t>(bytes);
        slot.info.pixels = slot.storage.data() + kGuard;
        slot.info.rowOrder = rowOrder;
        return static_cast<int>(slots.size()) - 1;
    }

    // Pixel (x, y) of a bottom-up record, picture rows counted from the top.
    uint8_t* At(int index, int x, int y) {
        SURFACEINFO& r = slots[index].info;
        return r.pixels + ((static_cast<size_t>(r.height) - 1 - y) * r.width + x) * BytesPerPixel();
    }
    uint16_t Get16(int index, int x, int y) {
        uint16_t value;
        std::memcpy(&value, At(index, x, y), 2);
        return value;
    }
    void Set16(int index, int x, int y, uint16_t value) { std::memcpy(At(index, x, y), &value, 2); }
    uint32_t Get24(int index, int x, int y) {
        const uint8_t* p = At(index, x, y);
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    void Set24(int index, int x, int y, uint32_t value) {
        uint8_t* p = At(index, x, y);
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
    void Fill16(int index, uint16_t value) {
        SURFACEINFO& r = slots[index].info;
        for (int i = 0; i < r.width * r.height; ++i) std::memcpy(r.pixels + 2 * i, &value, 2);
    }
    // Row y of a 16-bit record, left to right.
    std::vector<uint16_t> Row16(int index, int y) {
        std::vector<uint16_t> row;
        for (int x = 0; x < slots[index].info.width; ++x) row.push_back(Get16(index, x, y));
        return row;
    }

    bool GuardsIntact() const {
        for (const Slot& slot : slots) {
            const size_t bytes = slot.storage.size() - 2 * kGuard;
            for (size_t i = 0; i < kGuard; ++i)
                if (slot.storage[i] != kGuardByte || slot.storage[kGuard + bytes + i] != kGuardByte)
                    return false;
        }
        return true;
    }

    _ENGINE engine{};
    bool rgb565 = false;
    LONG pitchPixels = 0;  // the device's pitch, taken while the pitch flag is clear
    uint8_t rowOrder = kRowsBottomUp;  // of the records added from now on

  private:
    struct Slot {
        std::vector<uint8_t> storage;
        SURFACEINFO info{};
    };
    std::deque<Slot> slots;  // records keep their addresses as slots are added
};
