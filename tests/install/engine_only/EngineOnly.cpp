// A host that calls only CDravik: a plain main, no window, no platform call of its own. It is
// linked with libDravik.so alone, so the loader finds libDravikPlatform.so only through the
// engine's own run path.
#include <Dravik.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "engine-only host: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    CDravik engine;
    if (!engine.DV_CreateEngine(nullptr, nullptr)) return Fail("no engine");
    const POINT screen = engine.DV_GetBackSurfaceSize(0);
    if (screen.x != 640 || screen.y != 480) return Fail("back surface 0 is not 640 x 480");
    std::vector<uint16_t> pixels(4 * 3, 0x7C00);
    if (engine.DV_AddSprite(4, 3, reinterpret_cast<unsigned char*>(pixels.data()), nullptr, true) !=
        1)
        return Fail("the sprite was not added");
    engine.DV_Blt(POINT{10, 10}, 0, 0);
    const POINT size = engine.DV_GetSpriteSize(0);
    if (engine.DV_GetSpriteCount() != 1 || size.x != 4 || size.y != 3)
        return Fail("the sprite table does not hold the sprite");
    return 0;
}
