// The gtk display back end: each top-level window is a GtkWindow holding its menu bar and a
// drawing area painted from the window's pixel store; a dialog is a GtkWindow with the
// template's controls; message boxes are GTK message dialogs. GTK's events become the input
// events of the core (keys, mouse, focus, close, resize) or menu choices.
#include <gtk/gtk.h>

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/Backend.h"
#include "backend/Core.h"
#include "backend/gtk/GtkKeys.h"

namespace dvplatform {
namespace {

// Menu and dialog texts mark their mnemonic with '&' ("&&" is a literal one); GTK uses '_'.
std::string MnemonicText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

WPARAM MouseKeyState(const guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK) keys |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
    return keys;
}

// An icon's picture (ARGB, top row first) as a pixbuf, the one nearest the given size.
GdkPixbuf* PixbufFromIcon(const HICON icon, const int size) {
    const IconObject* object = FindIconObject(icon);
    const IconPicture* picture = object ? IconPictureForSize(*object, size) : nullptr;
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->argb.size() < static_cast<size_t>(picture->width) * picture->height) {
        return nullptr;
    }
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture->width, picture->height);
    if (!pixbuf) return nullptr;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < picture->height; ++y) {
        const uint32_t* source = picture->argb.data() + static_cast<size_t>(y) * picture->width;
        guchar* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < picture->width; ++x) {
            row[x * 4 + 0] = static_cast<guchar>(source[x] >> 16);
            row[x * 4 + 1] = static_cast<guchar>(source[x] >> 8);
            row[x * 4 + 2] = static_cast<guchar>(source[x]);
            row[x * 4 + 3] = static_cast<guchar>(source[x] >> 24);
        }
    }
    return pixbuf;
}

}  // namespace

// The native side of a window: a top-level GtkWindow, and for a main window its menu bar and
// client drawing area, for a dialog its controls.
struct NativeWindow {
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;
    GtkWidget* menuBar = nullptr;
    HMENU menu = nullptr;  // the menu the bar was built from
    GtkWidget* area = nullptr;
    bool dialog = false;
    bool dialogBuilt = false;
    bool shown = false;
    bool fullScreen = false;  // covering the screen, the client store scaled to fit
    RECT placed{};            // the outer rectangle last given to GTK
};

namespace {

NativeWindow* NativeOf(const WindowRecord& record) {
    return static_cast<NativeWindow*>(record.native);
}

// The first monitor's rectangle on the screen.
GdkRectangle MonitorGeometry() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle geometry{0, 0, 1024, 768};
    if (monitor) gdk_monitor_get_geometry(monitor, &geometry);
    return geometry;
}

// Where a full-screen window shows its store: scaled to fit the drawing area, aspect kept,
// centred.
struct Fit {
    double scale = 1;
    double left = 0;
    double top = 0;
};

Fit FitOf(GtkWidget* area, cairo_surface_t* store) {
    const double width = cairo_image_surface_get_width(store);
    const double height = cairo_image_surface_get_height(store);
    const double areaWidth = gtk_widget_get_allocated_width(area);
    const double areaHeight = gtk_widget_get_allocated_height(area);
    if (width <= 0 || height <= 0) return Fit{};
    Fit fit;
    fit.scale = std::min(areaWidth / width, areaHeight / height);
    fit.left = (areaWidth - width * fit.scale) / 2;
    fit.top = (areaHeight - height * fit.scale) / 2;
    return fit;
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    const auto* native = static_cast<NativeWindow*>(data);
    const WindowRecord* record = FindWindowRecord(native->hwnd);
    if (!record || !record->store) return FALSE;
    // The store is written directly between draws: drop whatever copy cairo keeps of it.
    cairo_surface_mark_dirty(record->store);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (native->fullScreen) {
        // Black around the picture, the picture's pixels as they are, only larger.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        const Fit fit = FitOf(widget, record->store);
        cairo_translate(cr, fit.left, fit.top);
        cairo_scale(cr, fit.scale, fit.scale);
        cairo_set_source_surface(cr, record->store, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(record->store),
                        cairo_image_surface_get_height(record->store));
        cairo_fill(cr);
        return TRUE;
    }
    cairo_set_source_surface(cr, record->store, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

// Keys reported down, by virtual-key code.
std::bitset<256> g_reportedDown;

// A pop-up menu or another window takes the release of a modifier (Alt and a letter open a
// menu, whose grab gets the Alt release); the state of every key event says which modifiers
// are really held, so the ones reported down but no longer held are released first.
void ReleaseLostModifiers(const HWND hwnd, const guint state, const UINT keyOfEvent) {
    struct Modifier {
        UINT virtualKey;
        guint mask;
    };
    static constexpr Modifier kModifiers[] = {
        {VK_SHIFT, GDK_SHIFT_MASK}, {VK_CONTROL, GDK_CONTROL_MASK}, {VK_MENU, GDK_MOD1_MASK}};
    for (const Modifier& modifier : kModifiers) {
        if (modifier.virtualKey == keyOfEvent || !g_reportedDown.test(modifier.virtualKey) ||
            (state & modifier.mask) != 0) {
            continue;
        }
        InputEvent input;
        input.kind = InputEvent::Kind::kKey;
        input.window = hwnd;
        input.virtualKey = modifier.virtualKey;
        input.down = false;
        QueueInputEvent(input);
        g_reportedDown.reset(modifier.virtualKey);
    }
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    const auto* native = static_cast<NativeWindow*>(data);
    const KeyCode code = ScanCodeFromX11Keycode(event->hardware_keycode);
    // The key's own symbol without Shift, so that "1" and "!" are both the key '1'; Num Lock
    // (Mod2) still picks between the keypad's digits and its cursor keys.
    guint keyval = event->keyval;
    gdk_keymap_translate_keyboard_state(
        gdk_keymap_get_for_display(gdk_window_get_display(event->window)), event->hardware_keycode,
        static_cast<GdkModifierType>(event->state & GDK_MOD2_MASK), event->group, &keyval, nullptr,
        nullptr, nullptr);
    UINT virtualKey = VirtualKeyFromKeyval(keyval);
    if (virtualKey == 0) virtualKey = VirtualKeyFromKeyval(event->keyval);
    const bool down = event->type == GDK_KEY_PRESS;
    ReleaseLostModifiers(native->hwnd, event->state, virtualKey);
    if (virtualKey != 0 || code.scanCode != 0) {
        InputEvent input;
        input.kind = InputEvent::Kind::kKey;
        input.window = native->hwnd;
        input.virtualKey = virtualKey;
        input.scanCode = code.scanCode;
        input.extended = code.extended;
        input.down = down;
        QueueInputEvent(input);
        g_reportedDown.set(virtualKey & 0xFF, down);
    }
    // A main window lets GTK see the key too, so that Alt and a letter open its menus; a
    // dialog handles its keys itself (Enter presses the default button, Escape cancels).
    return native->dialog ? TRUE : FALSE;
}

void QueueMouse(gpointer data, const UINT message, gdouble x, gdouble y, const WPARAM keyFlags) {
    const auto* native = static_cast<NativeWindow*>(data);
    // A full-screen window's pointer lies over its scaled store: back to client coordinates.
    const WindowRecord* record = FindWindowRecord(native->hwnd);
    if (native->fullScreen && native->area && record && record->store) {
        const Fit fit = FitOf(native->area, record->store);
        x = (x - fit.left) / fit.scale;
        y = (y - fit.top) / fit.scale;
    }
    InputEvent input;
    input.kind = InputEvent::Kind::kMouse;
    input.window = native->hwnd;
    input.mouseMessage = message;
    input.x = static_cast<int>(std::floor(x));
    input.y = static_cast<int>(std::floor(y));
    input.keyFlags = keyFlags;
    QueueInputEvent(input);
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    UINT message = 0;
    WPARAM buttonFlag = 0;
    switch (event->button) {
        case 1:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            buttonFlag = MK_LBUTTON;
            break;
        case 2:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            buttonFlag = MK_MBUTTON;
            break;
        case 3:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            buttonFlag = MK_RBUTTON;
            break;
        default:
            return TRUE;
    }
    // GDK gives the state before the event; the message carries the state after it.
    const WPARAM keys = MouseKeyState(event->state);
    QueueMouse(data, message, event->x, event->y,
               down ? (keys | buttonFlag) : (keys & ~buttonFlag));
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    QueueMouse(data, WM_MOUSEMOVE, event->x, event->y, MouseKeyState(event->state));
    return TRUE;
}

gboolean OnEnter(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    // The pointer came over the client area (also when the window appeared under it): a
    // WM_MOUSEMOVE at its position, as the original platform posts one.
    if (event->mode != GDK_CROSSING_NORMAL) return FALSE;
    QueueMouse(data, WM_MOUSEMOVE, event->x, event->y, MouseKeyState(event->state));
    return FALSE;
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    InputEvent input;
    input.kind = InputEvent::Kind::kFocus;
    input.window = static_cast<NativeWindow*>(data)->hwnd;
    input.active = event->in != 0;
    QueueInputEvent(input);
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // The close button asks the window procedure (WM_CLOSE); the window stays until the
    // program destroys it.
    InputEvent input;
    input.kind = InputEvent::Kind::kClose;
    input.window = static_cast<NativeWindow*>(data)->hwnd;
    QueueInputEvent(input);
    return TRUE;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* native = static_cast<NativeWindow*>(data);
    const WindowRecord* record = FindWindowRecord(native->hwnd);
    // A full-screen window is placed by the back end itself.
    if (!record || native->dialog || native->fullScreen) return FALSE;
    // The window manager or the user resized the window: the core takes the new outer size.
    // Sizes that GTK merely confirms (the one last asked for) are not news. Moves are left to
    // the window manager (its frame lies outside the rectangle the program sees).
    const LONG width = record->rect.right - record->rect.left;
    const LONG height = record->rect.bottom - record->rect.top;
    const LONG asked = native->placed.right - native->placed.left;
    const LONG askedHeight = native->placed.bottom - native->placed.top;
    if ((event->width != width || event->height != height) &&
        (event->width != asked || event->height != askedHeight)) {
        InputEvent input;
        input.kind = InputEvent::Kind::kResize;
        input.window = native->hwnd;
        input.x = event->width;
        input.y = event->height;
        QueueInputEvent(input);
    }
    return FALSE;
}

// What a menu item or a dialog button stands for: its window and its command id, owned by
// the signal handler that carries it.
template <typename Id>
struct Command {
    HWND hwnd;
    Id id;
};

template <typename Id>
void FreeCommand(gpointer data, GClosure*) {
    delete static_cast<Command<Id>*>(data);
}

template <typename Id>
void ConnectCommand(GtkWidget* widget, const char* signal, GCallback handler, const HWND hwnd,
                    const Id id) {
    g_signal_connect_data(widget, signal, handler, new Command<Id>{hwnd, id}, FreeCommand<Id>,
                          GConnectFlags{});
}

void OnMenuItem(GtkMenuItem*, gpointer data) {
    // Chosen as the user would on the original platform: the menu-loop messages, the covered
    // part of the client area invalidated, WM_COMMAND posted.
    const auto* command = static_cast<const Command<UINT>*>(data);
    ChooseMenuCommand(command->hwnd, command->id);
}

void AppendMenuItems(GtkWidget* shell, const MenuObject& menu, const HWND hwnd) {
    for (const MenuObject::Item& item : menu.items) {
        GtkWidget* widget = nullptr;
        if (item.flags & MF_SEPARATOR) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = gtk_menu_item_new_with_mnemonic(MnemonicText(item.text).c_str());
            if (item.popup) {
                GtkWidget* submenu = gtk_menu_new();
                AppendMenuItems(submenu, *item.popup, hwnd);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            } else {
                ConnectCommand(widget, "activate", G_CALLBACK(OnMenuItem), hwnd, item.id);
            }
            if (item.flags & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(widget, FALSE);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
}

void OnDialogButton(GtkButton*, gpointer data) {
    const auto* command = static_cast<const Command<int>*>(data);
    PressDialogButton(command->hwnd, command->id);
}

GtkWidget* DialogControl(const DialogControlInfo& control, const HWND dialog,
                         GtkWidget** defaultButton) {
    if (g_ascii_strcasecmp(control.className.c_str(), "BUTTON") == 0) {
        GtkWidget* button = gtk_button_new_with_mnemonic(MnemonicText(control.text).c_str());
        ConnectCommand(button, "clicked", G_CALLBACK(OnDialogButton), dialog, control.id);
        if ((control.style & 0x0F) == BS_DEFPUSHBUTTON) {
            gtk_widget_set_can_default(button, TRUE);
            *defaultButton = button;
        }
        return button;
    }
    if ((control.style & 0x1F) == SS_ICON) {
        const int size = std::max<int>(control.rect.right - control.rect.left, 1);
        GdkPixbuf* pixbuf = PixbufFromIcon(control.icon, size);
        if (!pixbuf) return nullptr;
        GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
        g_object_unref(pixbuf);
        gtk_widget_set_halign(image, GTK_ALIGN_START);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        return image;
    }
    GtkWidget* label = gtk_label_new(nullptr);
    if (control.style & SS_NOPREFIX) {
        gtk_label_set_text(GTK_LABEL(label), control.text.c_str());
    } else {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(label), MnemonicText(control.text).c_str());
    }
    gtk_label_set_xalign(GTK_LABEL(label), (control.style & 0x0F) == SS_CENTER ? 0.5f : 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    return label;
}

// The controls of a dialog at their places (pixels, converted from the template's dialog
// units by the dialog layer); buttons press the dialog's button as a click does.
void AddDialogControls(GtkWidget* fixed, const DialogInfo& info) {
    GtkWidget* defaultButton = nullptr;
    for (const DialogControlInfo& control : info.controls) {
        GtkWidget* widget = DialogControl(control, info.window, &defaultButton);
        if (!widget) continue;
        gtk_widget_set_size_request(widget,
                                    std::max<int>(control.rect.right - control.rect.left, 1),
                                    std::max<int>(control.rect.bottom - control.rect.top, 1));
        gtk_fixed_put(GTK_FIXED(fixed), widget, control.rect.left, control.rect.top);
    }
    if (defaultButton) gtk_widget_grab_default(defaultButton);
    if (defaultButton) gtk_widget_grab_focus(defaultButton);
}

// A GTK message dialog shown without a loop of its own: its response is kept until the core's
// modal loop, which keeps the program's messages running meanwhile, asks for it.
class GtkMessageBox final : public MessageBoxView {
  public:
    GtkMessageBox(GtkWidget* owner, const std::string& text, const std::string& caption,
                  const UINT type)
        : m_type(type) {
        m_box = gtk_message_dialog_new(owner ? GTK_WINDOW(owner) : nullptr, GTK_DIALOG_MODAL,
                                       KindOf(type), GTK_BUTTONS_NONE, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(m_box), caption.c_str());
        m_choices = ChoicesOf(type);
        for (const Choice& choice : m_choices) {
            gtk_dialog_add_button(GTK_DIALOG(m_box), choice.label, choice.id);
        }
        gtk_dialog_set_default_response(GTK_DIALOG(m_box), m_choices.front().id);
        g_signal_connect(m_box, "response", G_CALLBACK(OnResponse), this);
        gtk_widget_show_all(m_box);
        gtk_window_present(GTK_WINDOW(m_box));
    }
    ~GtkMessageBox() override {
        g_signal_handlers_disconnect_matched(m_box, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             this);
        gtk_widget_destroy(m_box);
    }
    GtkMessageBox(const GtkMessageBox&) = delete;
    GtkMessageBox& operator=(const GtkMessageBox&) = delete;

    bool Answered(int* answer) override {
        if (!m_responded) return false;
        *answer = ClosedMessageBoxAnswer(m_type);
        for (const Choice& choice : m_choices) {
            if (choice.id == m_response) *answer = m_response;
        }
        return true;
    }

  private:
    struct Choice {
        const char* label;
        int id;
    };

    static GtkMessageType KindOf(const UINT type) {
        switch (type & 0xF0) {
            case MB_ICONERROR:
                return GTK_MESSAGE_ERROR;
            case MB_ICONQUESTION:
                return GTK_MESSAGE_QUESTION;
            case MB_ICONWARNING:
                return GTK_MESSAGE_WARNING;
            case MB_ICONINFORMATION:
                return GTK_MESSAGE_INFO;
            default:
                return GTK_MESSAGE_OTHER;
        }
    }

    static std::vector<Choice> ChoicesOf(const UINT type) {
        switch (type & 0x0F) {
            case MB_OKCANCEL:
                return {{"_OK", IDOK}, {"_Cancel", IDCANCEL}};
            case MB_YESNO:
                return {{"_Yes", IDYES}, {"_No", IDNO}};
            case MB_YESNOCANCEL:
                return {{"_Yes", IDYES}, {"_No", IDNO}, {"_Cancel", IDCANCEL}};
            default:
                return {{"_OK", IDOK}};
        }
    }

    // A button, Escape or the window's close button: any response ends the box.
    static void OnResponse(GtkDialog*, const gint response, gpointer data) {
        auto* const box = static_cast<GtkMessageBox*>(data);
        box->m_responded = true;
        box->m_response = response;
    }

    UINT m_type;
    GtkWidget* m_box = nullptr;
    std::vector<Choice> m_choices;
    bool m_responded = false;
    int m_response = 0;
};

void ApplyHangulFont() {
    // Menus, dialogs and message boxes show the system's Korean texts: put a Hangul font in
    // the fallback list in front of whatever the theme picks.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "* { font-family: sans-serif, \"NanumGothic\"; }", -1,
                                    nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

int MenuBarHeightOf(GtkWidget* menuBar) {
    if (!menuBar) return 0;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(menuBar, &minimum, &natural);
    return std::max(minimum, natural);
}

// The menu bar that a window of this back end shows: GTK's own height for it, measured once
// on a bar like the programs' ("&File").
int MeasureMenuBarHeight() {
    GtkWidget* bar = gtk_menu_bar_new();
    g_object_ref_sink(bar);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_mnemonic("_File"));
    gtk_widget_show_all(bar);
    const int height = MenuBarHeightOf(bar);
    gtk_widget_destroy(bar);
    g_object_unref(bar);
    return std::max(height, 1);
}

gboolean OnTimeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

class GtkBackend final : public Backend {
  public:
    GtkBackend() : menuBarHeight_(MeasureMenuBarHeight()) {}

    const char* Name() const override { return "gtk"; }

    void CreateNativeWindow(WindowRecord& record) override {
        // Child windows draw into their own stores and have no native window here.
        if (record.IsChild() || record.native) return;
        auto* native = new NativeWindow;
        native->hwnd = record.handle;
        native->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        native->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(native->window), native->box);
        gtk_window_set_title(GTK_WINDOW(native->window), record.text.c_str());
        g_signal_connect(native->window, "key-press-event", G_CALLBACK(OnKey), native);
        g_signal_connect(native->window, "key-release-event", G_CALLBACK(OnKey), native);
        g_signal_connect(native->window, "focus-in-event", G_CALLBACK(OnFocus), native);
        g_signal_connect(native->window, "focus-out-event", G_CALLBACK(OnFocus), native);
        g_signal_connect(native->window, "delete-event", G_CALLBACK(OnDelete), native);
        g_signal_connect(native->window, "configure-event", G_CALLBACK(OnConfigure), native);
        // Dialog windows are of the dialog class; every other top-level window shows its client
        // area's pixels.
        native->dialog = record.IsDialog();
        if (record.windowClass) SetWindowIcons(native->window, *record.windowClass);
        if (!native->dialog) BuildMainWindow(*native);
        record.native = native;
        WindowChanged(record);
    }

    void DestroyNativeWindow(WindowRecord& record) override {
        NativeWindow* native = NativeOf(record);
        if (!native) return;
        record.native = nullptr;
        DisconnectAll(native->window, native);
        if (native->area) DisconnectAll(native->area, native);
        gtk_widget_destroy(native->window);
        delete native;
    }

    void WindowChanged(WindowRecord& record) override {
        NativeWindow* native = NativeOf(record);
        if (!native) return;
        // A dialog's controls are known once the dialog layer has registered it, after the
        // window exists: they are built by the first change that finds them.
        if (native->dialog && !native->dialogBuilt) BuildDialog(record, *native);
        if (!native->dialog) UpdateMenuBar(record, *native);
        if (record.fullScreen != native->fullScreen) {
            // Full screen needs no window manager: the window, undecorated and above the others,
            // is placed over the monitor by Place.
            native->fullScreen = record.fullScreen;
            gtk_window_set_decorated(GTK_WINDOW(native->window), !native->fullScreen);
            gtk_window_set_keep_above(GTK_WINDOW(native->window), native->fullScreen);
            // Placed anew, wherever it was.
            native->placed = RECT{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
            if (native->area) gtk_widget_queue_draw(native->area);
        }

        gtk_window_set_title(GTK_WINDOW(native->window), record.text.c_str());
        Place(record, *native);
        if (record.visible != native->shown) {
            native->shown = record.visible;
            if (record.visible) {
                gtk_widget_show_all(native->window);
                gtk_window_present(GTK_WINDOW(native->window));
            } else {
                gtk_widget_hide(native->window);
            }
        }
    }

    void ShowPixels(WindowRecord& record, const RECT& area) override {
        const NativeWindow* native = NativeOf(record);
        if (!native || !native->area || !native->shown) return;
        if (area.right <= area.left || area.bottom <= area.top) return;
        if (native->fullScreen) return gtk_widget_queue_draw(native->area);
        gtk_widget_queue_draw_area(native->area, area.left, area.top, area.right - area.left,
                                   area.bottom - area.top);
    }

    void PumpEvents() override {
        // Bounded, so that a flood of events cannot hold the program's loop.
        for (int i = 0; i < 256 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
    }

    bool WaitForEvents(const DWORD timeoutMs) override {
        bool expired = false;
        guint timer = 0;
        if (timeoutMs != INFINITE) timer = g_timeout_add(timeoutMs, OnTimeout, &expired);
        gtk_main_iteration_do(TRUE);
        if (timer && !expired) g_source_remove(timer);
        PumpEvents();
        return true;
    }

    std::unique_ptr<MessageBoxView> OpenMessageBox(const HWND owner, const std::string& text,
                                                   const std::string& caption,
                                                   const UINT type) override {
        return std::make_unique<GtkMessageBox>(OwnerWidget(owner), text, caption, type);
    }

    void BeginModal(WindowRecord& dialog) override {
        NativeWindow* native = NativeOf(dialog);
        if (!native) return;
        if (native->dialog && !native->dialogBuilt) BuildDialog(dialog, *native);
        gtk_window_set_modal(GTK_WINDOW(native->window), TRUE);
    }

    void EndModal(WindowRecord& dialog) override {
        NativeWindow* native = NativeOf(dialog);
        if (native) gtk_window_set_modal(GTK_WINDOW(native->window), FALSE);
    }

    SIZE ScreenSize() const override {
        const GdkRectangle geometry = MonitorGeometry();
        return {geometry.width, geometry.height};
    }

    int MenuBarHeight() const override { return menuBarHeight_; }

  private:
    static void DisconnectAll(GtkWidget* widget, gpointer data) {
        g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             data);
    }

    // The class icons become the window's icons (the window manager picks the size).
    static void SetWindowIcons(GtkWidget* window, const WindowClass& windowClass) {
        GList* icons = nullptr;
        for (const auto& [icon, size] :
             {std::pair{windowClass.icon, 32}, std::pair{windowClass.smallIcon, 16}}) {
            if (GdkPixbuf* pixbuf = icon ? PixbufFromIcon(icon, size) : nullptr) {
                icons = g_list_append(icons, pixbuf);
            }
        }
        if (!icons) return;
        gtk_window_set_icon_list(GTK_WINDOW(window), icons);
        g_list_free_full(icons, g_object_unref);
    }

    static GtkWidget* OwnerWidget(const HWND owner) {
        const WindowRecord* record = FindWindowRecord(owner);
        const NativeWindow* native = record ? NativeOf(*record) : nullptr;
        return native ? native->window : nullptr;
    }

    void BuildMainWindow(NativeWindow& native) {
        native.area = gtk_drawing_area_new();
        gtk_widget_add_events(native.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                               GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
        gtk_box_pack_end(GTK_BOX(native.box), native.area, TRUE, TRUE, 0);
        g_signal_connect(native.area, "draw", G_CALLBACK(OnDraw), &native);
        g_signal_connect(native.area, "button-press-event", G_CALLBACK(OnButton), &native);
        g_signal_connect(native.area, "button-release-event", G_CALLBACK(OnButton), &native);
        g_signal_connect(native.area, "motion-notify-event", G_CALLBACK(OnMotion), &native);
        g_signal_connect(native.area, "enter-notify-event", G_CALLBACK(OnEnter), &native);
    }

    void BuildDialog(const WindowRecord& record, NativeWindow& native) {
        const DialogInfo* info = FindDialog(record.handle);
        if (!info || native.dialogBuilt) return;
        native.dialogBuilt = true;
        gtk_window_set_type_hint(GTK_WINDOW(native.window), GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_resizable(GTK_WINDOW(native.window), FALSE);
        if (GtkWidget* owner = OwnerWidget(info->owner)) {
            gtk_window_set_transient_for(GTK_WINDOW(native.window), GTK_WINDOW(owner));
        }
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, std::max<int>(record.rect.right - record.rect.left, 1),
                                    std::max<int>(record.rect.bottom - record.rect.top, 1));
        gtk_box_pack_start(GTK_BOX(native.box), fixed, TRUE, TRUE, 0);
        AddDialogControls(fixed, *info);
    }

    // The menu bar follows the window's menu (SetMenu may change it).
    void UpdateMenuBar(const WindowRecord& record, NativeWindow& native) {
        const HMENU menu = record.HasMenuBar() ? record.menu : nullptr;
        if (menu == native.menu) return;
        if (native.menuBar) gtk_widget_destroy(native.menuBar);
        native.menuBar = nullptr;
        native.menu = menu;
        const MenuObject* object = menu ? FindMenuObject(menu) : nullptr;
        if (!object) return;
        native.menuBar = gtk_menu_bar_new();
        AppendMenuItems(native.menuBar, *object, record.handle);
        gtk_box_pack_start(GTK_BOX(native.box), native.menuBar, FALSE, FALSE, 0);
        // The bar is the one measured for MenuBarHeight, so the client area below it is as
        // large as the core computes.
        gtk_widget_set_size_request(native.menuBar, -1, menuBarHeight_);
        if (native.shown) gtk_widget_show_all(native.menuBar);
    }

    // The outer rectangle as the program set it: the menu bar lies inside it, the window
    // manager's frame outside. A full-screen window covers the monitor.
    static void Place(const WindowRecord& record, NativeWindow& native) {
        const GdkRectangle monitor = MonitorGeometry();
        const RECT rect = native.fullScreen ? RECT{monitor.x, monitor.y, monitor.x + monitor.width,
                                                   monitor.y + monitor.height}
                                            : record.rect;
        if (rect.left != native.placed.left || rect.top != native.placed.top) {
            gtk_window_move(GTK_WINDOW(native.window), rect.left, rect.top);
        }
        const LONG width = std::max<LONG>(rect.right - rect.left, 1);
        const LONG height = std::max<LONG>(rect.bottom - rect.top, 1);
        if (width != native.placed.right - native.placed.left ||
            height != native.placed.bottom - native.placed.top) {
            gtk_window_resize(GTK_WINDOW(native.window), width, height);
        }
        native.placed = {rect.left, rect.top, rect.left + width, rect.top + height};
    }

    int menuBarHeight_;
};

Backend* CreateGtkBackend() {
    if (!gtk_init_check(nullptr, nullptr)) return nullptr;
    ApplyHangulFont();
    return new GtkBackend;
}

[[maybe_unused]] const bool registered = RegisterBackend("gtk", &CreateGtkBackend);

}  // namespace
}  // namespace dvplatform
