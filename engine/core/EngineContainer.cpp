#include "EngineContainer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "Actor.h"
#include "DataTable.h"
#include "DdDisplay.h"
#include "DdSpriteTable.h"
#include "EffectPlayer.h"
#include "FrameControl.h"
#include "InputHub.h"
#include "MotionPattern.h"
#include "MusicPlayer.h"
#include "NameTables.h"
#include "SoftDisplay.h"
#include "SoftSpriteTable.h"
#include "SurfaceBase.h"
#include "TileMap.h"

CEngineContainer::CEngineContainer(_ENGINE* engine) {
    SetEngine(engine, this);
}

CEngineContainer::~CEngineContainer() {
    if (CFrameControl* const frames = GetFrameControl()) frames->StopFrames();
    // The device goes before the players: their buffers keep it alive until they are released.
    if (CMusicPlayer* const music = GetMusicPlayer()) music->ShutdownDirectSound();
    if (CEffectPlayer* const effects = GetEffectPlayer()) effects->SetDirectSound(nullptr);
    DeleteAllSprite();
    DeleteAllSurface();
    ReleasePatterns();
    for (const int index : {kSpriteTable, kDisplay, kMusicPlayer, kEffectPlayer, kInputHub,
                            kMotionPatterns, kDataTable, kNameTables})
        DeleteComponent(index);
    FreeNameLists(&m_data);
    for (int actor = 0; actor < kActorCount; ++actor) DeleteComponent(kFirstActor + actor);
    for (int view = 0; view < kMapViewCount; ++view) DeleteComponent(kFirstMapView + view);
    DeleteComponent(kFrameControl);
    // The device context taken at creation goes back to its window.
    if (m_takenDC) {
        ReleaseDC(m_engine ? m_engine->hWnd : nullptr, m_takenDC);
        if (m_engine && m_engine->hDC == m_takenDC) m_engine->hDC = nullptr;
        m_takenDC = nullptr;
    }
    if (m_engine && m_ownedDataFolder && m_engine->dataFolder == m_ownedDataFolder.get())
        m_engine->dataFolder = nullptr;
}

CEngineObject* CEngineContainer::GetComponentEntry(int index) const {
    return index >= 0 && index < kComponentCount ? m_data.components[index] : nullptr;
}

template <typename T>
T* CEngineContainer::EntryAs(int index) const {
    return dynamic_cast<T*>(GetComponentEntry(index));
}

CSurfaceBase* CEngineContainer::GetSpriteTable() const {
    return EntryAs<CSurfaceBase>(kSpriteTable);
}

CSurfaceBase* CEngineContainer::GetDisplay() const {
    return EntryAs<CSurfaceBase>(kDisplay);
}

CFrameControl* CEngineContainer::GetFrameControl() const {
    return EntryAs<CFrameControl>(kFrameControl);
}

CMotionPattern* CEngineContainer::GetMotionPatterns() const {
    return EntryAs<CMotionPattern>(kMotionPatterns);
}

CMusicPlayer* CEngineContainer::GetMusicPlayer() const {
    return EntryAs<CMusicPlayer>(kMusicPlayer);
}

CEffectPlayer* CEngineContainer::GetEffectPlayer() const {
    return EntryAs<CEffectPlayer>(kEffectPlayer);
}

CInputHub* CEngineContainer::GetInputHub() const {
    return EntryAs<CInputHub>(kInputHub);
}

CTileMap* CEngineContainer::GetMapView(int view) const {
    return view >= 0 && view < kMapViewCount ? EntryAs<CTileMap>(kFirstMapView + view) : nullptr;
}

CDataTable* CEngineContainer::GetDataTable() const {
    return EntryAs<CDataTable>(kDataTable);
}

CNameTables* CEngineContainer::GetNameTables() const {
    return EntryAs<CNameTables>(kNameTables);
}

CActor* CEngineContainer::GetActorObject(int actor) const {
    return actor >= 0 && actor < kActorCount ? EntryAs<CActor>(kFirstActor + actor) : nullptr;
}

bool CEngineContainer::Install(int index, CEngineObject* component) {
    m_data.components[index] = component;
    return component != nullptr;
}

// The entry is emptied before the component goes, so nothing routes to a dying component.
void CEngineContainer::DeleteComponent(int index) {
    CEngineObject*& entry = m_data.components[index];
    CEngineObject* const component = entry;
    entry = nullptr;
    delete component;
}

void FreeNameLists(COMPONENTTABLE* data) {
    delete[] data->namesA;
    delete[] data->namesB;
    delete[] data->namesC;
    delete[] data->valuesA;
    data->namesA = data->namesB = data->namesC = nullptr;
    data->valuesA = nullptr;
}

bool CEngineContainer::CreateSubsystems() {
    if (!Install(kFrameControl, new (std::nothrow) CFrameControl(m_engine, this))) return false;
    PlaceWindow();
    if (!CreateDisplay()) return false;
    if (!CreateWorld()) return false;
    if (!CreateMapViews()) return false;
    if (!SetUpDirectSound()) return false;
    BuildEffectTables();
    m_takenDC = GetDC(m_engine->hWnd);
    m_engine->hDC = m_takenDC;
    return true;
}

// The window rectangle is clamped to the screen size measured from its own corner, the view
// rectangle takes the clamped size, and the window is moved to the corner at the screen size.
void CEngineContainer::PlaceWindow() {
    RECT& window = m_engine->windowRect;
    const int64_t width = int64_t{window.right} - window.left;
    if (width > m_engine->screenWidth)
        window.right = static_cast<LONG>(int64_t{m_engine->screenWidth} - window.left);
    const int64_t height = int64_t{window.bottom} - window.top;
    if (height > m_engine->screenHeight)
        window.bottom = static_cast<LONG>(int64_t{m_engine->screenHeight} - window.top);
    m_engine->viewRect = RECT{0, 0, static_cast<LONG>(int64_t{window.right} - window.left),
                              static_cast<LONG>(int64_t{window.bottom} - window.top)};
    SetWindowPos(m_engine->hWnd, nullptr, window.left, window.top, m_engine->screenWidth,
                 m_engine->screenHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Components 1 and 0 (the DirectDraw classes when the DirectDraw byte is set, else the
// software classes) and back surface 0 at the screen size.
bool CEngineContainer::CreateDisplay() {
    if (m_engine->useDirectDraw) {
        if (!Install(kDisplay, new (std::nothrow) CDdDisplay(m_engine))) return false;
        auto* const sprites = new (std::nothrow) CDdSpriteTable(m_engine);
        if (!Install(kSpriteTable, sprites) || !sprites->HasTables()) return false;
        return CreateSurface(m_engine->screenWidth, m_engine->screenHeight, 0, 0) == 1;
    }
    if (!Install(kDisplay, new (std::nothrow) CSoftDisplay(m_engine))) return false;
    auto* const sprites = new (std::nothrow) CSoftSpriteTable(m_engine);
    // A sprite table that could not have its tables would refuse every sprite.
    if (!Install(kSpriteTable, sprites) || !sprites->HasTables()) return false;
    return AddBackSurface(m_engine->screenWidth, m_engine->screenHeight, 0) == 1;
}

// Components 5, 2, 3, 4, 16 and 17 in this order.
bool CEngineContainer::CreateWorld() {
    if (!CreateInputHub()) return false;
    if (!Install(kMotionPatterns, new (std::nothrow) CMotionPattern(m_engine, this))) return false;
    if (!Install(kMusicPlayer, new (std::nothrow) CMusicPlayer(m_engine))) return false;
    if (!Install(kEffectPlayer, new (std::nothrow) CEffectPlayer(m_engine))) return false;
    auto* const data = new (std::nothrow) CDataTable(m_engine, this);
    if (!Install(kDataTable, data) || !data->HasTables()) return false;
    auto* const names = new (std::nothrow) CNameTables(m_engine, this);
    return Install(kNameTables, names) && names->HasTables();
}

// Component 5, with its DirectInput keyboard when the switch is on. A keyboard that cannot be
// set up leaves the hub to the window messages.
bool CEngineContainer::CreateInputHub() {
    CInputHub* const hub = new (std::nothrow) CInputHub(m_engine, this);
    if (!Install(kInputHub, hub ? static_cast<CKeyboardInput*>(hub) : nullptr)) return false;
    if (m_engine->useDirectInput) {
        hub->CreateKeyboard(m_engine->hWnd);
        hub->SetAcquired(true);
    }
    return true;
}

// One view for each map-kind byte of 1 or 2; other kinds leave the entry empty.
bool CEngineContainer::CreateMapViews() {
    for (int view = 0; view < kMapViewCount; ++view) {
        CTileMap* map = nullptr;
        if (m_engine->mapKind[view] == 1)
            map = new (std::nothrow) CTileMapKind1(m_engine, this);
        else if (m_engine->mapKind[view] == 2)
            map = new (std::nothrow) CTileMapKind2(m_engine, this);
        else
            continue;
        if (!Install(kFirstMapView + view, map)) return false;
    }
    return true;
}

// With the DirectSound byte set, the music player sets the device up (a negative result fails
// the creation) and the sound-effect player shares it.
bool CEngineContainer::SetUpDirectSound() {
    if (!m_engine->useDirectSound) return true;
    CMusicPlayer* const music = GetMusicPlayer();
    if (!music || FAILED(music->InitDirectSound())) return false;
    if (CEffectPlayer* const effects = GetEffectPlayer())
        effects->SetDirectSound(music->GetDirectSound());
    return true;
}

// Every level of the blend and brightening banks and the grey table, with the 5-6-5 flag of
// the display.
void CEngineContainer::BuildEffectTables() {
    CSurfaceBase::BuildEffectTables(&m_data.effects, IsRgb565() ? 1 : 0);
}

void CEngineContainer::HandOutEngine() {
    // The sound players have one engine-object base, so their entries take both pointers like
    // any other; components 5, 16, 17 and 273 got both when made.
    for (const int index : {kDisplay, kSpriteTable, kMusicPlayer, kEffectPlayer, kMotionPatterns})
        if (CEngineObject* const component = GetComponentEntry(index))
            component->SetEngine(m_engine, this);
    for (int view = 0; view < kMapViewCount; ++view)
        if (CEngineObject* const component = GetComponentEntry(kFirstMapView + view))
            component->SetEngine(m_engine, this);
}

bool CEngineContainer::LoadGameData(const char* folder) {
    return LoadAll(folder, &m_data) == 1;
}

bool CEngineContainer::SaveGameData(const char* folder) {
    return SaveAll(folder, &m_data) == 1;
}

void CEngineContainer::RestoreComponentArea(const COMPONENTTABLE* block) {
    if (!block || block == &m_data) return;
    m_data.tileSize = block->tileSize;
    std::memcpy(&m_data.effects, &block->effects, sizeof(m_data.effects));
    // What the block says of its banks is not taken on trust: the entries decide.
    CSurfaceBase::DecideBlendFormulas(&m_data.effects);
}

void CEngineContainer::AdoptDataFolder(std::unique_ptr<char[]> text) {
    m_ownedDataFolder = std::move(text);
}
