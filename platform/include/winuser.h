// user32: window classes and windows, the thread's message queue, timers, painting,
// message boxes, resources, menus and dialogs.
#pragma once

#include "windef.h"

extern "C" {

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
// The KEYFIRST and KEYLAST names are bounds for the filterMin and filterMax of PeekMessageA and
// GetMessageA, not messages of their own. WM_KEYFIRST equals WM_KEYDOWN, so the two cannot both be
// case labels in one switch.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
// Equals the highest mouse message above, the wheel. A filter from WM_MOUSEFIRST to here takes
// 0x0200 to 0x020A, so a mouse message added above that range would be missed unless this bound
// moves too.
#define WM_MOUSELAST 0x020A
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
// Numbers from here up to WM_APP are for messages private to a window class, whose meaning depends
// on the window that gets them; those from WM_APP on are for messages an application defines for
// itself.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE states, WM_SIZE kinds, mouse key states.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// Bits that combine in a mouse message's wParam: the left button held with Shift gives 0x0001 |
// 0x0004 = 0x0005. Test them with a mask, not with equality.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual-key codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, so a digit is the code less VK_NUMPAD0: 0x67 - 0x60 = 7.
// Letters and main-row digits have no names here because their codes are the characters 'A' to 'Z'
// and '0' to '9'.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The sided codes are distinct from VK_SHIFT, VK_CONTROL and VK_MENU. Key messages carry the
// unsided code in wParam, so a handler that compares wParam with VK_LSHIFT would not match a Shift
// press.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// This is WS_BORDER | WS_DLGFRAME, not a bit of its own. Test it as (style & WS_CAPTION) ==
// WS_CAPTION, because a window with a plain border also gives a nonzero result.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. The kind
// of window decides the meaning: controls in a dialog read them as group and tab stop, framed
// windows as caption buttons.
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// Comes to 0x00CF0000. WS_VISIBLE is not part of it, so a window created with this style alone
// stays hidden until ShowWindow.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_APPWINDOW 0x00040000u
// The smallest int, -2147483648, so it cannot be confused with an ordinary negative coordinate,
// such as that of a window partly off the screen.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos flags.
#define SWP_NOSIZE 0x0001
// The SWP_NO flags switch parts of the call off, so flags of 0 move, size and restack the window
// at once. To refresh the frame alone, combine SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER and
// SWP_FRAMECHANGED: 0x0027.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// This is plain null, so a null insertAfter asks for the top of the stack; pass SWP_NOZORDER to
// leave the order as it is.
#define HWND_TOP (static_cast<HWND>(nullptr))

// GetSystemMetrics indexes.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// GetWindowLong indexes.
#define GWL_WNDPROC (-4)
// Negative indexes name a window's built-in values; indexes from 0 up are byte offsets into the
// extra bytes its class asked for with cbWndExtra. The GWL and GWLP names of the same value have
// the same number.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_HINSTANCE (-6)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_USERDATA (-21)
// An offset into a dialog's extra bytes, hence not negative. A DLGPROC returns whether it handled
// the message, so the message's own result has to be stored here.
#define DWLP_MSGRESULT 0

// PeekMessage options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Message boxes.
#define MB_OK 0x00000000u
// The button sets are numbers in the low four bits, not flags to be joined, and the icons are
// numbers in the next four. Combine one of each: MB_YESNO | MB_ICONWARNING is 0x34. To read them
// back, mask with 0x0F or 0xF0 and compare, since 0x30 contains the bits of both 0x10 and 0x20.
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONASTERISK 0x00000040u
// The answers are all nonzero, so a bare truth test on a message box's result also accepts
// IDCANCEL and IDNO; compare with the answer wanted.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Stock resources.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
// Tells a number packed by MAKEINTRESOURCEA from a real string pointer: 32512 >> 16 is 0, so it is
// a number. Test this before reading a resource name as text. Null passes too, as number 0.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
// The same number as IDC_ARROW; LoadIconA or LoadCursorA decides which kind of resource it names.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// In a class's hbrBackground a system colour is given as its index plus 1 cast to HBRUSH, so
// COLOR_WINDOW becomes 6; the added 1 keeps index 0 distinct from a null brush.
#define COLOR_WINDOW 5
#define COLOR_BTNFACE 15

// Menu item flags, dialog and control styles, control notifications.
#define MF_STRING 0x00000000u
// MF_BYCOMMAND, MF_ENABLED and MF_UNCHECKED are 0, so no mask can find them. Test for the opposite
// bit instead: an item is unchecked when MF_CHECKED is clear.
#define MF_BYCOMMAND 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_CHECKED 0x00000008u
#define MF_POPUP 0x00000010u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define DS_CENTER 0x0800u
#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u
#define SS_ICON 0x00000003u
#define SS_NOPREFIX 0x00000080u
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
// Arrives in the high word of WM_COMMAND's wParam, where a menu choice has 0 as well. The lParam
// tells the two apart: a control's window for a click, 0 for a menu.
#define BN_CLICKED 0
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

// Accelerator entries: key flags and the command a key gives.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// One key combination and its command. Ctrl+S as a virtual key has fVirt FVIRTKEY | FCONTROL =
// 0x09 and key 'S'; without FVIRTKEY the key is compared as a character, so its case matters.
struct ACCEL {
    BYTE fVirt;  // FVIRTKEY: key is a virtual-key code, else a character; FSHIFT, FCONTROL, FALT
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Unlike a WNDPROC, this returns nonzero for a message it handled and 0 to ask for the default
// handling; it must not call DefWindowProcA itself.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// WNDCLASSA with a size in front and a small icon at the end. Set cbSize to sizeof(WNDCLASSEXA)
// and zero the fields not used before registering, or stray values are taken as handles and sizes.
struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// What lParam points to in WM_NCCREATE and WM_CREATE. The size and position run cy, cx, y, x, the
// reverse of CreateWindowExA's parameters, so fill them by name rather than by order.
struct CREATESTRUCTA {
    // The param given to CreateWindowExA. A window procedure can take its object's pointer from
    // here and keep it under GWLP_USERDATA; until then that slot is 0, which the procedure must
    // allow for.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTA = CREATESTRUCTA*;
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = LPCREATESTRUCTA;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// BeginPaint fills this in, and the same block must go to EndPaint. The drawing in between can be
// limited to rcPaint, which is in client coordinates.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// What lParam points to in WM_GETMINMAXINFO. It arrives holding the defaults, so a window
// procedure changes just the limits it cares about.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Window classes and windows.
DRAVIK_PLATFORM_API ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
DRAVIK_PLATFORM_API ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
DRAVIK_PLATFORM_API BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
DRAVIK_PLATFORM_API HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                                DWORD style, int x, int y, int width, int height,
                                                HWND parent, HMENU menu, HINSTANCE instance,
                                                LPVOID param);
// Supplies 0 for the extended style, so a window that needs a WS_EX style has to call
// CreateWindowExA directly.
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
    CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
#define CreateWindow CreateWindowA
DRAVIK_PLATFORM_API BOOL WINAPI DestroyWindow(HWND wnd);
DRAVIK_PLATFORM_API BOOL WINAPI IsWindow(HWND wnd);
DRAVIK_PLATFORM_API BOOL WINAPI IsWindowVisible(HWND wnd);
// The result says whether the window was visible before, not whether the call worked, so 0 is
// normal on first showing.
DRAVIK_PLATFORM_API BOOL WINAPI ShowWindow(HWND wnd, int command);
DRAVIK_PLATFORM_API BOOL WINAPI UpdateWindow(HWND wnd);
DRAVIK_PLATFORM_API HWND WINAPI GetParent(HWND wnd);
DRAVIK_PLATFORM_API HWND WINAPI GetActiveWindow(void);
DRAVIK_PLATFORM_API HWND WINAPI GetForegroundWindow(void);
DRAVIK_PLATFORM_API HWND WINAPI SetFocus(HWND wnd);
DRAVIK_PLATFORM_API HWND WINAPI GetFocus(void);
DRAVIK_PLATFORM_API BOOL WINAPI SetForegroundWindow(HWND wnd);
DRAVIK_PLATFORM_API BOOL WINAPI SetWindowTextA(HWND wnd, LPCSTR text);
DRAVIK_PLATFORM_API int WINAPI GetWindowTextA(HWND wnd, LPSTR text, int max);
DRAVIK_PLATFORM_API BOOL WINAPI SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx,
                                             int cy, UINT flags);
DRAVIK_PLATFORM_API BOOL WINAPI MoveWindow(HWND wnd, int x, int y, int width, int height,
                                           BOOL repaint);
DRAVIK_PLATFORM_API BOOL WINAPI GetWindowRect(HWND wnd, LPRECT rect);
DRAVIK_PLATFORM_API BOOL WINAPI GetClientRect(HWND wnd, LPRECT rect);
// Turns a wanted client rectangle into the window rectangle around it, in place. The left and top
// may become negative, so take the size as right - left and bottom - top. The menu has its own
// argument because the style does not record one.
DRAVIK_PLATFORM_API BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
DRAVIK_PLATFORM_API BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu,
                                                   DWORD exStyle);
DRAVIK_PLATFORM_API int WINAPI GetSystemMetrics(int index);
DRAVIK_PLATFORM_API LONG WINAPI GetWindowLongA(HWND wnd, int index);
DRAVIK_PLATFORM_API LONG WINAPI SetWindowLongA(HWND wnd, int index, LONG value);
DRAVIK_PLATFORM_API LONG_PTR WINAPI GetWindowLongPtrA(HWND wnd, int index);
// Use the Ptr forms for GWLP_USERDATA and GWLP_WNDPROC: SetWindowLongA takes a 32-bit LONG, which
// would cut a 64-bit pointer in half.
DRAVIK_PLATFORM_API LONG_PTR WINAPI SetWindowLongPtrA(HWND wnd, int index, LONG_PTR value);
DRAVIK_PLATFORM_API BOOL WINAPI ClientToScreen(HWND wnd, LPPOINT point);
DRAVIK_PLATFORM_API BOOL WINAPI ScreenToClient(HWND wnd, LPPOINT point);

// Rectangles.
DRAVIK_PLATFORM_API BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
DRAVIK_PLATFORM_API BOOL WINAPI SetRectEmpty(LPRECT rect);
DRAVIK_PLATFORM_API BOOL WINAPI IsRectEmpty(const RECT* rect);
// Right and bottom edges lie outside a rectangle, so ones that merely touch do not meet:
// (0,0,10,10) and (10,0,20,10) give FALSE and an empty result.
DRAVIK_PLATFORM_API BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b);
DRAVIK_PLATFORM_API BOOL WINAPI UnionRect(LPRECT out, const RECT* a, const RECT* b);
DRAVIK_PLATFORM_API BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
DRAVIK_PLATFORM_API BOOL WINAPI PtInRect(const RECT* rect, POINT point);
DRAVIK_PLATFORM_API BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
DRAVIK_PLATFORM_API BOOL WINAPI CopyRect(LPRECT out, const RECT* from);
DRAVIK_PLATFORM_API BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);

// The message queue.
DRAVIK_PLATFORM_API BOOL WINAPI PeekMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax,
                                             UINT remove);
// Despite the BOOL it has three outcomes: positive for a message, 0 for WM_QUIT and -1 for an
// error. Loop while the result is greater than 0, or an error keeps the loop running.
DRAVIK_PLATFORM_API BOOL WINAPI GetMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax);
// Makes WM_CHAR messages out of key presses, so call it before DispatchMessageA; without it text
// input gets no characters.
DRAVIK_PLATFORM_API BOOL WINAPI TranslateMessage(const MSG* msg);
DRAVIK_PLATFORM_API LRESULT WINAPI DispatchMessageA(const MSG* msg);
DRAVIK_PLATFORM_API BOOL WINAPI PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns the window procedure's result, so the caller waits for it and may be re-entered.
// PostMessageA just queues the message, so pointers to the caller's locals must not be sent that
// way.
DRAVIK_PLATFORM_API LRESULT WINAPI SendMessageA(HWND wnd, UINT message, WPARAM wParam,
                                                LPARAM lParam);
DRAVIK_PLATFORM_API void WINAPI PostQuitMessage(int exitCode);
DRAVIK_PLATFORM_API LRESULT WINAPI DefWindowProcA(HWND wnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
DRAVIK_PLATFORM_API LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND wnd, UINT message,
                                                   WPARAM wParam, LPARAM lParam);
DRAVIK_PLATFORM_API DWORD WINAPI GetMessageTime(void);
// These aliases are plain text replacement: a class method named SendMessage or GetMessage is
// renamed as well, so files that declare it and files that call it must agree on including this
// header.
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define PostMessage PostMessageA
#define SendMessage SendMessageA
#define DefWindowProc DefWindowProcA

// Timers.
DRAVIK_PLATFORM_API UINT_PTR WINAPI SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
DRAVIK_PLATFORM_API BOOL WINAPI KillTimer(HWND wnd, UINT_PTR id);

// Painting and device contexts.
DRAVIK_PLATFORM_API BOOL WINAPI InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);
DRAVIK_PLATFORM_API BOOL WINAPI ValidateRect(HWND wnd, const RECT* rect);
DRAVIK_PLATFORM_API BOOL WINAPI GetUpdateRect(HWND wnd, LPRECT rect, BOOL erase);
// Marks the update region as painted. A WM_PAINT handler that skips both this and ValidateRect
// leaves the region invalid, and WM_PAINT keeps coming.
DRAVIK_PLATFORM_API HDC WINAPI BeginPaint(HWND wnd, LPPAINTSTRUCT paint);
DRAVIK_PLATFORM_API BOOL WINAPI EndPaint(HWND wnd, const PAINTSTRUCT* paint);
DRAVIK_PLATFORM_API HDC WINAPI GetDC(HWND wnd);
// Pairs with GetDC; a DC from BeginPaint goes back through EndPaint instead.
DRAVIK_PLATFORM_API int WINAPI ReleaseDC(HWND wnd, HDC dc);
DRAVIK_PLATFORM_API HWND WINAPI WindowFromDC(HDC dc);

// Message boxes.
DRAVIK_PLATFORM_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBox MessageBoxA

// Resources, menus and dialogs (declared here; each program registers its own resources).
DRAVIK_PLATFORM_API int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int max);
DRAVIK_PLATFORM_API HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// Nonzero means the message was used up as a command, so the loop must skip TranslateMessage and
// DispatchMessageA for it.
DRAVIK_PLATFORM_API int WINAPI TranslateAcceleratorA(HWND wnd, HACCEL accel, LPMSG msg);
DRAVIK_PLATFORM_API HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API HMENU WINAPI GetMenu(HWND wnd);
DRAVIK_PLATFORM_API BOOL WINAPI SetMenu(HWND wnd, HMENU menu);
DRAVIK_PLATFORM_API BOOL WINAPI DestroyMenu(HMENU menu);
DRAVIK_PLATFORM_API BOOL WINAPI DrawMenuBar(HWND wnd);
// Menu items, by position (MF_BYPOSITION) or by command (MF_BYCOMMAND, searching pop-ups too).
DRAVIK_PLATFORM_API HMENU WINAPI GetSubMenu(HMENU menu, int position);
DRAVIK_PLATFORM_API int WINAPI GetMenuItemCount(HMENU menu);
DRAVIK_PLATFORM_API UINT WINAPI GetMenuItemID(HMENU menu, int position);
DRAVIK_PLATFORM_API UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
DRAVIK_PLATFORM_API int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max,
                                              UINT flags);
DRAVIK_PLATFORM_API BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
DRAVIK_PLATFORM_API DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
// With MF_POPUP in flags, id carries the handle of the submenu rather than a command number, which
// is why it is as wide as a pointer.
DRAVIK_PLATFORM_API BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id,
                                            LPCSTR text);
DRAVIK_PLATFORM_API BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id,
                                            LPCSTR text);
// Later items move down one place after a deletion, so when removing several by position go from
// the highest to the lowest.
DRAVIK_PLATFORM_API BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
// Does not return until the dialog ends, and then gives the result passed to EndDialog. The param
// reaches proc as the lParam of WM_INITDIALOG; the DialogBoxA macro passes 0 there.
DRAVIK_PLATFORM_API INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName,
                                                   HWND owner, DLGPROC proc, LPARAM param);
#define DialogBoxA(inst, tmpl, owner, proc) DialogBoxParamA(inst, tmpl, owner, proc, 0)
#define DialogBox DialogBoxA
DRAVIK_PLATFORM_API BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
DRAVIK_PLATFORM_API HWND WINAPI GetDlgItem(HWND dialog, int id);
DRAVIK_PLATFORM_API BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
#define LoadString LoadStringA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadMenu LoadMenuA
#define LoadBitmap LoadBitmapA
#define GetMenuString GetMenuStringA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define LoadAccelerators LoadAcceleratorsA
#define TranslateAccelerator TranslateAcceleratorA
#define RegisterClassEx RegisterClassExA
#define WNDCLASSEX WNDCLASSEXA

// Keyboard state as the window messages left it.
DRAVIK_PLATFORM_API SHORT WINAPI GetKeyState(int virtualKey);
// The top bit means the key is down, and SHORT is signed, so a held key reads as negative: test <
// 0 or & 0x8000. A plain nonzero test can also be met by the low bit.
DRAVIK_PLATFORM_API SHORT WINAPI GetAsyncKeyState(int virtualKey);

}  // extern "C"
