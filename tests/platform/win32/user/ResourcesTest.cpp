// Resources registered as C++ data: strings, icons, cursors, menus, dialog templates, bitmaps,
// toolbars and version records.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "win32/user/Menus.h"
#include "win32/user/Resources.h"

namespace {

// The address of a static char serves as the module handle: it is the same on each call and
// differs from the address of any other object, so resources registered under it stay apart from
// those of other modules.
HINSTANCE TestModule() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// Registration runs while the program's globals are initialised, before a test starts. The edge
// cases are deliberate data for the tests below: string 3 is empty, icon 20 has two sizes, the
// second row of bitmap 40 is shorter than its width, and bitmap 41 has no width. Ids are per kind
// of resource, so bitmap and toolbar can both be 40.
const bool registered = DvRegisterResources(
    TestModule(), DvResourceSet{
                      .strings = {{1, "Title"}, {2, "드라빅"}, {3, ""}},
                      .menus = {{10,
                                 {{"&File", {{"&Open", 11}, {"", 0, MF_SEPARATOR}, {"E&xit", 12}}},
                                  {"&Help", {{"&About", 13, MF_GRAYED}}}}}},
                      .icons = {{20, {{2, 1, {"f."}}, {16, 16, {}}}}},
                      .dialogs = {{30,
                                   "Box",
                                   DS_MODALFRAME,
                                   1,
                                   2,
                                   40,
                                   16,
                                   "System",
                                   8,
                                   {{"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON, 4, 4, 20, 8, 0}}}},
                      .bitmaps = {{40, 3, 2, {"09f", "c"}}, {41, 0, 5, {}}},
                      .toolbars = {{40, 16, 15, {100, 0, 101}}},
                      .versions = {{VS_VERSION_INFO,
                                    {1, 2, 3, 4},
                                    {1, 0, 0, 1},
                                    VOS__WINDOWS32,
                                    VFT_APP,
                                    0x0412,
                                    1200,
                                    {{"ProductName", "Dravik"}}}},
                  });

TEST(Resources, LoadStringCopiesTruncatesAndTerminates) {
    ASSERT_TRUE(registered);
    struct Case {
        UINT id;
        int max;
        int length;
        const char* text;
    };
    // "드라빅" is three 3-byte UTF-8 characters; truncation never splits one.
    const Case cases[] = {
        {1, 100, 5, "Title"}, {1, 3, 2, "Ti"}, {2, 100, 9, "드라빅"}, {2, 9, 6, "드라"},
        {2, 5, 3, "드"},      {2, 3, 0, ""},   {3, 10, 0, ""},        {99, 10, 0, ""},
    };
    // The limit counts the terminating zero. For "Title" a limit of 3 leaves room for "Ti". For
    // the nine-byte string a limit of 9 leaves 8 bytes, which hold two whole characters or 6
    // bytes, and a limit of 3 leaves 2 bytes, which hold none.
    for (const Case& c : cases) {
        char buffer[100];
        // Filling the buffer with 'x' makes a missing terminator show up as a wrong string instead
        // of passing by luck.
        std::memset(buffer, 'x', sizeof buffer);
        // An empty string (3) and an unknown id (99) give the same result, length 0 and a
        // terminated empty buffer, so a caller cannot tell them apart.
        EXPECT_EQ(LoadStringA(TestModule(), c.id, buffer, c.max), c.length) << c.id << "/" << c.max;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.max;
    }
    char buffer[4] = "abc";
    // With a limit of 0 there is no room even for the terminator, so the buffer must keep its old
    // content.
    EXPECT_EQ(LoadStringA(TestModule(), 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadStringA(TestModule(), 1, nullptr, 10), 0);
    // The address of the local buffer is a module under which nothing was registered, so the id is
    // not found although another module has it.
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(&buffer), 1, buffer, 4), 0);
}

TEST(Resources, IconsAndCursorsByIdNameAndStock) {
    HICON icon = LoadIconA(TestModule(), MAKEINTRESOURCEA(20));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(TestModule(), "#20"), icon);  // loaded once, shared
    EXPECT_EQ(LoadIconA(TestModule(), MAKEINTRESOURCEA(21)), nullptr);
    // Everything after the '#' must be a number: this is refused rather than read as 2.
    EXPECT_EQ(LoadIconA(TestModule(), "#2x"), nullptr);
    EXPECT_EQ(LoadIconA(TestModule(), "named"), nullptr);

    const dvplatform::IconObject* object = dvplatform::FindIconObject(icon);
    ASSERT_NE(object, nullptr);
    // The size asked for chooses among the registered pictures: 2 gives the 2 x 1 picture, and 32,
    // larger than both, gives the 16 x 16 one.
    const dvplatform::IconPicture* small = dvplatform::IconPictureForSize(*object, 2);
    ASSERT_NE(small, nullptr);
    // This is an ASSERT because the two pixel reads below depend on the picture being two pixels
    // wide.
    ASSERT_EQ(small->width, 2);
    EXPECT_EQ(small->argb[0], 0xFFFFFFFFu);  // 'f' white
    EXPECT_EQ(small->argb[1], 0u);           // '.' transparent
    EXPECT_EQ(dvplatform::IconPictureForSize(*object, 32)->width, 16);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Icons and cursors are found through the same lookup, and this flag tells them apart.
    EXPECT_TRUE(dvplatform::FindIconObject(arrow)->cursor);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    // A null module means the stock cursors, and 5 is not the id of one.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
    EXPECT_EQ(dvplatform::FindIconObject(reinterpret_cast<HICON>(&arrow)), nullptr);
}

TEST(Resources, LoadMenuBuildsItsOwnTreeUntilDestroyed) {
    HMENU menu = LoadMenuA(TestModule(), MAKEINTRESOURCEA(10));
    // Unlike icons, menus are not shared: each load gives a new handle that has to be destroyed on
    // its own, as done at the end.
    HMENU other = LoadMenuA(TestModule(), "#10");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(other, menu);
    const dvplatform::MenuObject* object = dvplatform::FindMenuObject(menu);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->items.size(), 2u);
    EXPECT_EQ(object->items[0].text, "&File");
    EXPECT_TRUE(object->items[0].flags & MF_POPUP);
    ASSERT_NE(object->items[0].popup, nullptr);
    EXPECT_EQ(object->items[0].popup->items.size(), 3u);
    // The search goes down into popups: command 12 is not in the menu bar itself but in the
    // "&File" popup.
    const dvplatform::MenuObject::Item* exit = dvplatform::FindMenuCommand(*object, 12);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text, "E&xit");
    EXPECT_EQ(dvplatform::FindMenuCommand(*object, 0),
              nullptr);  // a separator is no command
    // A grayed item is still found, so whoever looks up a command has to check the flag.
    EXPECT_TRUE(dvplatform::FindMenuCommand(*object, 13)->flags & MF_GRAYED);

    // The pointers obtained above refer to this tree and are not used again after this call. From
    // here on the handle is unknown, and destroying it twice reports failure.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(dvplatform::FindMenuObject(menu), nullptr);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_TRUE(DestroyMenu(other));
    EXPECT_EQ(LoadMenuA(TestModule(), MAKEINTRESOURCEA(11)), nullptr);
}

TEST(Resources, DialogTemplatesAndLaterRegistrationsWin) {
    const DvDialogResource* dialog = DvFindDialogResource(TestModule(), MAKEINTRESOURCEA(30));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Box");
    ASSERT_EQ(dialog->controls.size(), 1u);
    EXPECT_EQ(DvFindDialogResource(TestModule(), MAKEINTRESOURCEA(31)), nullptr);

    // This is a different object from the one in TestModule, so the strings registered here cannot
    // disturb the other tests.
    static char module;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&module);
    DvRegisterResources(instance, {.strings = {{7, "old"}}});
    DvRegisterResources(instance, {.strings = {{7, "new"}}});
    char buffer[8];
    EXPECT_EQ(LoadStringA(instance, 7, buffer, 8), 3);
    EXPECT_STREQ(buffer, "new");
}

// A bitmap becomes a DIB section of its pixels (a character that names no colour is black);
// a bitmap without pixels is refused.
TEST(Resources, LoadBitmapMakesItsPixels) {
    HBITMAP bitmap = LoadBitmapA(TestModule(), MAKEINTRESOURCEA(40));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The old bitmap is kept so that it can be put back: a bitmap should not be deleted while it
    // is selected into a device context.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // The row "09f" gives black, red and white. The row "c" gives blue at x 0, and the place at x
    // 1, for which it has no character, is black.
    for (const Pixel& p :
         {Pixel{0, 0, RGB(0, 0, 0)}, Pixel{1, 0, RGB(255, 0, 0)}, Pixel{2, 0, RGB(255, 255, 255)},
          Pixel{0, 1, RGB(0, 0, 255)}, Pixel{1, 1, RGB(0, 0, 0)}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << p.x << "," << p.y;
    EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID) << "3 x 2 pixels";
    SelectObject(dc, previous);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Bitmap 41 is registered but has width 0, while 42 is not registered at all. The error code
    // checked below belongs to the second call.
    EXPECT_EQ(LoadBitmapA(TestModule(), MAKEINTRESOURCEA(41)), nullptr);
    EXPECT_EQ(LoadBitmapA(TestModule(), MAKEINTRESOURCEA(42)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
}

TEST(Resources, ToolbarsAndVersionRecordsAreFoundById) {
    const DvToolBarResource* toolbar = DvFindToolBarResource(TestModule(), MAKEINTRESOURCEA(40));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->items, (std::vector<UINT>{100, 0, 101}));
    // There is a bitmap 41 but no toolbar 41, so the lookup must not mix the kinds.
    EXPECT_EQ(DvFindToolBarResource(TestModule(), MAKEINTRESOURCEA(41)), nullptr);
    const DvVersionResource* version =
        DvFindVersionResource(TestModule(), MAKEINTRESOURCEA(VS_VERSION_INFO));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->fileVersion[3], 4);
    EXPECT_EQ(version->strings.at(0).second, "Dravik");
}

}  // namespace
