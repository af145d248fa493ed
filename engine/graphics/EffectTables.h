// EFFECTTABLES: the precomputed tables of the effect blits, each indexed by a 16-bit pixel
// shifted right by two: the blend destination part (A) and source part (B) and the brightening
// bank (C) with 32 levels each, and one grey table (D) without levels. After the entries, what
// the blend banks were found to hold when they were built or restored, over every level and
// entry: the closed formula of one pixel format, which the blits may compute instead of
// reading, or none (tables filled any other way, whose entries are always read). The engine's
// container stores one set; the builders and the blits are the surface base's.
#pragma once

#include <cstdint>

constexpr int kEffectLevels = 32;
constexpr int kEffectEntries = 16384;
enum : uint8_t { kNoFormula = 0, kFormula555 = 1, kFormula565 = 2 };
struct EFFECTTABLES {
    uint16_t A[kEffectLevels][kEffectEntries];
    uint16_t B[kEffectLevels][kEffectEntries];
    uint16_t C[kEffectLevels][kEffectEntries];
    uint16_t D[kEffectEntries];
    uint8_t formulaA;  // kNoFormula, kFormula555 or kFormula565
    uint8_t formulaB;
};
