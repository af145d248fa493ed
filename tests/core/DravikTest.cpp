// The exported class: a fresh object, an engine whose creation failed, messages and sound
// operations with DirectSound switched off.
#include <gtest/gtest.h>

#include <Dravik.h>

#include <type_traits>

#include "CoreTestSupport.h"

using fixtures::ClearMessageBoxes;
using fixtures::EngineCore;
using fixtures::HostRecord;
using fixtures::MessageBoxes;
using fixtures::StoppingRecord;
using fixtures::TestWindow;

namespace {

// Both sound refusals are compared with this text in full, so a new wording of the engine's
// message has to be made here as well.
constexpr const char* kSoundOff = "다이렉트 사운드사용여부가 FALSE로 지정되었습니다.";

// A copy would share the owned engine core and image loader and free them twice.
static_assert(!std::is_copy_constructible_v<CDravik>);
static_assert(!std::is_copy_assignable_v<CDravik>);

// Every method of an object without an engine core gives its neutral result.
TEST(Dravik, FreshObjectWithoutEngine) {
    CDravik dravik;
    EXPECT_FALSE(dravik.DV_IsCreateEngine());
    EXPECT_EQ(dravik.DV_EngGethWnd(), nullptr);
    // 0x0100 is WM_KEYDOWN. With no engine to take it, the plain handler answers 1 and the MFC
    // variant true.
    EXPECT_EQ(dravik.DV_GameProc(nullptr, 0x0100, 0, 0), 1);
    EXPECT_TRUE(dravik.DV_GameProcMFC(nullptr, 0x0100, 0, 0, nullptr));
    dravik.DV_SetUpdateFrame(true);
    // The one getter here with something to give: the image data does not depend on an engine
    // core, so it is there before any creation.
    EXPECT_NE(dravik.DV_GetLoadedImageData(), nullptr);
    // 0 means no engine here. An engine at its surface limit answers -1 instead and a successful
    // add 1, so callers can tell the three apart.
    EXPECT_EQ(dravik.DV_CreateSurface(64, 64, 0, 0), 0);
    EXPECT_EQ(dravik.DV_AddBackSurface(64, 64, 0), 0);
    EXPECT_EQ(dravik.DV_SetBackSurfaceSize(64, 64, 0, 0), 0);
    EXPECT_FALSE(dravik.DV_IsBackSurface(0));
    EXPECT_EQ(dravik.DV_GetCurrentBackSurface(), 0);
    EXPECT_EQ(dravik.DV_GetFirstSurfaceNULL(), 0);
    EXPECT_EQ(dravik.DV_GetBackSurfaceSize(0).x, 0);
    EXPECT_EQ(dravik.DV_GetSurfacePitch(0), 0);
    dravik.DV_DeleteSurface(-1);
    dravik.DV_DeleteCurrentSurface();
    dravik.DV_DeleteAllSurface();
    dravik.DV_ClearSurface(0);
    dravik.DV_CopySurface(0, 1);
    // -5 is a marker: the index is passed by pointer, and the check after the call shows that a
    // refused add leaves the caller's variable alone.
    int index = -5;
    uint8_t pixels[8] = {};
    EXPECT_EQ(dravik.DV_AddSprite(2, 2, pixels, &index, true), 0);
    EXPECT_EQ(index, -5);
    dravik.DV_DeleteSprite(0, true);
    dravik.DV_DeleteAllSprite();
    EXPECT_EQ(dravik.DV_GetSpriteBuffer(0), nullptr);
    dravik.DV_SetSpriteBuffer(0, pixels);
    dravik.DV_GetSpriteRectBuffer(pixels, RECT{0, 0, 1, 1}, 0);
    EXPECT_EQ(dravik.DV_GetSpriteSize(0).y, 0);
    EXPECT_EQ(dravik.DV_GetSpritePitch(0), 0);
    EXPECT_EQ(dravik.DV_GetSpriteBufSize(0), 0);
    EXPECT_EQ(dravik.DV_GetSpriteCount(), 0);
    EXPECT_EQ(dravik.DV_GetCurrentSprite(), 0);
    dravik.DV_SetChangeSprite(0, 1);
    dravik.DV_FillSprite(0xffff, 0);
    EXPECT_FALSE(dravik.DV_CopySurfaceToSprite(0, 0));
    dravik.DV_Blt(POINT{0, 0}, 0, 0);
    dravik.DV_Blt_UnCheckColorKey(POINT{0, 0}, 0, 0);
    EXPECT_FALSE(dravik.DV_BltZoomIn(POINT{0, 0}, nullptr, 2.0f, 0, 0));
    EXPECT_FALSE(dravik.DV_BltZoomOut(POINT{0, 0}, 2, 0, 0));
    EXPECT_FALSE(dravik.DV_BltZoomOutSurface(POINT{0, 0}, 2, 0, 1));
    int pair[2] = {0, 0};
    dravik.DV_EffectBlt(POINT{0, 0}, pair, 3, 1);
    dravik.DV_EffectBltZoomIn(POINT{0, 0}, pair, 3, 1.5f, 1);
    // The two overloads are both called, the one that takes a first pointer argument and the one
    // with numbers only.
    dravik.DV_Flip(nullptr, 0, 0, 0);
    dravik.DV_Flip(0, 0, 0);
}

// The creation reports false, yet the object keeps its engine core and so counts as created.
// Callers therefore have to look at the result of DV_CreateEngine itself; DV_IsCreateEngine does
// not tell them whether the set-up succeeded.
TEST(Dravik, FailedCreationStillCountsAsCreatedAndComesDownCleanly) {
    TestWindow window;
    _ENGINE given = StoppingRecord();
    given.hWnd = window.get();
    // Made on the heap so that the delete at the end runs the destructor of the half-made engine
    // inside the test body, while the window still exists.
    auto* dravik = new CDravik();
    // The second argument is null, so the window can only come from the record's hWnd;
    // DV_EngGethWnd below gives that one back.
    EXPECT_FALSE(dravik->DV_CreateEngine(&given, nullptr));
    EXPECT_TRUE(dravik->DV_IsCreateEngine());
    EXPECT_EQ(dravik->DV_EngGethWnd(), window.get());
    // Methods after a creation that stopped half way do not crash.
    EXPECT_EQ(dravik->DV_GetSpriteCount(), 0);
    dravik->DV_Flip(0, 0, 0);
    dravik->DV_SetUpdateFrame(true);
    dravik->DV_GameProc(window.get(), 0x0100, 0, 0);
    delete dravik;
}

// Every method with indexes inside and outside the tables, for an engine that holds only what
// its creation made; nothing is expected but that none of them crashes or reads out of bounds.
void CallEveryMethod(CDravik& dravik, HWND window) {
    // A 2 x 2 sprite takes 8 bytes at 16 bits and 16 at 32 bits, so this buffer is large enough
    // for each call that reads or fills a 2 x 2 picture.
    uint8_t pixels[64] = {};
    int pair[2] = {0, 0};
    dravik.DV_EngGethWnd();
    dravik.DV_SetUpdateFrame(true);
    const UINT messages[] = {WM_PAINT, WM_TIMER, WM_KEYDOWN, WM_KEYUP, WM_SIZE, WM_ACTIVATE};
    for (const UINT message : messages) {
        // All the messages get the same parameters: 0x25 is VK_LEFT to the key messages, and to
        // WM_SIZE the second value reads as a client area 32 wide and 24 high.
        dravik.DV_GameProc(window, message, 0x25, MAKELPARAM(32, 24));
        dravik.DV_GameProcMFC(window, message, 0x25, MAKELPARAM(32, 24), nullptr);
    }
    dravik.DV_SetUpdateFrame(false);
    // The values lie below the tables, at their start, around small limits and far beyond them.
    // The last one also tests offset arithmetic: 1 << 30 entries of 4 bytes are 2^32 bytes, which
    // wraps to 0 in 32 bits and would look like a valid offset.
    for (const int index : {-1, 0, 1, 2, 4, 1 << 30}) {
        // The add takes a pointer to a changeable index, so it gets a copy and the loop's own
        // index stays as it is for the calls below.
        int spriteIndex = index;
        // Both halves of the pair get the same index, so the effect blits meet a surface and a
        // sprite out of range at once.
        pair[0] = index;
        pair[1] = index;
        dravik.DV_CreateSurface(8, 8, index, 0);
        dravik.DV_SetBackSurfaceSize(8, 8, index, 0);
        dravik.DV_IsBackSurface(index);
        dravik.DV_GetBackSurfaceSize(index);
        dravik.DV_GetSurfacePitch(index);
        dravik.DV_ClearSurface(index);
        dravik.DV_CopySurface(index, 0);
        dravik.DV_CopySurface(0, index);
        dravik.DV_AddSprite(2, 2, pixels, &spriteIndex, true);
        dravik.DV_GetSpriteBuffer(index);
        dravik.DV_SetSpriteBuffer(index, pixels);
        dravik.DV_GetSpriteRectBuffer(pixels, RECT{0, 0, 2, 2}, index);
        dravik.DV_GetSpriteSize(index);
        dravik.DV_GetSpritePitch(index);
        dravik.DV_GetSpriteBufSize(index);
        dravik.DV_SetChangeSprite(index, 0);
        dravik.DV_FillSprite(0x1234, index);
        dravik.DV_CopySurfaceToSprite(index, 0);
        dravik.DV_CopySurfaceToSprite(0, index);
        dravik.DV_Blt(POINT{1, 1}, index, 0);
        dravik.DV_Blt(POINT{1, 1}, 0, index);
        dravik.DV_Blt_UnCheckColorKey(POINT{1, 1}, index, index);
        dravik.DV_BltZoomIn(POINT{1, 1}, nullptr, 2.0f, index, index);
        dravik.DV_BltZoomOut(POINT{1, 1}, 2, index, index);
        dravik.DV_BltZoomOutSurface(POINT{1, 1}, 2, index, 0);
        dravik.DV_EffectBlt(POINT{1, 1}, pair, 3, 1);
        dravik.DV_EffectBltZoomIn(POINT{1, 1}, pair, 3, 1.5f, 1);
        dravik.DV_Flip(nullptr, 0, 0, index);
        dravik.DV_Flip(0, 0, index);
        // The deletes stand last in the round, so the calls above still meet whatever this round's
        // create and add calls made at the index.
        dravik.DV_DeleteSprite(index, true);
        dravik.DV_DeleteSurface(index);
    }
    // The calls without an index run after the loop. Adding a surface first gives the delete calls
    // below a chance to find one, and the delete-all calls must also cope with tables already
    // emptied by index.
    dravik.DV_AddBackSurface(8, 8, 0);
    dravik.DV_GetCurrentBackSurface();
    dravik.DV_GetFirstSurfaceNULL();
    dravik.DV_GetSpriteCount();
    dravik.DV_GetCurrentSprite();
    dravik.DV_DeleteCurrentSurface();
    dravik.DV_DeleteAllSprite();
    dravik.DV_DeleteAllSurface();
}

// Creation that stopped half way, in software mode (no back surface allowed) and in DirectDraw
// mode (no DirectDraw display yet), and an object without an engine: every method answers
// without crashing.
TEST(Dravik, EveryMethodAnswersAfterACreationThatStoppedHalfWay) {
    for (const uint8_t directDraw : {0, 1}) {
        SCOPED_TRACE(directDraw ? "DirectDraw mode" : "software mode");
        // Declared before the object, so it is destroyed after it: the engine's destructor runs
        // while its window still exists.
        TestWindow window;
        _ENGINE given = StoppingRecord();
        given.hWnd = window.get();
        given.useDirectDraw = directDraw;
        CDravik dravik;
        EXPECT_FALSE(dravik.DV_CreateEngine(&given, nullptr));
        EXPECT_TRUE(dravik.DV_IsCreateEngine());
        CallEveryMethod(dravik, window.get());
    }
    TestWindow window;
    CDravik fresh;
    CallEveryMethod(fresh, window.get());
}

// Creates twice on one object and expects the second window back. Both windows are declared before
// the object and so outlive either engine.
TEST(Dravik, ASecondCreationReplacesTheFirstEngine) {
    TestWindow first, second;
    CDravik dravik;
    _ENGINE given = HostRecord();
    given.hWnd = first.get();
    dravik.DV_CreateEngine(&given, nullptr);
    // The same record is used again with only the window changed, so the handle read at the end
    // can come from the second creation alone.
    given.hWnd = second.get();
    dravik.DV_CreateEngine(&given, nullptr);
    EXPECT_EQ(dravik.DV_EngGethWnd(), second.get());
    // The first engine is gone (the leak checker of the sanitizer build sees it otherwise).
}

TEST(Dravik, LoadsLeaveTheCallersRecordOnFailure) {
    CDravik dravik;
    _IMAGEDATA image{};
    // 77 marks the caller's record: both loaders fail with -1 on a missing file and must not have
    // cleared or changed it.
    image.width = 77;
    EXPECT_EQ(dravik.DV_LoadBmp("no such file.bmp", false, false, 16, &image), -1);
    EXPECT_EQ(dravik.DV_LoadJpg("no such file.jpg", false, false, 16, &image), -1);
    EXPECT_EQ(image.width, 77);
    // A null record has to be accepted on the failing path too, with the same -1.
    EXPECT_EQ(dravik.DV_LoadBmp("no such file.bmp", false, false, 16, nullptr), -1);
}

TEST(ShowError, ShowsABoxOwnedByTheEngineWindowAndReturnsTheResult) {
    TestWindow window;
    _ENGINE record{};
    record.hWnd = window.get();
    CEngineObject owned;
    // Only the record is given, with a null container: the message box needs nothing but the
    // window handle in it. The second object gets no record at all, so its box has no owner.
    owned.SetEngine(&record, nullptr);
    CEngineObject loose;
    ClearMessageBoxes();
    // The first argument comes back unchanged. Two different values, -1 here and 7 below, rule out
    // a fixed result.
    EXPECT_EQ(owned.ShowError(-1, "텍스트", "Caption"), -1);
    EXPECT_EQ(loose.ShowError(7, "no owner", "Loose"), 7);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, window.get());
    EXPECT_EQ(boxes[0].text, "텍스트");
    EXPECT_EQ(boxes[0].caption, "Caption");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_EQ(boxes[1].text, "no owner");
}

TEST(SoundOperations, WithDirectSoundOffThePlayOperationsRefuseWithAMessage) {
    TestWindow window;
    _ENGINE given = HostRecord();
    given.hWnd = window.get();
    given.useDirectSound = 0;
    EngineCore engine(&given);
    CEngineObject& core = engine.core;
    // Drops any box the creation may have shown, so the counts below start from zero.
    ClearMessageBoxes();
    // The refused call returns 1, so here the message box is what shows the refusal.
    EXPECT_EQ(core.PlayMusic("music.wav", 1, 1), 1);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window.get());
    EXPECT_EQ(boxes[0].text, kSoundOff);
    EXPECT_EQ(boxes[0].caption, "DirectSound");

    // The log is not cleared between the two calls, so this refusal is the second entry and the
    // size grows to 2.
    EXPECT_EQ(core.PlayEffect("hit.wav", 1, 0), 1);
    boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kSoundOff);
    EXPECT_EQ(boxes[1].caption, "DirectSound");
}

}  // namespace
