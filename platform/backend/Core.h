// The core as the back ends see it: the one header through which the display back ends and the
// audio outputs call the in-memory win32 core, beside Backend.h and audio/AudioOutput.h, through
// which the core calls them. A back end reads the records of windows, menus, dialogs and icons
// here, hands its native events to the core as input events, and chooses menu items and dialog
// buttons as the user did; it includes nothing else of the core.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A window's pixel store is a cairo image surface; code that draws it includes cairo.h.
typedef struct _cairo_surface cairo_surface_t;

namespace dvplatform {

// Windows -------------------------------------------------------------------------------------

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;  // the class menu by name, when menuId is 0
    UINT_PTR menuId = 0;   // the class menu by MAKEINTRESOURCE id
    bool hasMenuName = false;
    HICON smallIcon = nullptr;
};

// The class of the windows of modal dialogs.
inline constexpr char kDialogClassName[] = "#32770";

// A native control over a window's client area, as DvSetWindowControls describes it (a
// toolbar's button, a status bar's pane). What the pointer does over it is the window's input:
// a back end reports it as the window's own mouse events at the same place.
struct ControlInfo {
    enum class Kind { kButton, kPane };
    Kind kind = Kind::kButton;
    UINT id = 0;
    RECT rect{};       // client coordinates
    RECT image{};      // a button's picture: this part of the window's pixel store (may be empty)
    std::string text;  // a pane's text, a button's tooltip
    bool enabled = true;
    bool checked = false;

    bool operator==(const ControlInfo& other) const {
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        return kind == other.kind && id == other.id && same(rect, other.rect) &&
               same(image, other.image) && text == other.text && enabled == other.enabled &&
               checked == other.checked;
    }
};

// A live window: what user32 keeps for it (class, procedure, styles, rectangles, text, update
// region, extra bytes) and its client pixel store, a cairo image surface in CAIRO_FORMAT_RGB24
// (32-bit XRGB, top row first) that always has the client area's size. A back end keeps its own
// data for the window in native.
struct WindowRecord {
    WindowRecord() = default;
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;
    ~WindowRecord();  // destroys the store

    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;  // stays valid while the window lives
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // a child's parent, or a top-level window's owner
    HMENU menu = nullptr;   // a top-level window's menu bar; a child's id
    LONG_PTR userData = 0;
    std::string text;
    std::vector<BYTE> extraBytes;

    // Outer rectangle: screen coordinates for a top-level window, the parent's client coordinates
    // for a child.
    RECT rect{};
    bool visible = false;
    bool enabled = true;
    bool destroying = false;  // WM_DESTROY has been sent

    // Update region, kept as its bounding rectangle in client coordinates.
    bool hasUpdate = false;
    RECT update{};
    bool eraseOnPaint = false;

    cairo_surface_t* store = nullptr;   // client pixel store (RGB24), owned
    void* native = nullptr;             // the display back end's data for this window
    std::vector<ControlInfo> controls;  // native controls over the client area

    // Full screen (DirectDraw's exclusive mode): the rectangle covers the display from the screen's
    // origin, no menu bar shows, and windowedRect keeps the rectangle to go back to. A back end
    // shows a full-screen window over the whole screen, its client store scaled to fit.
    bool fullScreen = false;
    RECT windowedRect{};

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsDialog() const {
        return windowClass != nullptr && windowClass->name == kDialogClassName;
    }
    // A top-level window with a live menu attached has a menu bar, except while it is full screen.
    bool HasMenuBar() const;
};

// The record of a live window; null for null, stale or unknown handles.
WindowRecord* FindWindowRecord(HWND window);

// Input ---------------------------------------------------------------------------------------

// Native input as a back end (or a test) reports it. Events wait in order until the next
// PeekMessageA or GetMessageA pumps them: keys and mouse events become posted messages (none for a
// disabled window, such as the owner of an open dialog or message box), focus changes send
// WM_ACTIVATE, a close request posts WM_CLOSE, a resize sets the window's size (WM_SIZE), a command
// of the window's menu is chosen as the user would, any other command is posted.
struct InputEvent {
    enum class Kind { kKey, kMouse, kFocus, kClose, kResize, kCommand };
    Kind kind = Kind::kKey;
    HWND window = nullptr;
    // kKey: virtual key, scan code (0: derived from the key), extended key, down or up.
    UINT virtualKey = 0;
    UINT scanCode = 0;
    bool extended = false;
    bool down = false;
    // kMouse: the message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...), client position, MK_ flags.
    UINT mouseMessage = 0;
    int x = 0;
    int y = 0;
    WPARAM keyFlags = 0;
    // kFocus: gained (true) or lost; kResize: the new outer size in x, y; kCommand: the id.
    bool active = false;
    UINT commandId = 0;
};

// Safe from any thread.
void QueueInputEvent(const InputEvent& event);

// Menus ---------------------------------------------------------------------------------------

struct MenuObject {
    struct Item {
        std::string text;
        UINT id;
        UINT flags;
        MenuObject* popup;  // owned: destroyed with this menu
    };
    std::vector<Item> items;
};

// The menu object of a live HMENU; null for any other value.
MenuObject* FindMenuObject(HMENU menu);

// Chooses a command of a window's menu as the user would: the menu-loop messages are sent (the
// program may update the pop-up as it opens: the choice is made in the menu as shown then), the
// part of the client area that the opened pop-up covered is invalidated and WM_COMMAND is posted.
// False when the window has no such command or it is disabled (the menu then closes without a
// command and without a repaint).
bool ChooseMenuCommand(HWND window, UINT id);

// Opens the pop-up of a window's menu bar item as the user does: WM_INITMENU and
// WM_INITMENUPOPUP are sent, so the program updates the pop-up (enables, checks, inserts
// items). Returns the pop-up as it is then, to be shown; null when the bar has no pop-up there.
const MenuObject* OpenMenuPopup(HWND window, size_t barIndex);

// Dialogs -------------------------------------------------------------------------------------

struct DialogControlInfo {
    std::string className;  // "STATIC" or "BUTTON"
    std::string text;
    int id;
    DWORD style;
    RECT rect;   // in the dialog's client pixels
    HICON icon;  // an SS_ICON static's icon
};

struct DialogInfo {
    HWND window;
    HWND owner;
    std::string fontName;
    int pointSize;
    std::vector<DialogControlInfo> controls;
};

// The open dialog behind a window; null for any other window.
const DialogInfo* FindDialog(HWND window);

// Presses a push button of a dialog as a click would: WM_COMMAND (id, BN_CLICKED) is posted to the
// dialog. False when the dialog has no such button.
bool PressDialogButton(HWND dialog, int id);

// Icons ---------------------------------------------------------------------------------------

// An icon or cursor object behind an HICON/HCURSOR: its pictures as 32-bit ARGB, top row first
// (alpha 0 for a transparent pixel).
struct IconPicture {
    int width;
    int height;
    std::vector<uint32_t> argb;
};
struct IconObject {
    std::vector<IconPicture> pictures;
    bool cursor;
};

// The object behind an HICON or HCURSOR that LoadIconA/LoadCursorA gave; null for any other.
const IconObject* FindIconObject(HICON icon);
// The picture of an icon closest to a size (the first of equal distance).
const IconPicture* IconPictureForSize(const IconObject& icon, int size);

// File boxes ----------------------------------------------------------------------------------

// A File Open or File Save As box as GetOpenFileNameA and GetSaveFileNameA ask for it.
struct FileDialogRequest {
    bool save = false;  // a File Save As box, else File Open
    HWND owner = nullptr;
    std::string title;  // empty: the box's default title
    std::string file;   // the initial file name
    DWORD flags = 0;    // OFN_ flags
};

// Message boxes -------------------------------------------------------------------------------

// The answer a box that answers at once gives for a box type (its default button).
int DefaultMessageBoxAnswer(UINT type);
// The answer of a box closed without a button (or by a quit message): Cancel where it has one, No
// for a box of Yes and No, else OK.
int ClosedMessageBoxAnswer(UINT type);

// Settings ------------------------------------------------------------------------------------

// Settings for unattended runs, read from the environment: DRAVIK_BACKEND (headless|gtk),
// DRAVIK_QUIT_AFTER_FRAMES, DRAVIK_QUIT_AFTER_MS, DRAVIK_SCREENSHOT, DRAVIK_AUDIO (null|sdl).
struct Settings {
    std::string backend;          // empty: choose by the display
    int64_t quitAfterFrames = 0;  // 0: never (unset, or not a count of 1 or more)
    int64_t quitAfterMs = 0;      // 0: never (likewise)
    std::string screenshot;       // PNG file for the first top-level window; empty: none
    std::string audio;            // audio output; empty: sdl when a device can be opened
};

const Settings& CurrentSettings();

}  // namespace dvplatform
