// The root's set-up operations, routing helpers and non-virtual forwarders.
#include "EngineObject.h"

#include <cstring>
#include <memory>
#include <new>

#include "Actor.h"
#include "EffectPlayer.h"
#include "EngineContainer.h"
#include "FrameControl.h"
#include "GameDataIO.h"
#include "InputHub.h"
#include "MusicPlayer.h"
#include "TileMap.h"

namespace {

constexpr const char* kSoundCaption = "DirectSound";
// The text says that the use of DirectSound was set to FALSE. ShowError hands it to MessageBoxA,
// which reads the bytes in the ANSI code page of the system.
constexpr const char* kSoundOffText = "다이렉트 사운드사용여부가 FALSE로 지정되었습니다.";

// The parameter is an int, so a uint16_t slot number arrives unwrapped and a negative number can
// be refused. Callers that add the result to kFirstActor depend on this check, because the
// neighbouring table entries belong to other components.
bool IsActorIndex(int actor) {
    return actor >= 0 && actor < kActorCount;
}

}  // namespace

// A null argument leaves the stored pointer as it was, so the two can be set in separate calls,
// but neither can be cleared here. DestroyEngine clears them itself.
void CEngineObject::SetEngine(_ENGINE* engine, CEngineContainer* container) {
    if (engine) m_engine = engine;
    if (container) m_container = container;
}

HWND CEngineObject::GetHwnd() const {
    return m_engine ? m_engine->hWnd : nullptr;
}

// Blocks until the user closes the box, then hands result back unchanged, so a caller can report
// and return in one statement. Without a record the box has no owner window.
int CEngineObject::ShowError(int result, const char* text, const char* caption) const {
    MessageBoxA(GetHwnd(), text, caption, MB_OK);
    return result;
}

// Points into the container's own data area, so the pointer must not be kept beyond DestroyEngine.
COMPONENTTABLE* CEngineObject::GetComponents() const {
    return m_container ? m_container->GetComponentTable() : nullptr;
}

CEngineObject* CEngineObject::RouteTarget(int index) const {
    CEngineObject* const target = m_container ? m_container->GetComponentEntry(index) : nullptr;
    // A component that looks up its own entry gets null, which keeps it from routing a call back
    // into itself. GetActor is the lookup without this exclusion.
    return target == this ? nullptr : target;
}

// Gives an index into the component table, not a view number: with the first view at component 6,
// current map 3 gives 9. The -1 can go straight to GetComponentEntry, which answers null for it.
int CEngineObject::CurrentMapIndex() const {
    if (!m_engine || m_engine->currentMap >= kMapViewCount) return -1;
    return kFirstMapView + m_engine->currentMap;
}

// Forwarders to the container.

bool CEngineObject::LoadGameData(const char* folder) {
    // The container's class has its own LoadGameData, which this call selects, so the forwarder
    // does not call itself. False means either no container or a failed load.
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
    // The object passes itself along, so the operation runs on its behalf without a container
    // being looked up.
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

// Forwarders to the input hub's key array.

void CEngineObject::KeyDown(uint8_t key) {
    // The typed accessor is needed here: the hub has several engine-object bases and its table
    // entry holds only the first, so the raw entry must be cast back to the hub.
    if (CInputHub* const hub = m_container ? m_container->GetInputHub() : nullptr)
        hub->SetKey(key, true);
}

void CEngineObject::KeyUp(uint8_t key) {
    if (CInputHub* const hub = m_container ? m_container->GetInputHub() : nullptr)
        hub->SetKey(key, false);
}

void CEngineObject::ClearKeys() {
    if (CInputHub* const hub = m_container ? m_container->GetInputHub() : nullptr) hub->ClearKeys();
}

uint8_t* CEngineObject::GetKeyBuffer() {
    CInputHub* const hub = m_container ? m_container->GetInputHub() : nullptr;
    return hub ? hub->GetKeyBuffer() : nullptr;
}

// Map step of the frame, on the current map view: both selections without their own redraw,
// then the one draw.
void CEngineObject::ShowMap(int map, int surface) {
    // The view can be missing even for a valid current map, since CreateMapViews fills only
    // entries of kind 1 or 2. CreateEngine forces kind 1 on the starting map; a map selected later
    // has no such guarantee, and the step is then skipped.
    CTileMap* const view =
        m_container && m_engine ? m_container->GetMapView(m_engine->currentMap) : nullptr;
    if (!view) return;
    view->SelectMap(map, 0);
    view->SetTargetSurface(surface, 0);
    view->DrawMap();
}

// Actor accessors. Each reaches the actor through the container's typed accessor, so a slot
// holding anything else counts as empty.

namespace {

// The accessor checks both the range and the class, so the methods below pass their slot number on
// unchecked; -1 or 255 gives null just like an empty slot.
CActor* ActorAt(const CEngineObject& root, const int actor) {
    const CEngineContainer* const container = root.GetContainer();
    return container ? container->GetActorObject(actor) : nullptr;
}

CFrameControl* FramesOf(const CEngineObject& root) {
    const CEngineContainer* const container = root.GetContainer();
    return container ? container->GetFrameControl() : nullptr;
}

}  // namespace

ACTORDESC* CEngineObject::GetActorDescriptor(int actor) {
    CActor* const object = ActorAt(*this, actor);
    return object ? object->GetDescriptor() : nullptr;
}

void CEngineObject::CreateActor(uint8_t noObject, ACTORDESC* description) {
    if (CFrameControl* const frames = FramesOf(*this)) frames->RegisterActor(noObject, description);
}

// The frame controller lets go of a current actor that leaves its slot.
void CEngineObject::DetachActor(uint16_t actor) {
    COMPONENTTABLE* const table = GetComponents();
    // The table is written directly below, so the range must be checked here: slot 255 would be
    // entry 18 + 255 = 273, which holds the frame controller.
    if (!table || !IsActorIndex(actor)) return;
    // The entry is cleared without deleting the object. From here on the container's destructor no
    // longer frees this actor, so its lifetime is up to whoever holds it.
    table->components[kFirstActor + actor] = nullptr;
    if (CFrameControl* const frames = FramesOf(*this)) frames->ForgetActor(actor);
}

void CEngineObject::ResetActor(uint16_t actor) {
    if (CActor* const object = ActorAt(*this, actor)) object->Reset();
}

bool CEngineObject::RunActor(uint16_t actor, int row) {
    CActor* const object = ActorAt(*this, actor);
    return object ? object->Run(row) : false;
}

void CEngineObject::SetActorFlags(int actor, uint8_t draw, uint8_t run) {
    if (CActor* const object = ActorAt(*this, actor)) object->SetDrawAndRun(draw, run);
}

void CEngineObject::SetActorSpriteGroup(uint16_t actor, const uint8_t* group) {
    if (CActor* const object = ActorAt(*this, actor)) object->SetSpriteGroup(group);
}

void CEngineObject::GetActorSpriteGroup(uint16_t actor, uint8_t* out) {
    if (CActor* const object = ActorAt(*this, actor)) object->GetSpriteGroup(out);
}

bool CEngineObject::IsActorRowFinished(uint16_t actor) {
    const CActor* const object = ActorAt(*this, actor);
    // An empty slot answers false, the same as a row that has not finished, so a caller waiting
    // for true cannot tell the two apart by this result.
    return object ? object->IsRowFinished() : false;
}

void CEngineObject::RestartActor(uint16_t actor) {
    if (CActor* const object = ActorAt(*this, actor)) object->Restart();
}

void CEngineObject::SetActorHold(uint16_t actor, uint8_t hold) {
    if (CActor* const object = ActorAt(*this, actor)) object->SetHold(hold);
}

void CEngineObject::SetActorPosition(uint16_t actor, int x, int y) {
    if (CActor* const object = ActorAt(*this, actor)) object->SetPosition(x, y);
}

void CEngineObject::SetActorSpeed(uint16_t actor, uint8_t speed) {
    if (CActor* const object = ActorAt(*this, actor)) object->SetSpeed(speed);
}

// The slot as it stands, the asking actor's own included (this is a lookup, not a route).
CEngineObject* CEngineObject::GetActor(int actor) const {
    // Without the range check, actor -1 would reach entry 17, the name tables.
    return m_container && IsActorIndex(actor) ? m_container->GetComponentEntry(kFirstActor + actor)
                                              : nullptr;
}

bool CEngineObject::HasActor(uint16_t actor) const {
    // Counts an object of any class in the slot, while the operations above need a CActor; this
    // can be true where RunActor finds no actor.
    return GetActor(actor) != nullptr;
}

// The group is two bytes, kind and number, and both must be readable. The offsets add up with the
// kind: with offsets 100 and 200 and a stride of 8 for kind 2, the group {2, 3} gives 100 + 200 +
// 3 * 8 = 324.
uint16_t CEngineObject::GetSpriteBase(const uint8_t* group) const {
    if (!m_engine || !group) return 0;
    const uint8_t kind = group[0];
    const uint8_t number = group[1];
    uint32_t base = 0;
    if (kind >= 1) base += m_engine->groupOffset1;
    if (kind >= 2) base += m_engine->groupOffset2;
    // Strides are read for kinds 0 to 2 only. A higher kind gets the sum of both offsets and its
    // number is ignored.
    if (kind <= 2) base += uint32_t{number} * m_engine->groupStride[kind];
    // Only the low 16 bits are kept, so a sum of 65540 comes back as 4.
    return static_cast<uint16_t>(base);
}

int CEngineObject::GetCurrentActorIndex() {
    const CFrameControl* const frames = FramesOf(*this);
    // The 0 given without a frame controller is also a valid slot number; GetCurrentActor answers
    // null in that case.
    return frames ? frames->CurrentActorIndex() : 0;
}

CActor* CEngineObject::GetCurrentActor() {
    const CFrameControl* const frames = FramesOf(*this);
    return frames ? frames->CurrentActor() : nullptr;
}

void CEngineObject::SelectActor(int actor) {
    if (CFrameControl* const frames = FramesOf(*this)) frames->ChooseActor(actor);
}

// Sound operations. With the DirectSound byte clear only the two play operations answer, with
// a message; with it set they reach the players.

namespace {

// The container whose players the sound operations reach; none while the DirectSound byte is
// clear.
CEngineContainer* SoundPlayers(const CEngineObject& object) {
    const _ENGINE* const engine = object.GetEngine();
    // The byte is read on every call, so clearing it cuts off the sound operations at once,
    // although both players still exist: CreateWorld makes them whatever the byte says.
    return engine && engine->useDirectSound ? object.GetContainer() : nullptr;
}

CMusicPlayer* MusicOf(const CEngineObject& object) {
    CEngineContainer* const players = SoundPlayers(object);
    return players ? players->GetMusicPlayer() : nullptr;
}

CEffectPlayer* EffectsOf(const CEngineObject& object) {
    CEngineContainer* const players = SoundPlayers(object);
    return players ? players->GetEffectPlayer() : nullptr;
}

// Every effect channel below the record's sound-channel count.
template <typename Operation>
void ForEachEffectChannel(const CEngineObject& object, Operation operation) {
    CEffectPlayer* const effects = EffectsOf(object);
    if (!effects) return;
    // The record is known to exist here, because EffectsOf gives null without one. The default
    // count of 10 visits channels 0 to 9.
    for (int channel = 0; channel < object.GetEngine()->soundChannels; ++channel)
        operation(*effects, static_cast<uint8_t>(channel));
}

void Pause(CSoundChannels& channels, uint8_t channel, uint8_t pause) {
    if (pause) {
        channels.PauseChannel(channel);
    } else {
        channels.ResumeChannel(channel);
    }
}

}  // namespace

LONG CEngineObject::PlayMusic(const char* fileName, uint8_t playNow, uint8_t loop) {
    // Checked before MusicOf, whose null would not tell a cleared byte from a missing player. The
    // first shows the message and returns 1, the second returns 0 silently.
    if (!m_engine || !m_engine->useDirectSound) return ShowError(1, kSoundOffText, kSoundCaption);
    CMusicPlayer* const music = MusicOf(*this);
    return music ? music->LoadAndPlayWave(fileName, playNow, 0, loop) : 0;
}

LONG CEngineObject::PlayEffect(const char* fileName, uint8_t playNow, uint8_t loop) {
    if (!m_engine || !m_engine->useDirectSound) return ShowError(1, kSoundOffText, kSoundCaption);
    CEffectPlayer* const effects = EffectsOf(*this);
    return effects ? effects->LoadAndPlayWave(fileName, playNow, 1, loop) : 0;
}

void CEngineObject::PauseMusic(uint8_t pause) {
    // Music uses channel 0 of its player throughout: pausing, stopping and volume all address that
    // one.
    if (CMusicPlayer* const music = MusicOf(*this)) Pause(*music, 0, pause);
}

void CEngineObject::PauseEffects(uint8_t pause) {
    ForEachEffectChannel(*this, [pause](CEffectPlayer& effects, uint8_t channel) {
        Pause(effects, channel, pause);
    });
}

void CEngineObject::PauseEffect(uint8_t channel, uint8_t pause) {
    // The channel goes to the player as given; the record's channel count limits only the
    // operations on all effects.
    if (CEffectPlayer* const effects = EffectsOf(*this)) Pause(*effects, channel, pause);
}

void CEngineObject::StopMusic() {
    if (CMusicPlayer* const music = MusicOf(*this)) music->StopChannel(0);
}

void CEngineObject::StopEffects() {
    ForEachEffectChannel(
        *this, [](CEffectPlayer& effects, uint8_t channel) { effects.StopChannel(channel); });
}

void CEngineObject::StopEffect(uint8_t channel) {
    if (CEffectPlayer* const effects = EffectsOf(*this)) effects->StopChannel(channel);
}

void CEngineObject::SetMusicVolume(int16_t volume) {
    if (CMusicPlayer* const music = MusicOf(*this)) music->SetChannelVolume(0, volume);
}

void CEngineObject::SetEffectsVolume(int16_t volume) {
    ForEachEffectChannel(*this, [volume](CEffectPlayer& effects, uint8_t channel) {
        effects.SetChannelVolume(channel, volume);
    });
}

void CEngineObject::SetEffectVolume(uint8_t channel, int16_t volume) {
    if (CEffectPlayer* const effects = EffectsOf(*this)) effects->SetChannelVolume(channel, volume);
}

// The engine keeps its own copy of the folder text; the container frees it with the engine.
void CEngineObject::SetDataFolder(const char* text) {
    if (!m_engine || !m_container || !text) return;
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    // When the copy cannot be allocated, the previous folder stays in force.
    if (!copy) return;
    std::memcpy(copy.get(), text, length + 1);
    // The record takes the new pointer before the container adopts the copy, because adopting
    // frees the text it held before, and moving empties copy. As the copy is already complete,
    // text may even be the record's current folder.
    m_engine->dataFolder = copy.get();
    m_container->AdoptDataFolder(std::move(copy));
}
