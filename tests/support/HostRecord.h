// The engine record the sample hosts pass to creation.
#pragma once

#include <Dravik.h>

namespace fixtures {

// Zero but for the screen, depth and table sizes: 640 x 480, 16 bits, 10 sprites, 5 surfaces.
inline _ENGINE HostRecord() {
    _ENGINE engine{};
    engine.screenWidth = 640;
    engine.screenHeight = 480;
    engine.bitsPerPixel = 16;
    engine.maxSprites = 10;
    engine.maxSurfaces = 5;
    return engine;
}

}  // namespace fixtures
