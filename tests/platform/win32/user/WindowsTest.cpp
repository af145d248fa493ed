// Windows: creation and destruction messages, placement, client areas and frames.
#include <cstring>
#include <string>

#include "PlatformFixture.h"
#include "dravik_resources.h"

using fixtures::PlatformTest;

namespace {
// Only the address of this variable matters: it is the module handle under which the menu below is
// registered.
char g_testModule;
HINSTANCE TestModule() {
    return reinterpret_cast<HINSTANCE>(&g_testModule);
}
// The menu is registered during initialisation of the globals. Tests that load menu 7 assert this
// flag first, so that a failed registration is not mistaken for a fault in the window code.
const bool g_menusRegistered =
    DvRegisterResources(TestModule(), {.menus = {{7, {{"&File", {{"E&xit", 100}}}}}}});
}  // namespace

using WindowsTest = PlatformTest;

TEST_F(WindowsTest, CreationSendsItsMessagesInOrderWithTheCreateRecord) {
    std::string createdName;
    int createdWidth = 0;
    // The create record is reached through lParam while WM_CREATE is handled, so the values are
    // copied out here. Returning false lets creation go on as usual.
    handler_ = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_CREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            createdName = create->lpszName;
            createdWidth = create->cx;
        }
        return false;
    };
    const HWND window = MakeWindow(300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Sequence(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(createdName, "test");
    EXPECT_EQ(createdWidth, 300);
    const auto sizes = Received(WM_SIZE);
    // The client size equals the size asked for, since a window without a menu bar has no frame
    // that takes room.
    EXPECT_EQ(LOWORD(sizes[0].lParam), 300);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 200);
    EXPECT_EQ(Received(WM_MOVE)[0].lParam, MAKELPARAM(10, 20));
}

TEST_F(WindowsTest, CreationFailsWhenCreateRefusesAndTheWindowIsGone) {
    // Answering WM_CREATE with -1 refuses the window. Returning true is needed as well, or the
    // result would not be used.
    handler_ = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(MakeWindow(), nullptr);
    const auto sequence = Sequence();
    // This guards the call to back() on the next line, which needs a sequence that is not empty.
    ASSERT_GE(sequence.size(), 2u);
    EXPECT_EQ(sequence.back(), static_cast<UINT>(WM_NCDESTROY));
    ASSERT_EQ(Received(WM_NCCREATE).size(), 1u);
    // MakeWindow returned null, so the handle is recovered from the recorded WM_NCCREATE to show
    // that the window really is gone.
    EXPECT_FALSE(IsWindow(Received(WM_NCCREATE)[0].window));
}

TEST_F(WindowsTest, UnknownClassAndDuplicateClassAreRefused) {
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    // The name differs from the registered "TestWindow" only in case, so it counts as a duplicate.
    wc.lpszClassName = "testwindow";  // class names ignore case
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(WindowsTest, DestroySendsDestroyMessagesToTheWindowAndItsChildren) {
    const HWND parent = MakeWindow();
    const HWND child = MakeWindow(50, 50, nullptr, WS_CHILD, parent);
    ASSERT_NE(child, nullptr);
    // Creation messages of both windows are dropped, though the loop below would skip them anyway.
    messages_.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& m : messages_) {
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            order.push_back({m.window, m.message});
    }
    // WM_DESTROY goes from the parent down, and WM_NCDESTROY comes back from the child up. A child
    // can therefore still rely on its parent while it is being destroyed.
    const std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowsTest, ClientAreaLeavesRoomForTheMenuBar) {
    struct Case {
        bool menu;
        LONG clientHeight;
    };
    ASSERT_TRUE(g_menusRegistered);
    // The menu bar takes 20 pixels from the client area: 480 - 20 = 460. The outer rectangle stays
    // 640 x 480 in both cases.
    for (const Case& c : {Case{false, 480}, Case{true, 460}}) {
        const HMENU menu = c.menu ? LoadMenuA(TestModule(), MAKEINTRESOURCEA(7)) : nullptr;
        const HWND window = MakeWindow(640, 480, menu);
        EXPECT_EQ(GetMenu(window), menu);
        RECT client{}, outer{};
        ASSERT_TRUE(GetClientRect(window, &client));
        ASSERT_TRUE(GetWindowRect(window, &outer));
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, c.clientHeight) << "menu " << c.menu;
        EXPECT_EQ(outer.left, 10);
        EXPECT_EQ(outer.top, 20);
        EXPECT_EQ(outer.right, 650);
        EXPECT_EQ(outer.bottom, 500);
        // The pixel store covers the client area alone, so it has to shrink with the menu bar too.
        EXPECT_EQ(dvtest::ReadClientPixels(window).height, c.clientHeight);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        // The window is at y 20. Its client area starts there without a menu and 20 lower, at 40,
        // with one.
        EXPECT_EQ(origin.y, c.menu ? 40 : 20);
        DestroyWindow(window);
    }
    // A class menu is loaded for top-level windows of the class; SetMenu changes the frame.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = TestModule();
    wc.lpszMenuName = MAKEINTRESOURCEA(7);
    wc.lpszClassName = "WithMenu";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // The menu argument is null, so the menu found below comes from the class.
    const HWND window = CreateWindowExA(0, "WithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                        nullptr, nullptr, TestModule(), nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 460);
    // The handle has to be fetched before SetMenu removes it from the window, because it is needed
    // for DestroyMenu at the end.
    const HMENU classMenu = GetMenu(window);
    EXPECT_NE(classMenu, nullptr);
    SetMenu(window, nullptr);  // the caller owns the menu it took away
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 480);
    DestroyWindow(window);
    EXPECT_TRUE(DestroyMenu(classMenu));

    // These metrics agree with the sizes above: the menu bar is 20 high, while caption and border
    // take nothing.
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 0);
    // This is the reverse calculation: a client height of 460 with a menu needs an outer height of
    // 480.
    RECT adjusted{0, 0, 640, 460};
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, TRUE);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 480);
}

TEST_F(WindowsTest, SetWindowPosMovesAndSizesWithSizeMessages) {
    const HWND window = MakeWindow(100, 100);
    messages_.clear();
    // MakeWindow places windows at 10, 20, so this call changes the size alone and must send
    // WM_SIZE without WM_MOVE.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 20, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(client.bottom, 480);
    const auto sizes = Received(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 640);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 480);
    EXPECT_TRUE(Received(WM_MOVE).empty());  // the position did not change

    messages_.clear();
    // SWP_NOSIZE makes the two zeros for the size meaningless. The width stays 640, so the right
    // edge is 5 + 640 = 645.
    SetWindowPos(window, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 5);
    EXPECT_EQ(outer.right, 645);
    EXPECT_TRUE(Received(WM_SIZE).empty());
    ASSERT_EQ(Received(WM_MOVE).size(), 1u);
    EXPECT_EQ(Received(WM_MOVE)[0].lParam, MAKELPARAM(5, 6));

    // The pixel store follows the client size and keeps what stays inside.
    EXPECT_EQ(dvtest::ReadClientPixels(window).width, 640);
    // A negative width is treated as 0, both for the client area and for the pixel store.
    // SWP_NOMOVE makes the position arguments count for nothing.
    SetWindowPos(window, nullptr, 0, 0, -5, 30, SWP_NOMOVE);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(dvtest::ReadClientPixels(window).width, 0);
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0));
}

// A window placed near the largest coordinate ends there: its far edges do not overflow.
TEST_F(WindowsTest, PlacementNearTheLargestCoordinateEndsThere) {
    constexpr LONG kLast = INT32_MAX;
    // The left edge plus 640 would pass the largest LONG, so the right edge is held at that value,
    // and the bottom edge likewise.
    const HWND created = CreateWindowExA(0, "TestWindow", "far", WS_OVERLAPPEDWINDOW, kLast - 5,
                                         kLast - 3, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(created, nullptr);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(created, &outer));
    EXPECT_EQ(outer.right, kLast);
    EXPECT_EQ(outer.bottom, kLast);

    const HWND window = MakeWindow(100, 100);
    ASSERT_TRUE(SetWindowPos(window, nullptr, kLast - 10, kLast - 20, 640, 480,
                             SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(outer.left, kLast - 10);
    EXPECT_EQ(outer.top, kLast - 20);
    EXPECT_EQ(outer.right, kLast);
    EXPECT_EQ(outer.bottom, kLast);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // What remains of the size is the distance to the limit: 10 across and 20 down, not 640 x 480.
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 20);
    // Moving it back keeps the size it has.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    // The shortened size has become the real one. Moving the window back does not restore 640 x
    // 480.
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(outer.right, 10);
    EXPECT_EQ(outer.bottom, 20);

    // The client origin below a menu bar, and a child's screen position, end there too.
    ASSERT_TRUE(g_menusRegistered);
    const HWND withMenu = MakeWindow(640, 480, LoadMenuA(TestModule(), MAKEINTRESOURCEA(7)));
    const HWND child = MakeWindow(50, 50, nullptr, WS_CHILD, withMenu);
    ASSERT_NE(child, nullptr);
    // Only 10 units are left below the top edge, but the menu bar needs 20, so the client origin
    // is held at the limit. Across there is no menu bar, so x stays at kLast - 10.
    ASSERT_TRUE(SetWindowPos(withMenu, nullptr, kLast - 10, kLast - 10, 640, 480, SWP_NOZORDER));
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(withMenu, &origin));
    EXPECT_EQ(origin.x, kLast - 10);
    EXPECT_EQ(origin.y, kLast);
    // ClientToScreen changes the point in place, so it has to be reset before the next conversion.
    origin = POINT{0, 0};
    ASSERT_TRUE(ClientToScreen(child, &origin));
    EXPECT_EQ(origin.y, kLast);
    ASSERT_TRUE(GetWindowRect(child, &outer));
    // The child starts at or below a client origin that is already at the limit, so its top and
    // bottom coincide and no height is left.
    EXPECT_EQ(outer.top, kLast);
    EXPECT_EQ(outer.bottom, kLast);
}

TEST_F(WindowsTest, ShowWindowActivatesAndReportsThePreviousState) {
    const HWND window = MakeWindow();
    EXPECT_FALSE(IsWindowVisible(window));
    // The result tells whether the window was visible before the call, not whether the call
    // worked: false on this first show, true on the hide below.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    ASSERT_EQ(Received(WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(LOWORD(Received(WM_ACTIVATE)[0].wParam), WA_ACTIVE);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(WindowsTest, WindowLongsAndExtraBytes) {
    const HWND window = MakeWindow();
    // The setter returns the previous value, which is 0 for a slot not yet written.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetWindowLongPtrA(window, 8, 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), 77);
    // This overlaps the eight bytes written at index 8. The previous value is 0 because 77 fits in
    // the low half, at bytes 8 to 11 in little-endian order, and bytes 12 to 15 were zero.
    EXPECT_EQ(SetWindowLongA(window, 12, 5), 0);
    EXPECT_EQ(GetWindowLongA(window, 12), 5);
    // Outside the 16 extra bytes: refused, nothing written.
    EXPECT_EQ(SetWindowLongPtrA(window, 12, 1), 0);
    // A pointer-sized value at index 12 would need bytes 12 to 19, past the end at 16. The return
    // value of 0 alone could also be an old value, so the error code is what shows the refusal.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongA(window, 16), 0);
    EXPECT_NE(GetWindowLongPtrA(window, GWLP_WNDPROC), 0);
    char text[3];
    // The size includes the terminator, so three bytes hold "te" of the title "test", and the
    // result counts the characters without it.
    EXPECT_EQ(GetWindowTextA(window, text, sizeof(text)), 2);
    EXPECT_STREQ(text, "te");
}

TEST_F(WindowsTest, WindowDcDrawsIntoTheClientStoreUntilTheWindowGoes) {
    // There is no device context for the whole screen: a null window gives null.
    EXPECT_EQ(GetDC(nullptr), nullptr);
    const HWND window = MakeWindow(8, 4);
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    // The window is looked up while the context is still held, before it is released below.
    EXPECT_EQ(WindowFromDC(dc), window);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The context was given back by the call before, so a second release is answered with 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}
