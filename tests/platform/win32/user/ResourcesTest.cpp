// Resources registered as C++ data: strings, icons, cursors, menus and dialog templates.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "win32/user/Menus.h"
#include "win32/user/Resources.h"

namespace {

HINSTANCE TestModule() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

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
    for (const Case& c : cases) {
        char buffer[100];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringA(TestModule(), c.id, buffer, c.max), c.length) << c.id << "/" << c.max;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.max;
    }
    char buffer[4] = "abc";
    EXPECT_EQ(LoadStringA(TestModule(), 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadStringA(TestModule(), 1, nullptr, 10), 0);
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(&buffer), 1, buffer, 4), 0);
}

TEST(Resources, IconsAndCursorsByIdNameAndStock) {
    HICON icon = LoadIconA(TestModule(), MAKEINTRESOURCEA(20));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(TestModule(), "#20"), icon);  // loaded once, shared
    EXPECT_EQ(LoadIconA(TestModule(), MAKEINTRESOURCEA(21)), nullptr);
    EXPECT_EQ(LoadIconA(TestModule(), "#2x"), nullptr);
    EXPECT_EQ(LoadIconA(TestModule(), "named"), nullptr);

    const dvplatform::IconObject* object = dvplatform::FindIconObject(icon);
    ASSERT_NE(object, nullptr);
    const dvplatform::IconPicture* small = dvplatform::IconPictureForSize(*object, 2);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->width, 2);
    EXPECT_EQ(small->argb[0], 0xFFFFFFFFu);  // 'f' white
    EXPECT_EQ(small->argb[1], 0u);           // '.' transparent
    EXPECT_EQ(dvplatform::IconPictureForSize(*object, 32)->width, 16);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(dvplatform::FindIconObject(arrow)->cursor);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
    EXPECT_EQ(dvplatform::FindIconObject(reinterpret_cast<HICON>(&arrow)), nullptr);
}

TEST(Resources, LoadMenuBuildsItsOwnTreeUntilDestroyed) {
    HMENU menu = LoadMenuA(TestModule(), MAKEINTRESOURCEA(10));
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
    const dvplatform::MenuObject::Item* exit = dvplatform::FindMenuCommand(*object, 12);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text, "E&xit");
    EXPECT_EQ(dvplatform::FindMenuCommand(*object, 0),
              nullptr);  // a separator is no command
    EXPECT_TRUE(dvplatform::FindMenuCommand(*object, 13)->flags & MF_GRAYED);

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

    static char module;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&module);
    DvRegisterResources(instance, {.strings = {{7, "old"}}});
    DvRegisterResources(instance, {.strings = {{7, "new"}}});
    char buffer[8];
    EXPECT_EQ(LoadStringA(instance, 7, buffer, 8), 3);
    EXPECT_STREQ(buffer, "new");
}

}  // namespace
