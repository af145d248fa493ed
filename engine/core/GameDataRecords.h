// The records of the game data files: raw little-endian fields with no gap between them and no
// signature, version or checksum. Each record's size in the file is pinned against its fields;
// the files' readers and writers decode and encode them field by field (RecordIO.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "RecordIO.h"

namespace dvrecord {

// A name of the name lists and of the data table: 15 bytes, copied unchanged.
inline constexpr size_t kNameBytes = 15;

// Name-list file: countA, countB, countC, tileSize; then namesB, namesC, namesA, singleName
// and countA values of one byte.
inline constexpr size_t kNameListHeadBytes = kWidth<uint8_t, uint8_t, uint8_t, uint8_t>;
static_assert(kNameListHeadBytes == 4);

// Data-table file: the entry count N (signed); the 20 names; N entries of 3 bytes.
inline constexpr size_t kDataTableHeadBytes = kWidth<int32_t>;
inline constexpr int kDataTableNames = 20;
inline constexpr size_t kDataTableNameBytes = kWidth<char[kDataTableNames][kNameBytes]>;
inline constexpr size_t kDataEntryBytes = kWidth<uint8_t, uint8_t, uint8_t>;
static_assert(kDataTableHeadBytes == 4 && kDataTableNameBytes == 300 && kDataEntryBytes == 3);

// Pattern file: rows that own commands, 2 reserved bytes, 4 bytes without meaning; then each
// row's children (20 signed values), start frame, speed and command count, followed by its
// commands (kind, op, 6 argument bytes).
inline constexpr size_t kPatternHeadBytes = kWidth<uint16_t, uint16_t, uint32_t>;
inline constexpr size_t kPatternRowBytes = kWidth<int32_t[20], uint8_t, uint8_t, uint16_t>;
inline constexpr size_t kPatternCommandBytes = kWidth<uint8_t, uint8_t, uint8_t[6]>;
static_assert(kPatternHeadBytes == 8 && kPatternRowBytes == 84 && kPatternCommandBytes == 8);

// Map file: the map count M (signed); then each map's id (signed), width, height, 34 info
// bytes and 4 bytes without meaning, followed by its cells (tile0, tile1, attribute).
inline constexpr size_t kMapCountBytes = kWidth<int32_t>;
inline constexpr size_t kMapRecordBytes = kWidth<int32_t, uint8_t, uint8_t, uint8_t[34], uint32_t>;
inline constexpr size_t kMapCellBytes = kWidth<uint16_t, uint16_t, uint16_t>;
static_assert(kMapCountBytes == 4 && kMapRecordBytes == 44 && kMapCellBytes == 6);

// Sprite file: the stored depth and the count K of non-empty slots (signed); then each slot's
// byte size, width and height (signed), followed by its pixel bytes.
inline constexpr size_t kSpriteHeadBytes = kWidth<uint8_t, int32_t>;
inline constexpr size_t kSpriteSlotBytes = kWidth<uint32_t, int32_t, int32_t>;
static_assert(kSpriteHeadBytes == 5 && kSpriteSlotBytes == 12);

// Event file: the event table header (rows, pages per row, rows used).
inline constexpr size_t kEventHeaderBytes = kWidth<uint16_t, uint16_t, uint16_t>;
static_assert(kEventHeaderBytes == 6);

}  // namespace dvrecord
