// Actors: the moving, animated objects of a game (components 18 to 272, made by the frame
// controller's registry). Once a frame an actor reads its input kind, chooses its state row,
// runs that row through its pattern runner, consumes the events the row posts (making, placing,
// attaching and detaching up to 20 child objects), draws itself on back surface 0 and steps its
// child objects.
//
// CActorBase has two engine-object bases: the frame-controller part (its first base, the one
// the component table holds) and the pattern runner. Every root operation an actor calls goes
// through the first base (Root()); the runner only runs rows.
#pragma once

#include <cstdint>
#include <memory>

#include "ActorDesc.h"
#include "FrameControl.h"
#include "MotionPattern.h"

class CChildObject;

// Rows 0 to 7 are the standing rows of the eight directions, 8 to 15 their walking rows.
constexpr int kWalkingRows = 8;

class CActorBase : public CFrameControl, public CMotionPattern {
  public:
    CActorBase();
    ~CActorBase() override;
    // The runner targets the description and the children point at its position: an actor
    // never changes its address.
    CActorBase(const CActorBase&) = delete;
    CActorBase& operator=(const CActorBase&) = delete;
    CActorBase(CActorBase&&) = delete;
    CActorBase& operator=(CActorBase&&) = delete;

    // Both parts take the pointers that are not null.
    void SetEngine(_ENGINE* engine, CEngineContainer* container);
    // The engine pointers of both parts, the runner's target, draw and run on, the sprite group
    // from the description, no children, the screen position at the world position.
    void InitActor(_ENGINE* engine, CEngineContainer* container);

    // One frame: ReadInput, then Run with the state row.
    void Update();
    // Runs the row, its events, the drawing and the children; false once the row has finished,
    // no child is left and the actor is not held.
    bool Run(int row);
    // Chooses the state row from the input kind's direction bits; gives the last value chosen
    // (row, direction or -1).
    int ReadInput();
    void SetStateRow(int row);
    // Drops every child and starts the state row again; effect, level and the flags go to 0.
    void Reset();
    // What the root's RestartActor reaches.
    void Restart() { Reset(); }
    // Consumes a pending event; true when the Run loop may end.
    bool HandleEvent(PATTERNEVENT* event, int row);

    void Draw();
    // Effect 0 draws with the colour key, effect n from 1 with effect kind n - 1 at the level.
    void DrawSprite(int x, int y, int sprite, uint8_t effect);

    // Children, in slots 0 to 19; a slot outside counts as empty.
    void CreateChild(const uint8_t group[2], int row, int slot);
    void DropChild(int slot);
    bool StepChildren();
    bool StepChild(int slot);
    void SetChildDetached(int slot, uint8_t detached);
    POINT* GetChildPosition(POINT* out, int slot) const;
    void SetChildPosition(int x, int y, int slot);
    const CChildObject* GetChild(int slot) const;

    // The current map view follows this actor.
    void FocusCamera();

    ACTORDESC* GetDescriptor() { return &m_desc; }
    void SetPosition(int x, int y);
    POINT* GetPosition(POINT* out) const;
    void SetScreenPos(int x, int y);
    void SetDrawAndRun(uint8_t draw, uint8_t run);
    void SetSpriteGroup(const uint8_t group[2]);
    void GetSpriteGroup(uint8_t out[2]) const;
    // Stores the input kind and puts the screen position at the world position.
    void SetInputKind(uint8_t kind);
    void SetInputKindOnly(uint8_t kind) { m_desc.inputKind = kind; }
    int GetStateRow() const { return m_desc.row; }
    int GetPreviousRow() const { return m_previousRow; }
    int GetSlotIndex() const { return m_desc.slot; }
    // A held actor is busy whatever its row did.
    bool IsRowFinished() const { return !m_hold && m_desc.rowFinished; }
    void SetHold(uint8_t hold) { m_hold = hold; }
    void SetSpeed(uint8_t speed) { SetRunnerSpeed(speed); }
    // Moves p up and left by half the sprite's size.
    void CentreOnSprite(POINT* p, int sprite);

  protected:
    // The root interface, reached through the first base.
    CEngineObject& Root() { return static_cast<CFrameControl&>(*this); }
    const CEngineObject& Root() const { return static_cast<const CFrameControl&>(*this); }
    // Component 2's table, or null.
    PATTERNTABLE* SharedPatternTable() const;
    CChildObject* ChildAt(int slot) const;

    CChildObject* m_childObjects[kPatternChildSlots]{};
    ACTORDESC m_desc{};
    int32_t m_previousRow = 0;
    uint8_t m_hold = 0;
    std::unique_ptr<int32_t[]> m_ownScreenPos;  // the screen position when the game gave none
};

// The actor the registry makes.
class CActor : public CActorBase {
  public:
    CActor(_ENGINE* engine, CEngineContainer* container, const ACTORDESC* source);
    ~CActor() override;
};
