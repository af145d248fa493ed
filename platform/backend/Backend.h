// The display back end: the one interface through which the in-memory win32 core calls a
// display (back ends call the core through Core.h).
//
// The core keeps windows, the queue, timers and pixel stores itself; a back end only makes
// native windows for them, shows their pixels, turns native events into input events (or
// chooses menu items and dialog buttons while pumping), waits for events, and shows message
// boxes. The headless back end has no display: its windows exist only in memory. Nothing
// outside backend/gtk includes a GTK header.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace dvplatform {

struct WindowRecord;

// An open message box of a back end; destroying it closes the box.
class MessageBoxView {
  public:
    virtual ~MessageBoxView() = default;
    // The button pressed (IDOK, IDYES, ...; closing the box counts as ClosedMessageBoxAnswer);
    // false while the box still waits for one.
    virtual bool Answered(int* answer) = 0;
};

// An open File Open or File Save As box of a back end; destroying it closes the box.
class FileChooserView {
  public:
    virtual ~FileChooserView() = default;
    // The path chosen, or nothing when the box was cancelled; false while the box still waits.
    virtual bool Answered(std::optional<std::string>* path) = 0;
};

struct FileDialogRequest;

class Backend {
  public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;

    // Native windows for records; WindowChanged follows a change of position, size, text,
    // visibility, menu or full-screen state (a full-screen window covers the whole screen,
    // placed there by the back end itself, showing its client store scaled to fit, centred,
    // aspect kept). DestroyNativeWindow is called before the record goes away.
    virtual void CreateNativeWindow(WindowRecord& window) = 0;
    virtual void DestroyNativeWindow(WindowRecord& window) = 0;
    virtual void WindowChanged(WindowRecord& window) = 0;
    // The window's pixel store changed inside area (client coordinates).
    virtual void ShowPixels(WindowRecord& window, const RECT& area) = 0;

    // Turns pending native events into messages without waiting.
    virtual void PumpEvents() = 0;
    // Waits up to timeoutMs (INFINITE: no limit) for a native event. False when no event can
    // ever come (headless), so that a caller with nothing else to wait for gives up.
    virtual bool WaitForEvents(DWORD timeoutMs) = 0;

    // Shows a message box and returns at once; the core runs the thread's messages while it
    // is open, until the box has its answer, and then closes it by destroying the view.
    virtual std::unique_ptr<MessageBoxView> OpenMessageBox(HWND owner, const std::string& text,
                                                           const std::string& caption,
                                                           UINT type) = 0;
    // A modal dialog window has opened (the core runs its loop) or closed.
    virtual void BeginModal(WindowRecord& dialog) = 0;
    virtual void EndModal(WindowRecord& dialog) = 0;

    // A window's native controls (WindowRecord::controls) changed.
    virtual void ControlsChanged(WindowRecord& window) = 0;
    // Shows a File Open or File Save As box and returns at once (null: this back end has
    // none); the core runs the thread's messages while it is open, as for a message box.
    virtual std::unique_ptr<FileChooserView> OpenFileChooser(const FileDialogRequest& request) = 0;

    // Screen size and menu bar height as this back end reports them.
    virtual SIZE ScreenSize() const = 0;
    virtual int MenuBarHeight() const = 0;
};

// The back end of the process, chosen on first use: DRAVIK_BACKEND=headless|gtk; gtk only
// when it is compiled in and a display can really be opened; headless otherwise.
Backend& CurrentBackend();

// Back ends other than headless register a factory from a static initialiser of their own
// source (for example `static const bool registered = RegisterBackend("gtk", &CreateGtk);`);
// a factory gives null when its display cannot be opened. Returns true.
using BackendFactory = Backend* (*)();
bool RegisterBackend(const char* name, BackendFactory factory);
Backend* CreateHeadlessBackend();

}  // namespace dvplatform
