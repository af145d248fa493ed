// Engine creation and shutdown: the engine core's own copy of the record, the container and,
// through it, every component.
#include <cstring>
#include <memory>
#include <new>

#include "EngineContainer.h"
#include "EngineObject.h"
#include "TileMap.h"

namespace {

void SetDefaults(_ENGINE& engine, HWND hWnd) {
    engine = _ENGINE{};
    engine.hWnd = hWnd;
    engine.title = "Game";
    engine.bitsPerPixel = 16;
    engine.screenWidth = 640;
    engine.screenHeight = 480;
    engine.maxSprites = 1000;
    engine.maxMaps = 2000;
    engine.dataEntries = 5000;
    engine.patternRows = 1000;
    engine.patternCommands = 256;
    engine.soundChannels = 10;
    engine.maxSurfaces = 2;
    engine.colorKey = 0;
    engine.clearColor = 0x0426;
    engine.eventConditions = 99;
    engine.byteVarCount = 999;
    engine.eventRows = 1000;
    engine.eventPages = 10;
    engine.eventCommands = 999;
    engine.intVarCount = 999;
    engine.mapKind[0] = 1;
    engine.useDirectDraw = 0;
    engine.surfaceMemory = 1;
    engine.useDirectSound = hWnd != nullptr;
}

// The current directory as a text of its own, however long; null when it cannot be had.
std::unique_ptr<char[]> CurrentDirectory() {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD needed = GetCurrentDirectoryA(0, nullptr);
        if (needed == 0) return nullptr;
        std::unique_ptr<char[]> text(new (std::nothrow) char[needed]);
        if (!text) return nullptr;
        const DWORD written = GetCurrentDirectoryA(needed, text.get());
        if (written == 0) return nullptr;
        if (written < needed) return text;
        // The directory changed between the two calls and grew; ask again.
    }
    return nullptr;
}

}  // namespace

bool CEngineObject::CreateEngine(const _ENGINE* engine, HWND hWnd) {
    _ENGINE* const record = new (std::nothrow) _ENGINE{};
    if (!record) return false;
    if (engine) {
        *record = *engine;
    } else {
        SetDefaults(*record, hWnd);
    }
    if (record->fps == 0) record->fps = 80;
    // Only views 0 to 9 exist; a larger current-map byte would name no view.
    if (record->currentMap >= kMapViewCount) record->currentMap = 0;
    record->mapKind[record->currentMap] = 1;
    m_engine = record;

    CEngineContainer* const container = new (std::nothrow) CEngineContainer(record);
    if (!container) {
        delete record;
        m_engine = nullptr;
        return false;
    }
    m_container = container;

    if (!container->CreateSubsystems()) return false;
    container->HandOutEngine();

    if (record->loadAtStart) {
        bool haveFolder = record->dataFolder != nullptr;
        if (!haveFolder) {
            std::unique_ptr<char[]> folder = CurrentDirectory();
            if (folder) {
                record->dataFolder = folder.get();
                container->AdoptDataFolder(std::move(folder));
                haveFolder = true;
            }
        }
        if (haveFolder) container->LoadGameData(record->dataFolder);
        if (CTileMap* const view = container->GetMapView(record->currentMap)) view->InitView();
    }
    return true;
}

void CEngineObject::DestroyEngine() {
    if (!m_container) return;
    // The container's destructor still reads the record, so the record goes last.
    delete m_container;
    m_container = nullptr;
    delete m_engine;
    m_engine = nullptr;
}
