// The root's routing: to the owning component by fixed index or through the current map view,
// the neutral result when the owner is missing, and never back to the caller itself.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "CoreTestSupport.h"
#include "FrameControl.h"

using fixtures::EngineCore;
using fixtures::StoppingRecord;

namespace {

// A component that answers a few routed operations with its own tag and records the calls.
class CTagComponent : public CEngineObject {
  public:
    explicit CTagComponent(int tag) : m_tag(tag) {}

    void DeleteSprite(int index, uint8_t counted) override { calls.push_back({index, counted}); }
    int GetSpriteCount() override { return m_tag; }
    int GetCurrentSprite() override { return m_tag + 1; }
    void CopySurface(int destination, int source) override {
        calls.push_back({destination, source});
    }
    bool IsRgb565() override { return true; }
    bool HasPrimarySurface() override { return true; }
    int GetMapCount() override { return m_tag; }
    POINT* GetMapSize(POINT* out, int map) override {
        *out = POINT{m_tag, map};
        return out;
    }
    void DrawMap() override { calls.push_back({m_tag, 0}); }
    int GetIntVar(int index) override { return m_tag * 1000 + index; }
    uint8_t GetPatternSpeed(int row) override { return static_cast<uint8_t>(m_tag + row); }
    char* GetNameTable() override { return m_name; }

    struct Call {
        int a, b;
    };
    std::vector<Call> calls;

  private:
    int m_tag;
    char m_name[15] = "tag";
};

// An engine without display and sprite table: each test puts in the components it needs.
struct Routing : testing::Test {
    Routing() {
        engine.Put(kSpriteTable, nullptr);
        engine.Put(kDisplay, nullptr);
    }
    _ENGINE given = StoppingRecord();
    EngineCore engine{&given};
};

TEST_F(Routing, MissingOwnersGiveTheNeutralResult) {
    CEngineObject& core = engine.core;
    EXPECT_EQ(core.GetSpriteCount(), 0);
    EXPECT_EQ(core.GetCurrentSprite(), 0);
    EXPECT_EQ(core.GetMapCount(), 0);
    EXPECT_EQ(core.GetMapInfo(0), nullptr);
    POINT size{7, 7};
    EXPECT_EQ(core.GetMapSize(&size, 2), nullptr);
    EXPECT_EQ(size.x, 7);  // untouched
    EXPECT_EQ(core.GetIntVar(3), 0);
    EXPECT_EQ(core.GetNameTable(), nullptr);
    EXPECT_EQ(core.GetPatternRow(1), nullptr);
    EXPECT_FALSE(core.IsRgb565());
    EXPECT_FALSE(core.HasPrimarySurface());
    core.DeleteSprite(1, 1);
    core.CopySurface(0, 1);
    core.DrawMap();
    core.ReleasePatterns();
    core.SetSurfacePos(1, 2, 0);
    // Slots 1 to 10 do nothing in the root.
    EXPECT_EQ(core.GetEncodedSprite(0), nullptr);
    EXPECT_EQ(core.GetBackBufferDC(0), nullptr);
    EXPECT_EQ(core.GetPitchPixels(), 0);
}

TEST(RoutingWithoutContainer, EveryRouteIsNeutral) {
    CEngineObject loose;
    EXPECT_EQ(loose.GetComponents(), nullptr);
    EXPECT_EQ(loose.GetMapInfo(0), nullptr);
    EXPECT_EQ(loose.GetSpriteCount(), 0);
    EXPECT_EQ(loose.RouteTarget(0), nullptr);
    EXPECT_EQ(loose.CurrentMapIndex(), -1);
    EXPECT_FALSE(loose.IsRgb565());
    EXPECT_EQ(loose.GameProc(nullptr, 0, 0, 0), 1);
    EXPECT_TRUE(loose.GameProcMFC(nullptr, 0, 0, 0, nullptr));
    loose.SetUpdateFrame(true);
    EXPECT_EQ(loose.GetActor(0), nullptr);
    EXPECT_FALSE(loose.HasActor(0));
}

TEST_F(Routing, ReachesTheOwnerAndReturnsItsResult) {
    auto* sprites = new CTagComponent(40);
    auto* display = new CTagComponent(10);
    auto* patterns = new CTagComponent(20);
    auto* data = new CTagComponent(16);
    auto* names = new CTagComponent(17);
    engine.Put(kSpriteTable, sprites);
    engine.Put(kDisplay, display);
    engine.Put(kMotionPatterns, patterns);
    engine.Put(kDataTable, data);
    engine.Put(kNameTables, names);
    CEngineObject& core = engine.core;

    EXPECT_EQ(core.GetSpriteCount(), 40);
    EXPECT_EQ(core.GetCurrentSprite(), 41);
    core.DeleteSprite(7, 1);
    ASSERT_EQ(sprites->calls.size(), 1u);
    EXPECT_EQ(sprites->calls[0].a, 7);
    EXPECT_EQ(sprites->calls[0].b, 1);
    core.CopySurface(2, 3);
    ASSERT_EQ(display->calls.size(), 1u);
    EXPECT_EQ(display->calls[0].a, 2);
    EXPECT_EQ(display->calls[0].b, 3);
    EXPECT_EQ(core.GetPatternSpeed(2), 22);
    EXPECT_STREQ(core.GetNameTable(), "tag");
    EXPECT_EQ(core.GetIntVar(5), 17005);
    // Any engine object routes the same way, the container too.
    EXPECT_EQ(engine.entry(kFrameControl)->GetSpriteCount(), 40);
    EXPECT_EQ(core.GetContainer()->GetIntVar(1), 17001);
}

TEST_F(Routing, DirectDrawQueriesAskTheDisplayOnlyInDirectDrawMode) {
    engine.Put(kDisplay, new CTagComponent(1));
    EXPECT_FALSE(engine.core.IsRgb565());
    EXPECT_FALSE(engine.core.HasPrimarySurface());
    engine.record().useDirectDraw = 1;
    EXPECT_TRUE(engine.core.IsRgb565());
    EXPECT_TRUE(engine.core.HasPrimarySurface());
}

// A component that overrides every slot and notes each call in a log shared by all of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class CSlotRecorder : public CEngineObject {
  public:
    struct Call {
        int component, slot;
        bool operator==(const Call&) const = default;
    };
    CSlotRecorder(int index, std::vector<Call>& log) : m_index(index), m_log(log) {}

#define DV_RECORD_SLOT(slot, R, name, params, args, owner) \
    R name params override {                               \
        m_log.push_back({m_index, slot});                  \
        return DvNeutral<R>();                             \
    }
    DV_ENGINE_SLOTS(DV_RECORD_SLOT)
#undef DV_RECORD_SLOT

  private:
    int m_index;
    std::vector<Call>& m_log;
};
#pragma GCC diagnostic pop

// Calls a slot with every argument value-initialised (0, null, false).
template <typename R, typename... A>
void CallWithDefaults(CEngineObject& object, R (CEngineObject::*slot)(A...)) {
    (object.*slot)(A{}...);
}

struct SlotCall {
    int slot;
    const char* name;
    void (*call)(CEngineObject&);
};
#define DV_SLOT_CALL(slot, R, name, params, args, owner) \
    {slot, #name, [](CEngineObject& o) { CallWithDefaults(o, &CEngineObject::name); }},
const SlotCall kSlotCalls[] = {DV_ENGINE_SLOTS(DV_SLOT_CALL)};
#undef DV_SLOT_CALL

// Who receives each slot called on the engine core, written out from the slot table (not from
// the code): a component index, the current map view, the display in DirectDraw mode only, or
// nobody (slots that do nothing, and the root's own work that reaches no stand-in).
constexpr int kNobody = -1, kCurrentMap = -2, kDisplayInDirectDraw = -3;
struct OwnerRange {
    int first, last, owner;
};
// clang-format off
const OwnerRange kOwners[] = {
    {1, 10, kNobody},
    {11, 11, kDisplay},      // the root checks the surface limit, then the display
    {12, 13, kSpriteTable},  // 12: the root hands the display's device state over first
    {14, 17, kFrameControl},
    {18, 36, kCurrentMap},
    {37, 42, kDataTable},
    {43, 56, kMotionPatterns},
    {57, 64, kNameTables},
    {65, 67, kSpriteTable},
    {68, 69, kDisplayInDirectDraw},
    {70, 70, kDisplay},
    {71, 71, kNobody},       // the root fills the sprite table's record
    {72, 72, kDisplay},
    {73, 75, kNobody},       // the root's blits through the sprite table's records
    {76, 76, kDisplay},
};
// clang-format on

int OwnerOf(int slot) {
    for (const OwnerRange& range : kOwners)
        if (slot >= range.first && slot <= range.last) return range.owner;
    return kNobody;
}

// Every one of the 76 slots, called on the engine core, reaches its owner and no other
// component: stand-ins fill every component index a route could name.
TEST(SlotOwners, EverySlotReachesItsOwnerOnly) {
    ASSERT_EQ(std::size(kSlotCalls), 76u);
    for (const uint8_t directDraw : {0, 1}) {
        _ENGINE record{};
        record.maxSurfaces = 5;
        record.currentMap = 3;
        record.useDirectDraw = directDraw;
        CEngineContainer container(&record);
        CEngineObject core;
        core.SetEngine(&record, &container);
        std::vector<CSlotRecorder::Call> log;
        std::vector<std::unique_ptr<CSlotRecorder>> standIns;
        CEngineObject** const components = container.GetComponentTable()->components;
        for (const int index :
             {0, 1, 2, 3, 4, 5, 6, 9, 15, 16, 17, int{kFirstActor}, int{kFrameControl}}) {
            standIns.push_back(std::make_unique<CSlotRecorder>(index, log));
            components[index] = standIns.back().get();
        }
        for (int i = 0; i < 76; ++i) {
            const SlotCall& call = kSlotCalls[i];
            ASSERT_EQ(call.slot, i + 1) << "slot order";
            log.clear();
            call.call(core);
            std::vector<CSlotRecorder::Call> expected;
            switch (const int owner = OwnerOf(call.slot)) {
                case kNobody:
                    break;
                case kCurrentMap:
                    expected = {{kFirstMapView + 3, call.slot}};
                    break;
                case kDisplayInDirectDraw:
                    if (directDraw) expected = {{kDisplay, call.slot}};
                    break;
                default:
                    expected = {{owner, call.slot}};
            }
            if (call.slot == 12) expected = {{kDisplay, 2}, {kSpriteTable, 4}, {kSpriteTable, 12}};
            EXPECT_EQ(log, expected) << "slot " << call.slot << " " << call.name
                                     << (directDraw ? " in DirectDraw mode" : "");
        }
        for (int index = 0; index < kComponentCount; ++index) components[index] = nullptr;
    }
}

void PrintTo(const CSlotRecorder::Call& call, std::ostream* out) {
    *out << "component " << call.component << " slot " << call.slot;
}

TEST_F(Routing, MapOperationsFollowTheCurrentMapByte) {
    engine.Put(kFirstMapView + 0, new CTagComponent(100));
    engine.Put(kFirstMapView + 3, new CTagComponent(103));
    engine.Put(kFirstMapView + 9, new CTagComponent(109));
    CEngineObject& core = engine.core;
    struct Case {
        uint8_t currentMap;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, 100},
        {3, 103},
        {9, 109},
        {1, 0},
        {10, 0},
        {200, 0},
        {0, 100},
    };
    // clang-format on
    for (const Case& c : cases) {
        engine.record().currentMap = c.currentMap;
        EXPECT_EQ(core.GetMapCount(), c.expected) << int{c.currentMap};
        POINT size{0, 0};
        core.GetMapSize(&size, 4);
        EXPECT_EQ(size.x, c.expected) << int{c.currentMap};
    }
}

// A component whose class does not override a slot runs the root's default, which would route
// to the component itself: the route ends at the root instead.
TEST_F(Routing, ARouteNeverComesBackToTheCaller) {
    auto* sprites = new CTagComponent(5);
    engine.Put(kSpriteTable, sprites);
    sprites->SetChangeSprite(1, 2);  // not overridden: ends without recursion
    sprites->AddSprite(1, 1, nullptr, nullptr, 1);
    EXPECT_EQ(sprites->GetSpriteCount(), 5);  // overridden: its own implementation
    auto* data = new CTagComponent(16);
    engine.Put(kDataTable, data);
    EXPECT_EQ(data->GetName(0), nullptr);
    EXPECT_STREQ(data->GetNameTable(), "tag");
    EXPECT_EQ(engine.core.RouteTarget(kSpriteTable), sprites);
    EXPECT_EQ(sprites->RouteTarget(kSpriteTable), nullptr);
}

TEST_F(Routing, RouteTargetRefusesIndexesOutsideTheTable) {
    const int refused[] = {-1, -274, kComponentCount, kComponentCount + 1, 1 << 30};
    for (const int index : refused) EXPECT_EQ(engine.core.RouteTarget(index), nullptr) << index;
    EXPECT_EQ(engine.core.RouteTarget(kFrameControl), engine.entry(kFrameControl));
}

TEST(SetEngine, ANullArgumentLeavesItsField) {
    _ENGINE first{}, second{};
    CEngineObject object;
    const auto owned = std::make_unique<CEngineContainer>(&first);
    CEngineContainer* const container = owned.get();
    object.SetEngine(&first, nullptr);
    EXPECT_EQ(object.GetEngine(), &first);
    EXPECT_EQ(object.GetContainer(), nullptr);
    object.SetEngine(nullptr, container);
    EXPECT_EQ(object.GetEngine(), &first);
    EXPECT_EQ(object.GetContainer(), container);
    object.SetEngine(&second, nullptr);
    EXPECT_EQ(object.GetEngine(), &second);
    EXPECT_EQ(object.GetContainer(), container);
}

// Actor i is component 18 + i; accessors outside 0 to 254 or on an empty slot do nothing.
TEST_F(Routing, ActorAccessors) {
    auto* actor = new CTagComponent(3);
    engine.entry(kFirstActor + 3) = actor;
    CEngineObject& core = engine.core;
    EXPECT_TRUE(core.HasActor(3));
    EXPECT_FALSE(core.HasActor(2));
    EXPECT_FALSE(core.HasActor(255));
    EXPECT_FALSE(core.HasActor(65535));
    EXPECT_EQ(core.GetActor(3), actor);
    // An actor finds itself in its own slot.
    actor->SetEngine(&engine.record(), engine.core.GetContainer());
    EXPECT_EQ(actor->GetActor(3), actor);
    EXPECT_EQ(core.GetActor(-1), nullptr);
    EXPECT_EQ(core.GetActor(255), nullptr);
    EXPECT_EQ(core.GetActorDescriptor(0), nullptr);
    core.SetActorFlags(0, 1, 1);
    core.DetachActor(300);
    EXPECT_TRUE(core.HasActor(3));
    // Detaching empties the slot without destroying the actor.
    core.DetachActor(3);
    EXPECT_FALSE(core.HasActor(3));
    EXPECT_EQ(actor->GetSpriteCount(), 3);
    delete actor;
}

TEST(SpriteBase, GroupKindsAndStrides) {
    _ENGINE record{};
    record.groupOffset1 = 100;
    record.groupOffset2 = 50;
    record.groupStride[0] = 4;
    record.groupStride[1] = 5;
    record.groupStride[2] = 6;
    CEngineObject object;
    object.SetEngine(&record, nullptr);
    struct Case {
        uint8_t kind, number;
        uint16_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, 3, 12},
        {1, 3, 115},
        {2, 3, 168},
        {3, 9, 150},
        {255, 9, 150},
        {0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const uint8_t group[2] = {c.kind, c.number};
        EXPECT_EQ(object.GetSpriteBase(group), c.expected) << int{c.kind} << "," << int{c.number};
    }
    // The sum wraps at 65536.
    record.groupOffset1 = 65500;
    record.groupStride[1] = 255;
    const uint8_t group[2] = {1, 255};
    EXPECT_EQ(object.GetSpriteBase(group), static_cast<uint16_t>(65500 + 255 * 255));

    CEngineObject withoutRecord;
    EXPECT_EQ(withoutRecord.GetSpriteBase(group), 0);
}

}  // namespace
