// The records that the pattern runner, the actors and the tile-map camera share: an actor's
// description (ACTORDESC), the event that a pattern posts to it (PATTERNEVENT), and the link
// record that ties a child object to its parent (CHILDLINK).
#pragma once

#include <cstdint>

// The event that the last event command of a pattern posted; an event not yet consumed is
// overwritten by the next.
struct PATTERNEVENT {
    uint8_t pending;  // 1 while an event waits
    uint8_t kind;
    uint8_t op;
    uint8_t args[6];  // the argument bytes a0 to a5 of the event command
};
static_assert(sizeof(PATTERNEVENT) == 9);

// An actor's description: given to the actor registry, copied into the actor, and the target
// that the actor's pattern runner drives. Directions are 0 up, 1 down, 2 left, 3 right,
// 4 up-left, 5 up-right, 6 down-left, 7 down-right; y grows downwards.
struct ACTORDESC {
    int32_t slot;           // the actor's slot, written by the registry
    int32_t row;            // state row: the pattern row being run
    uint8_t rowFinished;    // 1 when the row ended in the last run
    uint8_t noChildren;     // 1 when no child object was left after the last run
    int32_t standing;       // 1 when no direction was held, 0 while one is held
    uint8_t lastDirection;  // last direction held, 0 to 7
    uint16_t spriteBase;    // first sprite of the sprite group
    uint8_t groupKind;      // sprite group kind, 0 to 2
    uint8_t groupNumber;    // sprite group number
    uint8_t frame;          // current frame: the sprite drawn is spriteBase + frame
    uint8_t draw;           // draw flag
    uint8_t runPattern;     // run flag: the pattern row runs
    int32_t x;              // world position in pixels
    int32_t y;
    int32_t* screenPos;  // two int32, the screen position x, y (the actor's own when null)
    uint8_t inputKind;   // input kind given to the input hub; 0 for none
    uint8_t effect;      // 0 draws with the colour key; n from 1 draws with effect kind n - 1
    uint8_t level;       // effect level, 0 to 31
    uint8_t childCount;  // number of child objects
    PATTERNEVENT event;  // the event that the pattern runner posts
};

// A child object's link to its parent actor; a child's pattern runner holds it.
struct CHILDLINK {
    int32_t parentSlot;      // actor slot of the parent
    int32_t patternOffsetX;  // offset from the parent's position, moved by motion op 16
    int32_t patternOffsetY;
    int32_t placeOffsetX;  // placement offset, set by event op 1
    int32_t placeOffsetY;
    int32_t* parentPos;  // the parent's world position (its x, y)
    uint8_t detached;    // 0: drawn relative to the parent; 1: drawn at its own position
};
