// CEngineObject: the root of every engine class. It holds the engine record and the container,
// and declares the routing interface: 76 virtual operations in a fixed slot order. A slot's
// default either does nothing, is the root's own work, or routes the call to the component that
// owns it, found by a fixed index in the container's component table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include <Dravik.h>

class CEngineContainer;
class CRleSprite;
class CFrameControl;
class CActor;
struct COMPONENTTABLE;
struct SURFACEINFO;
struct DEVICESTATE;
struct FRAMETIMING;
struct MAPRECORD;
struct MAPCELL;
struct PATTERNTABLE;
struct PATTERNROW;
struct PATTERNCOMMAND;
struct BYTEVAR;
struct INTVAR;
struct ACTORDESC;

// Where a sprite is drawn: a picture position and the sprite's index.
struct SPRITEPOS {
    int32_t x;
    int32_t y;
    int32_t sprite;
};

// Component indexes of the container's table.
enum : int {
    kSpriteTable = 0,
    kDisplay = 1,
    kMotionPatterns = 2,
    kMusicPlayer = 3,
    kEffectPlayer = 4,
    kInputHub = 5,
    kFirstMapView = 6,
    kMapViewCount = 10,
    kDataTable = 16,
    kNameTables = 17,
    kFirstActor = 18,
    kActorCount = 255,
    kFrameControl = 273,
    kComponentCount = 274,
};

// The slot table, one line a slot in slot order:
//   X(slot, result, name, parameters, arguments, owner)
// Owner None: the root does nothing and returns the neutral value (0, null, false).
// Owner Root: the root's own implementation (defined with the graphics operations).
// Sprites 0, Display 1, Patterns 2, Data 16, Names 17, Frame 273: routed to that component.
// Map: routed to the current map view (6 plus the current-map byte).
// DirectDrawDisplay: false outside DirectDraw mode, else routed to the display.
// A route whose target is missing (or is the caller itself) gives the neutral value.
#define DV_ENGINE_SLOTS(X)                                                                        \
    X(1, CRleSprite*, GetEncodedSprite, (int), (), None)                                          \
    X(2, DEVICESTATE*, GetDeviceState, (), (), None)                                              \
    X(3, void, UnlockBackBuffer, (), (), None)                                                    \
    X(4, void, SetDeviceState, (DEVICESTATE*), (), None)                                          \
    X(5, HDC, GetBackBufferDC, (DWORD), (), None)                                                 \
    X(6, void, ReleaseBackBufferDC, (HDC), (), None)                                              \
    X(7, LONG, GetPitchBytes, (), (), None)                                                       \
    X(8, LONG, GetPitchPixels, (), (), None)                                                      \
    X(9, HRESULT, BltSprite, (RECT*, RECT*, DEVICESTATE*, int, DWORD), (), None)                  \
    X(10, HRESULT, BltSpriteFast, (int, int, DEVICESTATE*, DWORD, DWORD, int), (), None)          \
    X(11, LONG, CreateSurface, (int width, int height, DWORD flags, int index), (), Root)         \
    X(12, LONG, AddSprite, (int width, int height, uint8_t* pixels, int* index, uint8_t counted), \
      (), Root)                                                                                   \
    X(13, void, DeleteSprite, (int index, uint8_t counted), (index, counted), Sprites)            \
    X(14, void, RunFrame, (HDC dc, FRAMETIMING * timing), (dc, timing), Frame)                    \
    X(15, bool, IsFrameDue, (FRAMETIMING * timing), (timing), Frame)                              \
    X(16, void, SetFrameRate, (uint16_t fps), (fps), Frame)                                       \
    X(17, void, SetFrameRateOf, (FRAMETIMING * timing, uint16_t fps), (timing, fps), Frame)       \
    X(18, bool, CreateMap, (int width, int height, MAPRECORD* header, int* index),                \
      (width, height, header, index), Map)                                                        \
    X(19, void, SelectCellLayer, (uint8_t layer), (layer), Map)                                   \
    X(20, bool, SetMapInfo, (MAPRECORD * header, int map), (header, map), Map)                    \
    X(21, bool, SetMapCell, (int x, int y, int16_t* tile, int16_t* attribute, int map),           \
      (x, y, tile, attribute, map), Map)                                                          \
    X(22, bool, SetMapCellRaw, (int x, int y, const MAPCELL* cell, int map), (x, y, cell, map),   \
      Map)                                                                                        \
    X(23, void, SetMapId, (int map, int id), (map, id), Map)                                      \
    X(24, MAPRECORD*, GetMapInfo, (int map), (map), Map)                                          \
    X(25, MAPCELL*, GetMapCell, (int x, int y, int map), (x, y, map), Map)                        \
    X(26, int, GetMapCount, (), (), Map)                                                          \
    X(27, POINT*, GetMapSize, (POINT * out, int map), (out, map), Map)                            \
    X(28, void, DeleteMap, (int map), (map), Map)                                                 \
    X(29, void, DeleteMapById, (int id), (id), Map)                                               \
    X(30, void, DrawMap, (), (), Map)                                                             \
    X(31, void, SetViewAnchor, (int x, int y), (x, y), Map)                                       \
    X(32, void, ScrollTo, (int x, int y, uint8_t redraw), (x, y, redraw), Map)                    \
    X(33, void, SetFollowActor, (int actor), (actor), Map)                                        \
    X(34, POINT*, GetScrollPos, (POINT * out), (out), Map)                                        \
    X(35, int, GetSelectedMap, (), (), Map)                                                       \
    X(36, int, GetTargetSurface, (), (), Map)                                                     \
    X(37, char*, GetName, (int index), (index), Data)                                             \
    X(38, char*, GetNameTable, (), (), Data)                                                      \
    X(39, uint8_t*, GetEntry, (int index), (index), Data)                                         \
    X(40, void, SetName, (const char* text, int index), (text, index), Data)                      \
    X(41, void, SetEntry, (uint8_t * a, uint8_t * b, uint8_t * c, int index), (a, b, c, index),   \
      Data)                                                                                       \
    X(42, void, CopyEntry, (uint8_t * out, int index), (out, index), Data)                        \
    X(43, void, ReleasePatterns, (), (), Patterns)                                                \
    X(44, void, AppendPatternCommand, (int row, PATTERNCOMMAND* command), (row, command),         \
      Patterns)                                                                                   \
    X(45, void, SetPatternCommand, (int row, PATTERNCOMMAND* command, int position),              \
      (row, command, position), Patterns)                                                         \
    X(46, void, InsertPatternCommand, (int row, PATTERNCOMMAND* command, int position),           \
      (row, command, position), Patterns)                                                         \
    X(47, void, DeletePatternCommand, (int row, int position), (row, position), Patterns)         \
    X(48, PATTERNROW*, GetPatternRow, (int row), (row), Patterns)                                 \
    X(49, void, SetPatternStartFrame, (int row, uint8_t frame), (row, frame), Patterns)           \
    X(50, void, SetPatternSpeed, (int row, uint8_t speed), (row, speed), Patterns)                \
    X(51, uint8_t, GetPatternStartFrame, (int row), (row), Patterns)                              \
    X(52, uint8_t, GetPatternSpeed, (int row), (row), Patterns)                                   \
    X(53, int, GetPatternCommandCount, (int row), (row), Patterns)                                \
    X(54, PATTERNTABLE*, GetPatternTable, (), (), Patterns)                                       \
    X(55, void, SetPatternChild, (int row, int slot, int32_t* descriptor),                        \
      (row, slot, descriptor), Patterns)                                                          \
    X(56, int32_t*, GetPatternChild, (int row, int slot), (row, slot), Patterns)                  \
    X(57, void, SetByteVarName, (int index, const char* text), (index, text), Names)              \
    X(58, void, SetByteVar, (int index, uint8_t value), (index, value), Names)                    \
    X(59, BYTEVAR*, GetByteVarEntry, (int index), (index), Names)                                 \
    X(60, uint8_t, GetByteVar, (int index), (index), Names)                                       \
    X(61, void, SetIntVarName, (int index, const char* text), (index, text), Names)               \
    X(62, void, SetIntVar, (int index, int value), (index, value), Names)                         \
    X(63, INTVAR*, GetIntVarEntry, (int index), (index), Names)                                   \
    X(64, int, GetIntVar, (int index), (index), Names)                                            \
    X(65, int, GetCurrentSprite, (), (), Sprites)                                                 \
    X(66, int, GetSpriteCount, (), (), Sprites)                                                   \
    X(67, void, SetChangeSprite, (int first, int second), (first, second), Sprites)               \
    X(68, bool, HasPrimarySurface, (), (), DirectDrawDisplay)                                     \
    X(69, bool, IsRgb565, (), (), DirectDrawDisplay)                                              \
    X(70, void, ClearSurface, (int index), (index), Display)                                      \
    X(71, void, FillSprite, (DWORD color, int index), (), Root)                                   \
    X(72, void, CopySurface, (int destination, int source), (destination, source), Display)       \
    X(73, LONG, BltUnimplemented, (int x, int y, DWORD value, int sprite, int surface), (), Root) \
    X(74, bool, BltZoomIn, (int x, int y, RECT* source, float factor, int sprite, int surface),   \
      (), Root)                                                                                   \
    X(75, bool, BltZoomOut, (int x, int y, uint8_t factor, int sprite, int surface), (), Root)    \
    X(76, void, SetSurfacePos, (int x, int y, int index), (x, y, index), Display)

// The slot table holds its 76 slots, numbered 1 to 76 in table order.
constexpr int kSlotCount = 76;
namespace dvslots {
#define DV_SLOT_NUMBER(slot, R, name, params, args, owner) slot,
constexpr int kNumbers[] = {DV_ENGINE_SLOTS(DV_SLOT_NUMBER)};
#undef DV_SLOT_NUMBER
constexpr bool NumberedInOrder() {
    for (int i = 0; i < kSlotCount; ++i)
        if (kNumbers[i] != i + 1) return false;
    return true;
}
static_assert(std::size(kNumbers) == kSlotCount && NumberedInOrder(),
              "the slot table must hold slots 1 to 76 in order");
}  // namespace dvslots

// 32-bit sums and differences that wrap, as the engine's positions always have, instead of
// overflowing.
constexpr int Add32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int Sub32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The neutral result of an operation that does nothing: 0, null, false.
template <typename R>
constexpr R DvNeutral() {
    if constexpr (!std::is_void_v<R>) return R{};
}

class CEngineObject {
  public:
    CEngineObject() = default;
    CEngineObject(const CEngineObject&) = delete;
    CEngineObject& operator=(const CEngineObject&) = delete;
    virtual ~CEngineObject() = default;

#define DV_SLOT_BODY_None(R, name, args) \
    { return DvNeutral<R>(); }
#define DV_SLOT_BODY_Root(R, name, args) ;
#define DV_SLOT_BODY_ROUTED(R, name, args, index)         \
    {                                                     \
        CEngineObject* const owner = RouteTarget(index);  \
        return owner ? owner->name args : DvNeutral<R>(); \
    }
#define DV_SLOT_BODY_Sprites(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kSpriteTable)
#define DV_SLOT_BODY_Display(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kDisplay)
#define DV_SLOT_BODY_Patterns(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kMotionPatterns)
#define DV_SLOT_BODY_Data(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kDataTable)
#define DV_SLOT_BODY_Names(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kNameTables)
#define DV_SLOT_BODY_Frame(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, kFrameControl)
#define DV_SLOT_BODY_Map(R, name, args) DV_SLOT_BODY_ROUTED(R, name, args, CurrentMapIndex())
#define DV_SLOT_BODY_DirectDrawDisplay(R, name, args) \
    DV_SLOT_BODY_ROUTED(R, name, args, IsDirectDrawMode() ? kDisplay : -1)
#define DV_DECLARE_SLOT(slot, R, name, params, args, owner) \
    virtual R name params DV_SLOT_BODY_##owner(R, name, args)
    DV_ENGINE_SLOTS(DV_DECLARE_SLOT)
#undef DV_DECLARE_SLOT

    // Set-up and shared operations.
    void SetEngine(_ENGINE* engine, CEngineContainer* container);
    HWND GetHwnd() const;
    int ShowError(int result, const char* text, const char* caption) const;
    COMPONENTTABLE* GetComponents() const;
    bool HasContainer() const {
        return m_container != nullptr;
    }
    _ENGINE* GetEngine() const {
        return m_engine;
    }
    CEngineContainer* GetContainer() const {
        return m_container;
    }
    uint8_t IsDirectDrawMode() const {
        return m_engine ? m_engine->useDirectDraw : 0;
    }

    // Engine creation and shutdown (the engine core only).
    bool CreateEngine(const _ENGINE* engine, HWND hWnd);
    void DestroyEngine();

    // A slot's route: the component at a table index, or null when the index is outside the
    // table, the entry is empty, or the entry is this object itself (a routed call must never
    // come back here). Everything else reaches a component through the container's accessors.
    CEngineObject* RouteTarget(int index) const;
    // The current map view's index: 6 plus the current-map byte, or -1 beyond the ten views.
    int CurrentMapIndex() const;

    // Forwarders to the container.
    bool LoadGameData(const char* folder);
    bool SaveGameData(const char* folder);
    void RestoreComponentArea(const COMPONENTTABLE* block);
    FILE* OpenDataFile(FILE** stream, const char* folder, const char* fileName, char* path,
                       size_t pathSize, bool read);
    FILE* OpenFile(const char* path, bool read);
    bool ReadBlock(FILE* stream, void* buffer, size_t elementSize, size_t count, const char* path);
    bool WriteBlock(FILE* stream, const void* buffer, size_t elementSize, size_t count,
                    const char* path);

    // Forwarders to the frame controller.
    LONG GameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool GameProcMFC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, HDC dc);
    void SetUpdateFrame(bool update);

    // Forwarders to the input hub.
    void KeyDown(uint8_t key);
    void KeyUp(uint8_t key);
    void ClearKeys();
    uint8_t* GetKeyBuffer();

    // Map step of the frame.
    void ShowMap(int map, int surface);

    // Actor accessors (actor i is component 18 + i). An index outside 0 to 254, or a slot
    // without an actor, does nothing and gives 0, null or false.
    ACTORDESC* GetActorDescriptor(int actor);
    void CreateActor(uint8_t noObject, ACTORDESC* description);
    // Empties the slot; the caller owns the actor.
    void DetachActor(uint16_t actor);
    void ResetActor(uint16_t actor);
    bool RunActor(uint16_t actor, int row);
    void SetActorFlags(int actor, uint8_t draw, uint8_t run);
    void SetActorSpriteGroup(uint16_t actor, const uint8_t* group);
    void GetActorSpriteGroup(uint16_t actor, uint8_t* out);
    bool IsActorRowFinished(uint16_t actor);
    void RestartActor(uint16_t actor);
    void SetActorHold(uint16_t actor, uint8_t hold);
    void SetActorPosition(uint16_t actor, int x, int y);
    void SetActorSpeed(uint16_t actor, uint8_t speed);
    // The slot's entry as it stands, whatever it holds.
    CEngineObject* GetActor(int actor) const;
    bool HasActor(uint16_t actor) const;
    uint16_t GetSpriteBase(const uint8_t* group) const;
    int GetCurrentActorIndex();
    CActor* GetCurrentActor();
    void SelectActor(int actor);

    // Sound operations (components 3 and 4).
    LONG PlayMusic(const char* fileName, uint8_t playNow, uint8_t loop);
    LONG PlayEffect(const char* fileName, uint8_t playNow, uint8_t loop);
    void PauseMusic(uint8_t pause);
    void PauseEffects(uint8_t pause);
    void PauseEffect(uint8_t channel, uint8_t pause);
    void StopMusic();
    void StopEffects();
    void StopEffect(uint8_t channel);
    void SetMusicVolume(int16_t volume);
    void SetEffectsVolume(int16_t volume);
    void SetEffectVolume(uint8_t channel, int16_t volume);

    void SetDataFolder(const char* text);

    // Back surfaces (component 1, the display).
    LONG AddBackSurface(int width, int height, DWORD flags);
    bool IsBackSurface(int index);
    int GetCurrentBackSurface() const;
    uint16_t GetFirstSurfaceNULL();
    LONG SetBackSurfaceSize(int width, int height, DWORD flags, int index);
    POINT GetBackSurfaceSize(int index);
    void DeleteSurface(int index);
    void DeleteCurrentSurface();
    void DeleteAllSurface();
    LONG GetSurfacePitch(int index);
    void GetSurfaceRectBuffer(uint16_t* buffer, RECT rect, int index);
    HDC GetBackBufferDCOf(DWORD value);
    void ReleaseBackBufferDCOf(HDC dc);

    // Sprites (component 0, the sprite table).
    void DeleteAllSprite();
    LONG GetSpritePitch(int index);
    uint8_t* GetSpriteBuffer(int index);
    void GetSpriteRectBuffer(uint16_t* buffer, RECT rect, int index);
    POINT GetSpriteSize(int index);
    int GetSpriteBufSize(int index);
    void SetSpriteBuffer(int index, const uint8_t* pixels);
    bool CopySurfaceToSprite(int sprite, int surface);
    SURFACEINFO* GetSpriteRecord(int index);
    void CloneSpriteTo(SURFACEINFO* target, int index);
    void CopySpriteFrom(const SURFACEINFO* source, int index);

    // Blits and presents.
    void Blt(int x, int y, int sprite, int surface);
    void Blt_UnCheckColorKey(int x, int y, int sprite, int surface);
    // Blt_UnCheckColorKey of each sprite in turn, the surface's record found once.
    void BltAll_UnCheckColorKey(const SPRITEPOS* sprites, int count, int surface);
    void EffectBlt(int x, int y, const int* pair, uint8_t level, uint8_t kind);
    void EffectBltZoomIn(int x, int y, const int* pair, uint8_t level, float factor, uint8_t kind);
    bool BltZoomOutSurface(int x, int y, uint8_t factor, int surfaceD, int surfaceE);
    HRESULT BltClipped(int x, int y, int sprite);
    HRESULT BltFast(int x, int y, int sprite);
    void FlipToDC(HDC dc, int x, int y, int index);
    void Flip(int x, int y, int index);
    void FlipPart(HDC dc, RECT rect, int x, int y, int index);

    // Drawing forwarders to the display (component 1); the surface index comes last.
    void DrawBox(RECT rect, uint8_t red, uint8_t green, uint8_t blue, int thickness, uint8_t flag,
                 int index);
    void FillBox(RECT rect, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag, int index);
    void DrawLine(RECT ends, const uint8_t* rgb, int index);
    void DrawThickLine(RECT ends, const uint8_t* rgb, int pen, int index, const uint8_t* pattern,
                       int patternSize, uint8_t shaded, int levels);

  protected:
    _ENGINE* m_engine = nullptr;
    CEngineContainer* m_container = nullptr;
};
