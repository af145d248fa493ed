#include "Actor.h"

#include <new>

#include "ChildObject.h"
#include "EngineContainer.h"
#include "InputHub.h"

namespace {

bool IsChildSlot(const int slot) {
    return slot >= 0 && slot < kPatternChildSlots;
}

int16_t Int16At(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The direction of a set of input bits. Each test that holds overwrites the one before, so
// down wins over up and right over left, and a diagonal over both of its sides.
int DirectionOf(const uint32_t bits) {
    struct Rule {
        uint32_t bits;
        int direction;
    };
    // clang-format off
    static constexpr Rule kRules[] = {
        {kDirectionUp, 0}, {kDirectionDown, 1}, {kDirectionLeft, 2}, {kDirectionRight, 3},
        {kDirectionUp | kDirectionLeft, 4}, {kDirectionUp | kDirectionRight, 5},
        {kDirectionDown | kDirectionLeft, 6}, {kDirectionDown | kDirectionRight, 7},
    };
    // clang-format on
    int direction = -1;
    for (const Rule& rule : kRules)
        if ((bits & rule.bits) == rule.bits) direction = rule.direction;
    return direction;
}

}  // namespace

CActorBase::CActorBase() {
    InitActor(nullptr, nullptr);
}

// The children go with the actor. The pattern table may already be gone (the container
// releases it before the actors), so nothing here reads it.
CActorBase::~CActorBase() {
    for (int slot = 0; slot < kPatternChildSlots; ++slot) DropChild(slot);
}

void CActorBase::SetEngine(_ENGINE* engine, CEngineContainer* container) {
    CFrameControl::SetEngine(engine, container);
    CMotionPattern::SetEngine(engine, container);
}

PATTERNTABLE* CActorBase::SharedPatternTable() const {
    const CEngineContainer* const container = Root().GetContainer();
    CMotionPattern* const patterns = container ? container->GetMotionPatterns() : nullptr;
    return patterns ? patterns->GetPatternTable() : nullptr;
}

void CActorBase::InitActor(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    SetTarget(&m_desc);
    m_desc.draw = 1;
    m_desc.runPattern = 1;
    const uint8_t group[2] = {m_desc.groupKind, m_desc.groupNumber};
    SetSpriteGroup(group);
    for (int slot = 0; slot < kPatternChildSlots; ++slot) DropChild(slot);
    // A copied description may count children this actor does not have.
    m_desc.childCount = 0;
    m_previousRow = 0;
    m_hold = 0;
    SetInputKind(m_desc.inputKind);
}

void CActorBase::Update() {
    ReadInput();
    Run(m_desc.row);
}

int CActorBase::ReadInput() {
    const CEngineContainer* const container = Root().GetContainer();
    const CInputHub* const hub = container ? container->GetInputHub() : nullptr;
    const int direction = DirectionOf(hub ? hub->GetInputBits(m_desc.inputKind) : 0);
    int chosen = direction;
    if (direction >= 0 && EndWaitState()) SetStateRow(direction);
    const _ENGINE* const engine = Root().GetEngine();
    if ((engine && engine->directionalRows) || m_desc.rowFinished) {
        if (direction >= 0) {
            m_desc.lastDirection = static_cast<uint8_t>(direction);
            m_desc.standing = 0;
            chosen = direction + kWalkingRows;
        } else {
            m_desc.standing = 1;
            chosen = m_desc.lastDirection;
        }
        SetStateRow(chosen);
    }
    return chosen;
}

void CActorBase::SetStateRow(const int row) {
    m_previousRow = m_desc.row;
    m_desc.row = row;
    if (row != m_previousRow) Reset();
}

void CActorBase::Reset() {
    for (int slot = 0; slot < kPatternChildSlots; ++slot) DropChild(slot);
    SetPatternTable(SharedPatternTable());
    StartPatternRow(m_desc.row);
    ResetRunner();
    m_desc.effect = 0;
    m_desc.level = 0;
    m_desc.rowFinished = 0;
    m_desc.noChildren = 0;
}

// The loop ends at the latest when the row ends: an event command never chains and the end
// step posts nothing, so every pass that goes on has consumed one event of the row.
bool CActorBase::Run(const int row) {
    // Component 2's table as it is now: the game data may have been loaded again.
    SetPatternTable(SharedPatternTable());
    for (;;) {
        if (m_desc.runPattern) m_desc.rowFinished = RunPatternRow(row) ? 0 : 1;
        if (m_desc.inputKind == 0) SetScreenPos(m_desc.x, m_desc.y);
        if (HandleEvent(&m_desc.event, row)) break;
    }
    if (m_desc.draw) Draw();
    m_desc.noChildren = StepChildren() ? 0 : 1;
    return !(m_desc.rowFinished && m_desc.noChildren && !m_hold);
}

bool CActorBase::HandleEvent(PATTERNEVENT* event, const int row) {
    if (!event || !event->pending) return true;
    bool result = true;
    const uint8_t* const a = event->args;
    if (event->kind == kEventCommand) {
        switch (event->op) {
            case kEventMakeChild: {
                const uint8_t group[2] = {a[0], a[1]};
                CreateChild(group, row, a[2]);
                result = false;
                break;
            }
            case kEventPlaceChild:
                if (CChildObject* const child = ChildAt(a[4]))
                    child->SetOffset(Int16At(a), Int16At(a + 2));
                break;
            case kEventAttach:
                SetChildDetached(a[0], 0);
                result = false;
                break;
            case kEventDetach:
                SetChildDetached(a[0], 1);
                result = false;
                break;
            default:
                break;
        }
    }
    event->pending = 0;
    return result;
}

void CActorBase::Draw() {
    const int32_t* const screen = m_desc.screenPos;
    if (!screen) return;
    DrawSprite(screen[0], screen[1], int{m_desc.spriteBase} + m_desc.frame, m_desc.effect);
}

// A sprite index that names no sprite of the table draws nothing (the blits find no record).
void CActorBase::DrawSprite(const int x, const int y, const int sprite, const uint8_t effect) {
    if (effect == 0) {
        Root().Blt(x, y, sprite, 0);
        return;
    }
    const int pair[2] = {0, sprite};
    Root().EffectBlt(x, y, pair, m_desc.level, static_cast<uint8_t>(effect - 1));
}

CChildObject* CActorBase::ChildAt(const int slot) const {
    return IsChildSlot(slot) ? m_childObjects[slot] : nullptr;
}

const CChildObject* CActorBase::GetChild(const int slot) const {
    return ChildAt(slot);
}

// The child's descriptor comes from the row's child slot of component 2's table: without a
// table, or for a row the table does not hold, no child is made.
void CActorBase::CreateChild(const uint8_t group[2], const int row, const int slot) {
    if (!group || !IsChildSlot(slot) || m_childObjects[slot]) return;
    CEngineContainer* const container = Root().GetContainer();
    CMotionPattern* const patterns = container ? container->GetMotionPatterns() : nullptr;
    const int32_t* const descriptor = patterns ? patterns->GetPatternChild(row, slot) : nullptr;
    if (!descriptor) return;
    CChildObject* const child = new (std::nothrow)
        CChildObject(Root().GetEngine(), container, descriptor, &m_desc.x, group, m_desc.slot);
    if (!child) return;
    m_childObjects[slot] = child;
    ++m_desc.childCount;
}

void CActorBase::DropChild(const int slot) {
    CChildObject* const child = ChildAt(slot);
    if (!child) return;
    m_childObjects[slot] = nullptr;
    delete child;
    if (m_desc.childCount > 0) --m_desc.childCount;
}

bool CActorBase::StepChildren() {
    for (int slot = 0; slot < kPatternChildSlots; ++slot)
        if (!StepChild(slot)) DropChild(slot);
    return m_desc.childCount >= 1;
}

bool CActorBase::StepChild(const int slot) {
    CChildObject* const child = ChildAt(slot);
    return child ? child->Step() : true;
}

void CActorBase::SetChildDetached(const int slot, const uint8_t detached) {
    if (CChildObject* const child = ChildAt(slot)) child->SetDetached(detached);
}

POINT* CActorBase::GetChildPosition(POINT* out, const int slot) const {
    if (!out) return out;
    const CChildObject* const child = ChildAt(slot);
    *out = POINT{0, 0};
    if (child) child->GetPosition(out);
    return out;
}

void CActorBase::SetChildPosition(const int x, const int y, const int slot) {
    if (CChildObject* const child = ChildAt(slot)) child->SetPosition(x, y);
}

void CActorBase::FocusCamera() {
    Root().SetFollowActor(m_desc.slot);
}

void CActorBase::SetPosition(const int x, const int y) {
    m_desc.x = x;
    m_desc.y = y;
}

POINT* CActorBase::GetPosition(POINT* out) const {
    if (out) *out = POINT{m_desc.x, m_desc.y};
    return out;
}

// A description without a screen position gets the actor's own, made once.
void CActorBase::SetScreenPos(const int x, const int y) {
    if (!m_desc.screenPos) {
        if (!m_ownScreenPos) m_ownScreenPos.reset(new (std::nothrow) int32_t[2]());
        m_desc.screenPos = m_ownScreenPos.get();
    }
    if (!m_desc.screenPos) return;
    m_desc.screenPos[0] = x;
    m_desc.screenPos[1] = y;
}

void CActorBase::SetDrawAndRun(const uint8_t draw, const uint8_t run) {
    m_desc.draw = draw;
    m_desc.runPattern = run;
}

void CActorBase::SetSpriteGroup(const uint8_t group[2]) {
    if (!group) return;
    m_desc.groupKind = group[0];
    m_desc.groupNumber = group[1];
    m_desc.spriteBase = Root().GetSpriteBase(group);
}

void CActorBase::GetSpriteGroup(uint8_t out[2]) const {
    if (!out) return;
    out[0] = m_desc.groupKind;
    out[1] = m_desc.groupNumber;
}

void CActorBase::SetInputKind(const uint8_t kind) {
    m_desc.inputKind = kind;
    SetScreenPos(m_desc.x, m_desc.y);
}

void CActorBase::CentreOnSprite(POINT* p, const int sprite) {
    if (!p) return;
    const POINT size = Root().GetSpriteSize(sprite);
    p->x -= size.x >> 1;
    p->y -= size.y >> 1;
}

CActor::CActor(_ENGINE* engine, CEngineContainer* container, const ACTORDESC* source) {
    SetEngine(engine, container);
    SetPatternTable(SharedPatternTable());
    if (source) m_desc = *source;
    InitActor(engine, container);
}

CActor::~CActor() = default;
