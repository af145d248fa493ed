// The root's set-up operations, routing helpers and non-virtual forwarders.
#include "EngineObject.h"

#include <cstring>
#include <memory>
#include <new>

#include "EngineContainer.h"
#include "FrameControl.h"
#include "GameDataIO.h"

namespace {

constexpr const char* kSoundCaption = "DirectSound";
constexpr const char* kSoundOffText = "다이렉트 사운드사용여부가 FALSE로 지정되었습니다.";

bool IsActorIndex(int actor) {
    return actor >= 0 && actor < kActorCount;
}

}  // namespace

void CEngineObject::SetEngine(_ENGINE* engine, CEngineContainer* container) {
    if (engine) m_engine = engine;
    if (container) m_container = container;
}

HWND CEngineObject::GetHwnd() const {
    return m_engine ? m_engine->hWnd : nullptr;
}

int CEngineObject::ShowError(int result, const char* text, const char* caption) const {
    MessageBoxA(GetHwnd(), text, caption, MB_OK);
    return result;
}

COMPONENTTABLE* CEngineObject::GetComponents() const {
    return m_container ? m_container->GetComponentTable() : nullptr;
}

CEngineObject* CEngineObject::RouteTarget(int index) const {
    CEngineObject* const target = m_container ? m_container->GetComponentEntry(index) : nullptr;
    return target == this ? nullptr : target;
}

int CEngineObject::CurrentMapIndex() const {
    if (!m_engine || m_engine->currentMap >= kMapViewCount) return -1;
    return kFirstMapView + m_engine->currentMap;
}

// Forwarders to the container.

bool CEngineObject::LoadGameData(const char* folder) {
    return m_container ? m_container->LoadGameData(folder) : false;
}

bool CEngineObject::SaveGameData(const char* folder) {
    return m_container ? m_container->SaveGameData(folder) : false;
}

void CEngineObject::RestoreComponentArea(const COMPONENTTABLE* block) {
    if (m_container) m_container->RestoreComponentArea(block);
}

// The file operations work without a container: the image loader has none.
FILE* CEngineObject::OpenDataFile(FILE** stream, const char* folder, const char* fileName,
                                  char* path, size_t pathSize, bool read) {
    return CGameDataIO::OpenDataFile(*this, stream, folder, fileName, path, pathSize, read);
}

FILE* CEngineObject::OpenFile(const char* path, bool read) {
    return CGameDataIO::OpenFile(*this, path, read);
}

bool CEngineObject::ReadBlock(FILE* stream, void* buffer, size_t elementSize, size_t count,
                              const char* path) {
    return CGameDataIO::ReadBlock(*this, stream, buffer, elementSize, count, path);
}

bool CEngineObject::WriteBlock(FILE* stream, const void* buffer, size_t elementSize, size_t count,
                               const char* path) {
    return CGameDataIO::WriteBlock(*this, stream, buffer, elementSize, count, path);
}

// Forwarders to the frame controller. Without one the messages are reported as handled, as
// for an exported object without an engine.

LONG CEngineObject::GameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr;
    return frames ? frames->GameProc(hWnd, message, wParam, lParam) : 1;
}

bool CEngineObject::GameProcMFC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, HDC dc) {
    CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr;
    return frames ? frames->GameProcMFC(hWnd, message, wParam, lParam, dc) : true;
}

void CEngineObject::SetUpdateFrame(bool update) {
    if (CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr)
        frames->SetUpdateFrame(update);
}

// Forwarders to the input hub: they arrive with the input hub; until then nothing is kept.

void CEngineObject::KeyDown(uint8_t) {}

void CEngineObject::KeyUp(uint8_t) {}

void CEngineObject::ClearKeys() {}

uint8_t* CEngineObject::GetKeyBuffer() {
    return nullptr;
}

// Map step of the frame: arrives with the tile map views.
void CEngineObject::ShowMap(int, int) {}

// Actor accessors. The accessors that call an actor's own operations arrive with the actors;
// until then they give the neutral result.

ACTORDESC* CEngineObject::GetActorDescriptor(int) {
    return nullptr;
}

void CEngineObject::CreateActor(uint8_t noObject, ACTORDESC* description) {
    if (CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr)
        frames->CreateActor(noObject, description);
}

void CEngineObject::DetachActor(uint16_t actor) {
    COMPONENTTABLE* const table = GetComponents();
    if (table && IsActorIndex(actor)) table->components[kFirstActor + actor] = nullptr;
}

// The slot as it stands, the asking actor's own included (this is a lookup, not a route).
CEngineObject* CEngineObject::GetActor(int actor) const {
    return m_container && IsActorIndex(actor) ? m_container->GetComponentEntry(kFirstActor + actor)
                                              : nullptr;
}

bool CEngineObject::HasActor(uint16_t actor) const {
    return GetActor(actor) != nullptr;
}

void CEngineObject::SetActorFlags(int, uint8_t, uint8_t) {}

uint16_t CEngineObject::GetSpriteBase(const uint8_t* group) const {
    if (!m_engine || !group) return 0;
    const uint8_t kind = group[0];
    const uint8_t number = group[1];
    uint32_t base = 0;
    if (kind >= 1) base += m_engine->groupOffset1;
    if (kind >= 2) base += m_engine->groupOffset2;
    if (kind <= 2) base += uint32_t{number} * m_engine->groupStride[kind];
    return static_cast<uint16_t>(base);
}

int CEngineObject::GetCurrentActorIndex() {
    CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr;
    return frames ? frames->GetCurrentActorIndex() : 0;
}

CEngineObject* CEngineObject::GetCurrentActor() {
    CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr;
    return frames ? frames->GetCurrentActor() : nullptr;
}

void CEngineObject::SelectActor(int actor) {
    if (CFrameControl* const frames = m_container ? m_container->GetFrameControl() : nullptr)
        frames->SelectActor(actor);
}

// Sound operations. With the DirectSound byte clear only the two play operations answer, with
// a message; with it set they reach the players, which arrive with the sound players.

LONG CEngineObject::PlayMusic(const char*, uint8_t, uint8_t) {
    if (!m_engine || !m_engine->useDirectSound) return ShowError(1, kSoundOffText, kSoundCaption);
    return 0;
}

LONG CEngineObject::PlayEffect(const char*, uint8_t, uint8_t) {
    if (!m_engine || !m_engine->useDirectSound) return ShowError(1, kSoundOffText, kSoundCaption);
    return 0;
}

void CEngineObject::PauseMusic(uint8_t) {}

void CEngineObject::PauseEffects(uint8_t) {}

void CEngineObject::PauseEffect(uint8_t, uint8_t) {}

void CEngineObject::StopMusic() {}

void CEngineObject::StopEffects() {}

void CEngineObject::StopEffect(uint8_t) {}

void CEngineObject::SetMusicVolume(int16_t) {}

void CEngineObject::SetEffectsVolume(int16_t) {}

void CEngineObject::SetEffectVolume(uint8_t, int16_t) {}

// The engine keeps its own copy of the folder text; the container frees it with the engine.
void CEngineObject::SetDataFolder(const char* text) {
    if (!m_engine || !m_container || !text) return;
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (!copy) return;
    std::memcpy(copy.get(), text, length + 1);
    m_engine->dataFolder = copy.get();
    m_container->AdoptDataFolder(std::move(copy));
}
