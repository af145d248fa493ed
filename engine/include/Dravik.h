// Dravik: the engine library's whole boundary. A host includes this header and the platform
// headers, creates one CDravik with new, calls DV_CreateEngine once and draws through DV_ methods.
#pragma once

#include <cstdint>

#include <windows.h>

#if defined(DRAVIK_BUILDING_LIBRARY)
#define DRAVIK_API __attribute__((visibility("default")))
#else
#define DRAVIK_API
#endif

class CEngineObject;
class CJpegImage;

// The engine's whole configuration. Zero it, set what you need and hand it to DV_CreateEngine,
// which copies it; the texts it points to must outlive the engine.
struct _ENGINE {
    uint16_t fps;            // frames per second (0 becomes 80)
    uint8_t pacing;          // frame pacing on
    uint8_t useSpareTime;    // wait out the spare time of an early frame
    HWND hWnd;               // the game window
    const char* title;       // title text; nothing reads it
    HDC hDC;                 // device context of the window, taken at creation
    RECT viewRect;           // {0, 0, width, height} of the view
    RECT windowRect;         // where creation places the window
    int32_t presentOffsetX;  // added to x of a software present
    int32_t presentOffsetY;  // added to y of a software present
    int32_t screenWidth;     // size of back surface 0
    int32_t screenHeight;
    uint8_t bitsPerPixel;     // 8, 16 or 24 (any other value counts as 3 bytes a pixel)
    uint8_t soundChannels;    // channels of the sound-effect player
    int32_t maxSprites;       // size of the sprite table
    int32_t maxSurfaces;      // size of the back-surface table
    int32_t surfaceCount;     // back surfaces in use; kept by the engine
    int32_t eventConditions;  // event conditions per page
    int32_t eventRows;        // event rows (low 16 bits used)
    int32_t eventPages;       // event pages per row (low 16 bits used)
    int32_t eventCommands;    // event commands per page
    uint8_t dataBytes;        // entries of the data table's byte table
    int32_t patternRows;      // rows of the motion-pattern table
    int32_t patternCommands;  // commands per pattern row
    int32_t byteVarCount;     // named-byte entries
    int32_t intVarCount;      // named-int entries
    int32_t maxMaps;          // maximum maps of a map store
    int32_t dataEntries;      // data-table entries of 3 bytes
    uint8_t currentMap;       // current map view, 0 to 9
    uint8_t mapKind[10];      // kind of each map view: 0 none, 1 or 2
    uint8_t directionalRows;  // actors walk on direction rows
    int32_t colorKey;         // pixel value that the blitters skip
    int32_t clearColor;       // colour of a cleared 16-bit surface (low 16 bits)
    uint8_t loadAtStart;      // load the game data files at creation
    const char* dataFolder;   // folder of the game data files
    const char* mapFile;      // file names of the game data files
    const char* dataTableFile;
    const char* eventFile;
    const char* spriteFile;
    const char* nameFile;
    const char* patternFile;
    uint8_t useDirectDraw;   // DirectDraw surfaces instead of the software display
    uint8_t surfaceMemory;   // DirectDraw surface memory bits; bit 0 also the pitch flag
    uint8_t useDirectSound;  // set up DirectSound at creation
    uint8_t fullScreen;      // full-screen DirectDraw
    uint8_t useDirectInput;  // keyboard through DirectInput
    uint8_t setDisplayMode;  // windowed DirectDraw sets the display mode
    uint16_t groupOffset1;   // first sprite index of sprite-group kind 1
    uint16_t groupOffset2;   // further offset of sprite-group kind 2
    uint8_t groupStride[3];  // sprites per group number of kinds 0, 1, 2
};

// The most recently loaded picture (DV_LoadBmp, DV_LoadJpg, DV_GetLoadedImageData).
struct _IMAGEDATA {
    HGLOBAL pixelBlock;        // block holding the current pixels
    uint8_t* fileData;         // start of the file block's contents (the info header)
    BITMAPINFOHEADER* header;  // the picture's info header
    RGBQUAD* palette;          // a BMP's colour table; null for a decoded JPEG picture
    uint8_t* pixels;           // the first stored pixel row
    uint8_t* blockStart;       // locked address of the file block as allocated
    int32_t width;             // pixels per row
    int32_t height;            // rows
    uint32_t size;             // byte size of the pixel data as loaded
};

class DRAVIK_API CDravik {
  public:
    CDravik();
    // Copying would share the owned engine core and image loader; it is not offered.
    CDravik(const CDravik&) = delete;
    CDravik& operator=(const CDravik&) = delete;
    virtual ~CDravik();

    bool DV_CreateEngine(_ENGINE* engine, HWND hWnd);
    bool DV_IsCreateEngine();
    HWND DV_EngGethWnd();
    LONG DV_GameProc(HWND hWnd, unsigned int message, unsigned int wParam, LONG lParam);
    bool DV_GameProcMFC(HWND hWnd, unsigned int message, unsigned int wParam, LONG lParam, HDC hDC);
    void DV_SetUpdateFrame(bool update);

    // On success (1) the loader's record is copied into *image when image is not null. The
    // copy points into the loader's own memory: the next DV_LoadBmp or DV_LoadJpg frees it,
    // even when that load fails, so copy the pixels out before loading again.
    LONG DV_LoadBmp(const char* fileName, bool rowOrder, bool convert, unsigned char bits,
                    _IMAGEDATA* image);
    LONG DV_LoadJpg(const char* fileName, bool rowOrder, bool convert, unsigned char bits,
                    _IMAGEDATA* image);
    // The loader's record of the last picture, replaced (and its memory freed) by the next load.
    _IMAGEDATA* DV_GetLoadedImageData();

    LONG DV_CreateSurface(int width, int height, int index, DWORD flags);
    LONG DV_AddBackSurface(int width, int height, DWORD flags);
    LONG DV_SetBackSurfaceSize(int width, int height, int index, DWORD flags);
    bool DV_IsBackSurface(int index);
    int DV_GetCurrentBackSurface();
    unsigned short DV_GetFirstSurfaceNULL();
    POINT DV_GetBackSurfaceSize(int index);
    LONG DV_GetSurfacePitch(int index);
    void DV_DeleteSurface(int index);
    void DV_DeleteCurrentSurface();
    void DV_DeleteAllSurface();
    void DV_ClearSurface(int index);
    void DV_CopySurface(int destination, int source);

    LONG DV_AddSprite(int width, int height, unsigned char* pixels, int* index, bool counted);
    void DV_DeleteSprite(int index, bool counted);
    void DV_DeleteAllSprite();
    unsigned char* DV_GetSpriteBuffer(int index);
    void DV_SetSpriteBuffer(int index, unsigned char* pixels);
    // The rectangle is inclusive: right and bottom are copied too, so the buffer must hold
    // (right - left + 1) x (bottom - top + 1) 16-bit pixels (after the rectangle is held inside
    // the sprite), rows bottom row first. Nothing is copied at depths other than 16 bits.
    void DV_GetSpriteRectBuffer(unsigned char* buffer, RECT rect, int index);
    POINT DV_GetSpriteSize(int index);
    LONG DV_GetSpritePitch(int index);
    int DV_GetSpriteBufSize(int index);
    int DV_GetSpriteCount();
    int DV_GetCurrentSprite();
    void DV_SetChangeSprite(int first, int second);
    void DV_FillSprite(DWORD color, int index);
    bool DV_CopySurfaceToSprite(int sprite, int surface);

    void DV_Blt(POINT position, int sprite, int surface);
    void DV_Blt_UnCheckColorKey(POINT position, int sprite, int surface);
    bool DV_BltZoomIn(POINT position, RECT* source, float factor, int sprite, int surface);
    bool DV_BltZoomOut(POINT position, unsigned char factor, int sprite, int surface);
    bool DV_BltZoomOutSurface(POINT position, unsigned char factor, int surfaceD, int surfaceE);
    void DV_EffectBlt(POINT position, int* pair, unsigned char level, unsigned char kind);
    void DV_EffectBltZoomIn(POINT position, int* pair, unsigned char level, float factor,
                            unsigned char kind);
    void DV_Flip(HDC hDC, int x, int y, int index);
    void DV_Flip(int x, int y, int index);

  private:
    CEngineObject* m_core;
    CJpegImage* m_loader;
};
