// CEngineContainer: owns every component of one engine. Its data area holds the component
// table that every route goes through, the game-data area that the name-list file fills, and
// the effect tables that the effect blitters read, all in one block inside the container.
#pragma once

#include <cstdint>
#include <memory>

#include "EffectTables.h"
#include "EngineObject.h"
#include "GameDataIO.h"

class CActor;
class CDataTable;
class CEffectPlayer;
class CFrameControl;
class CInputHub;
class CMotionPattern;
class CMusicPlayer;
class CNameTables;
class CSurfaceBase;
class CTileMap;

// A name of the game-data lists: 15 bytes, not necessarily terminated.
using DVNAME = char[15];

// The container's data area, in order: components, game-data area, effect tables. The lists of
// the game-data area are allocated with new[] by their reader and freed by the container.
struct COMPONENTTABLE {
    CEngineObject* components[kComponentCount];
    uint8_t countA;     // entries of list A (names and values)
    uint8_t countB;     // names of list B
    uint8_t countC;     // names of list C
    uint8_t tileSize;   // edge of a map tile in pixels; 0 until game data is loaded
    DVNAME* namesA;     // countA names, owned
    DVNAME* namesB;     // countB names, owned
    DVNAME* namesC;     // countC names, owned
    DVNAME singleName;  // one further name
    uint8_t* valuesA;   // countA bytes, one for each name of list A, owned
    EFFECTTABLES effects;
};

// Frees the game-data area's lists and clears their pointers; the counts stay.
void FreeNameLists(COMPONENTTABLE* data);

class CEngineContainer : public CGameDataIO {
  public:
    explicit CEngineContainer(_ENGINE* engine);
    ~CEngineContainer() override;

    // Creates every component in order, places the window, builds the effect tables and takes
    // the window's device context. False when back surface 0 cannot be made, the DirectSound
    // set-up fails, or a component or a table it needs cannot be allocated (a table too large
    // for any allocation is refused without trying); what was made stays until destruction.
    bool CreateSubsystems();
    // Gives the record and the container to the components that did not get both when made.
    void HandOutEngine();
    bool LoadGameData(const char* folder);
    bool SaveGameData(const char* folder);
    // Restores the tile size and the effect tables from a saved data area; component pointers
    // and the owned lists with their counts are never overwritten.
    void RestoreComponentArea(const COMPONENTTABLE* block);
    COMPONENTTABLE* GetComponentTable() { return &m_data; }

    // The table entry at an index as it stands, whoever asks (an actor finds itself in its own
    // slot); null outside the table or when the entry is empty.
    CEngineObject* GetComponentEntry(int index) const;

    // Typed accessors, one per component kind: the component, or null when its entry is empty
    // or holds an object of another class (a stand-in). A component with several engine-object
    // bases is stored as the CEngineObject of its first base and reached only through its
    // accessor.
    CSurfaceBase* GetSpriteTable() const;
    CSurfaceBase* GetDisplay() const;
    CFrameControl* GetFrameControl() const;
    CMotionPattern* GetMotionPatterns() const;
    CMusicPlayer* GetMusicPlayer() const;    // component 3
    CEffectPlayer* GetEffectPlayer() const;  // component 4
    CInputHub* GetInputHub() const;          // component 5
    // Map view 0 to 9 (component 6 + view); null for any other view.
    CTileMap* GetMapView(int view) const;
    CDataTable* GetDataTable() const;    // component 16
    CNameTables* GetNameTables() const;  // component 17
    // The actor of slot 0 to 254 (component 18 + actor); null for any other slot.
    CActor* GetActorObject(int actor) const;
    // The effect tables that the effect blits read.
    const EFFECTTABLES* GetEffectTables() const { return &m_data.effects; }

    // The data folder text that the engine set itself (the current directory at creation, or
    // SetDataFolder): the container keeps it until the engine is destroyed.
    void AdoptDataFolder(std::unique_ptr<char[]> text);

  private:
    // The entry at index as the class T: every typed accessor casts through this one check.
    template <typename T>
    T* EntryAs(int index) const;
    // Puts a new component into its entry; false when the allocation failed.
    bool Install(int index, CEngineObject* component);
    void PlaceWindow();
    bool CreateDisplay();
    bool CreateWorld();
    bool CreateInputHub();
    bool CreateMapViews();
    bool SetUpDirectSound();
    void BuildEffectTables();
    void DeleteComponent(int index);

    COMPONENTTABLE m_data{};
    std::unique_ptr<char[]> m_ownedDataFolder;
    HDC m_takenDC = nullptr;
};
