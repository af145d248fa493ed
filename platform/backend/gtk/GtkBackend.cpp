// The gtk display back end: each top-level window is a GtkWindow holding its menu bar and a
// drawing area painted from the window's pixel store; a child window is a drawing area of its
// own over its parent's, painted from its own store and taking its own mouse events; the native
// controls of a window (toolbar buttons, status panes) are GTK widgets over its pixels; a dialog
// is a GtkWindow with the template's controls; message boxes and file boxes are GTK dialogs.
// GTK's events become the input events of the core (keys, mouse, focus, close, resize) or menu
// choices.
#include <gtk/gtk.h>

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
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
    GtkWidget* window = nullptr;  // a top-level window's GtkWindow; null for a child
    GtkWidget* box = nullptr;
    GtkWidget* menuBar = nullptr;
    HMENU menu = nullptr;         // the menu the bar was built from
    std::string menuShape;        // the bar's items when it was built
    GtkWidget* client = nullptr;  // the client area: an overlay of the drawing area, the
                                  // children and the controls (a child's own widget)
    GtkWidget* area = nullptr;
    std::vector<GtkWidget*> controls;  // the widgets of the window's native controls, in order
    bool child = false;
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

// Where an area or a control widget lies: the place a control's widget takes in its window's
// client area (GtkOverlay's child-position asks for it), and the window a control belongs to.
constexpr char kPlaceKey[] = "dravik-place";
constexpr char kWindowKey[] = "dravik-window";

void SetPlace(GtkWidget* widget, const RECT& rect) {
    const auto* old = static_cast<const RECT*>(g_object_get_data(G_OBJECT(widget), kPlaceKey));
    if (old && EqualRect(old, &rect)) return;
    g_object_set_data_full(G_OBJECT(widget), kPlaceKey, g_memdup2(&rect, sizeof rect), g_free);
    gtk_widget_queue_resize(widget);
}

gboolean OnChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer) {
    const auto* rect = static_cast<const RECT*>(g_object_get_data(G_OBJECT(widget), kPlaceKey));
    if (!rect) return FALSE;
    allocation->x = rect->left;
    allocation->y = rect->top;
    allocation->width = std::max<int>(rect->right - rect->left, 1);
    allocation->height = std::max<int>(rect->bottom - rect->top, 1);
    return TRUE;
}

// The pointer over a window's drawing area (data: its NativeWindow) or over one of its
// controls (data: null) is the window's mouse input, at the place in its client area.
void QueueMouse(GtkWidget* widget, gpointer data, const UINT message, gdouble x, gdouble y,
                const WPARAM keyFlags) {
    InputEvent input;
    input.kind = InputEvent::Kind::kMouse;
    if (data) {
        const auto* native = static_cast<NativeWindow*>(data);
        // A full-screen window's pointer lies over its scaled store: back to client coordinates.
        const WindowRecord* record = FindWindowRecord(native->hwnd);
        if (native->fullScreen && native->area && record && record->store) {
            const Fit fit = FitOf(native->area, record->store);
            x = (x - fit.left) / fit.scale;
            y = (y - fit.top) / fit.scale;
        }
        input.window = native->hwnd;
    }
    input.x = static_cast<int>(std::floor(x));
    input.y = static_cast<int>(std::floor(y));
    if (!data) {
        input.window = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), kWindowKey));
        if (const auto* rect =
                static_cast<const RECT*>(g_object_get_data(G_OBJECT(widget), kPlaceKey))) {
            input.x += rect->left;
            input.y += rect->top;
        }
    }
    input.mouseMessage = message;
    input.keyFlags = keyFlags;
    QueueInputEvent(input);
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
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
    QueueMouse(widget, data, message, event->x, event->y,
               down ? (keys | buttonFlag) : (keys & ~buttonFlag));
    // A control's widget shows the press itself.
    return data ? TRUE : FALSE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    QueueMouse(widget, data, WM_MOUSEMOVE, event->x, event->y, MouseKeyState(event->state));
    return data ? TRUE : FALSE;
}

gboolean OnEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
    // The pointer came over the client area (also when the window appeared under it): a
    // WM_MOUSEMOVE at its position, as the original platform posts one.
    if (event->mode != GDK_CROSSING_NORMAL) return FALSE;
    QueueMouse(widget, data, WM_MOUSEMOVE, event->x, event->y, MouseKeyState(event->state));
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

// Menu items carry their command (or a bar item its position) as object data; the window
// comes as the signal's data.
constexpr char kCommandKey[] = "dravik-command";
constexpr char kBarIndexKey[] = "dravik-bar-index";

// Set while the items are brought up to date: setting a check item's state activates it.
bool g_syncingMenu = false;

void OnMenuItem(GtkMenuItem* item, gpointer data) {
    // Chosen as the user would on the original platform: the menu-loop messages, the covered
    // part of the client area invalidated, WM_COMMAND posted.
    if (g_syncingMenu) return;
    ChooseMenuCommand(static_cast<HWND>(data),
                      GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommandKey)));
}

enum class ItemKind { kSeparator, kPopup, kCheck, kPlain };

ItemKind KindOf(const MenuObject::Item& item) {
    if (item.flags & MF_SEPARATOR) return ItemKind::kSeparator;
    if (item.popup) return ItemKind::kPopup;
    return (item.flags & MF_CHECKED) ? ItemKind::kCheck : ItemKind::kPlain;
}

ItemKind KindOf(GtkWidget* widget) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) return ItemKind::kSeparator;
    if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) return ItemKind::kPopup;
    return GTK_IS_CHECK_MENU_ITEM(widget) ? ItemKind::kCheck : ItemKind::kPlain;
}

void SyncMenu(GtkWidget* shell, const MenuObject& menu, HWND hwnd);

GtkWidget* NewMenuItem(const MenuObject::Item& item, const HWND hwnd) {
    switch (KindOf(item)) {
        case ItemKind::kSeparator:
            return gtk_separator_menu_item_new();
        case ItemKind::kPopup: {
            GtkWidget* widget = gtk_menu_item_new_with_mnemonic("");
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), gtk_menu_new());
            return widget;
        }
        case ItemKind::kCheck:
        case ItemKind::kPlain: {
            GtkWidget* widget = KindOf(item) == ItemKind::kCheck
                                    ? gtk_check_menu_item_new_with_mnemonic("")
                                    : gtk_menu_item_new_with_mnemonic("");
            g_signal_connect(widget, "activate", G_CALLBACK(OnMenuItem), hwnd);
            return widget;
        }
    }
    return nullptr;
}

// An item's text is its label, then after a tab the keys that choose it ("&New\tCtrl+N"),
// shown at the right as GTK shows accelerators.
void SetItemText(GtkWidget* widget, const std::string& text) {
    const size_t tab = text.find('\t');
    gtk_menu_item_set_use_underline(GTK_MENU_ITEM(widget), TRUE);
    gtk_menu_item_set_label(GTK_MENU_ITEM(widget), MnemonicText(text.substr(0, tab)).c_str());
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (!GTK_IS_ACCEL_LABEL(label)) return;
    guint key = 0;
    GdkModifierType modifiers{};
    if (tab != std::string::npos) {
        std::string keys;
        std::string rest = text.substr(tab + 1);
        for (const auto& [prefix, name] :
             {std::pair{"Ctrl+", "<Control>"}, std::pair{"Shift+", "<Shift>"},
              std::pair{"Alt+", "<Alt>"}}) {
            if (rest.rfind(prefix, 0) == 0) {
                keys += name;
                rest = rest.substr(std::strlen(prefix));
            }
        }
        gtk_accelerator_parse((keys + rest).c_str(), &key, &modifiers);
    }
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
}

void UpdateMenuItem(GtkWidget* widget, const MenuObject::Item& item, const HWND hwnd) {
    if (KindOf(item) == ItemKind::kSeparator) return;
    SetItemText(widget, item.text);
    g_object_set_data(G_OBJECT(widget), kCommandKey, GUINT_TO_POINTER(item.id));
    gtk_widget_set_sensitive(widget, (item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if (GTK_IS_CHECK_MENU_ITEM(widget)) {
        g_syncingMenu = true;
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), (item.flags & MF_CHECKED) != 0);
        g_syncingMenu = false;
    }
    if (item.popup) {
        SyncMenu(gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)), *item.popup, hwnd);
    }
}

// Brings a GTK menu up to its menu object in place: items of the same kind are updated (so an
// open pop-up keeps its selection), others replaced, the rest added or removed.
void SyncMenu(GtkWidget* shell, const MenuObject& menu, const HWND hwnd) {
    std::vector<GtkWidget*> widgets;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child; child = child->next) {
        widgets.push_back(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuObject::Item& item = menu.items[i];
        if (i >= widgets.size() || KindOf(widgets[i]) != KindOf(item)) {
            GtkWidget* widget = NewMenuItem(item, hwnd);
            gtk_menu_shell_insert(GTK_MENU_SHELL(shell), widget, static_cast<gint>(i));
            if (i < widgets.size()) {
                gtk_widget_destroy(widgets[i]);
                widgets[i] = widget;
            } else {
                widgets.push_back(widget);
            }
            UpdateMenuItem(widget, item, hwnd);
            gtk_widget_show_all(widget);
        } else {
            UpdateMenuItem(widgets[i], item, hwnd);
        }
    }
    for (size_t i = menu.items.size(); i < widgets.size(); ++i) gtk_widget_destroy(widgets[i]);
}

// A bar item opening its pop-up: the program updates the pop-up (WM_INITMENUPOPUP), which is
// then shown as it has become.
void OnBarItemSelect(GtkMenuItem* item, gpointer data) {
    const HWND hwnd = static_cast<HWND>(data);
    const size_t index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), kBarIndexKey));
    const MenuObject* popup = OpenMenuPopup(hwnd, index);
    GtkWidget* submenu = gtk_menu_item_get_submenu(item);
    if (popup && submenu && FindWindowRecord(hwnd)) SyncMenu(submenu, *popup, hwnd);
}

// The shape of a bar: its items' texts, flags and kinds. The bar is built again when it
// changes; the pop-ups follow their menus as they open.
std::string MenuShape(const MenuObject& menu) {
    std::string shape;
    for (const MenuObject::Item& item : menu.items) {
        shape += item.text + '\x1f' + std::to_string(item.flags) + '\x1f' +
                 std::to_string(item.id) + (item.popup ? "p" : "c") + '\x1e';
    }
    return shape;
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
        // Escape and the close button answer; the box stays until its view closes it.
        g_signal_connect(m_box, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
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

void ApplyStyle() {
    // Menus, dialogs and message boxes show the system's Korean texts: put a Hangul font in
    // the fallback list in front of whatever the theme picks. Native controls cover what their
    // window drew beneath them.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    "* { font-family: sans-serif, \"NanumGothic\"; }\n"
                                    ".dravik-control { background-color: @theme_bg_color; }\n"
                                    "button.dravik-control { padding: 0; min-width: 0; "
                                    "min-height: 0; }",
                                    -1, nullptr);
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

// A GTK file chooser shown without a loop of its own, like the message boxes: the core's modal
// loop keeps the program's messages running until it has its answer.
class GtkFileBox final : public FileChooserView {
  public:
    GtkFileBox(GtkWidget* owner, const FileDialogRequest& request) {
        const GtkFileChooserAction action =
            request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
        const std::string title =
            !request.title.empty() ? request.title : (request.save ? "Save As" : "Open");
        m_box = gtk_file_chooser_dialog_new(
            title.c_str(), owner ? GTK_WINDOW(owner) : nullptr, action, "_Cancel",
            GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_modal(GTK_WINDOW(m_box), TRUE);
        gtk_dialog_set_default_response(GTK_DIALOG(m_box), GTK_RESPONSE_ACCEPT);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(m_box);
        if (request.save) {
            gtk_file_chooser_set_do_overwrite_confirmation(
                chooser, (request.flags & OFN_OVERWRITEPROMPT) != 0);
            const size_t slash = request.file.find_last_of('/');
            if (slash != std::string::npos) {
                gtk_file_chooser_set_current_folder(chooser,
                                                    request.file.substr(0, slash + 1).c_str());
            }
            gtk_file_chooser_set_current_name(
                chooser, request.file.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
        } else if (!request.file.empty()) {
            gtk_file_chooser_set_filename(chooser, request.file.c_str());
        }
        g_signal_connect(m_box, "response", G_CALLBACK(OnResponse), this);
        // Escape and the close button cancel; the box stays until its view closes it.
        g_signal_connect(m_box, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
        gtk_window_set_default_size(GTK_WINDOW(m_box), 640, 420);
        gtk_widget_show_all(m_box);
        gtk_window_present(GTK_WINDOW(m_box));
    }
    ~GtkFileBox() override {
        g_signal_handlers_disconnect_matched(m_box, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             this);
        gtk_widget_destroy(m_box);
    }
    GtkFileBox(const GtkFileBox&) = delete;
    GtkFileBox& operator=(const GtkFileBox&) = delete;

    bool Answered(std::optional<std::string>* path) override {
        if (!m_responded) return false;
        *path = m_path;
        return true;
    }

  private:
    // Open or Save gives the chosen file; Cancel, Escape or the close button give none.
    static void OnResponse(GtkDialog* dialog, const gint response, gpointer data) {
        auto* const box = static_cast<GtkFileBox*>(data);
        box->m_responded = true;
        if (response != GTK_RESPONSE_ACCEPT) return;
        if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            box->m_path = file;
            g_free(file);
        }
    }

    GtkWidget* m_box = nullptr;
    bool m_responded = false;
    std::optional<std::string> m_path;
};

class GtkBackend final : public Backend {
  public:
    GtkBackend() : menuBarHeight_(MeasureMenuBarHeight()) {}

    const char* Name() const override { return "gtk"; }

    void CreateNativeWindow(WindowRecord& record) override {
        if (record.native) return;
        if (record.IsChild()) {
            CreateChild(record);
            return;
        }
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
        if (!native->dialog) {
            BuildClient(*native);
            gtk_box_pack_end(GTK_BOX(native->box), native->client, TRUE, TRUE, 0);
        }
        record.native = native;
        WindowChanged(record);
    }

    void DestroyNativeWindow(WindowRecord& record) override {
        NativeWindow* native = NativeOf(record);
        if (!native) return;
        record.native = nullptr;
        if (native->child) {
            // The child's widget is held by a reference of its own, so it is still there when
            // its parent's went first; its drawing area goes with it.
            gtk_widget_destroy(native->client);
            g_object_unref(native->client);
        } else {
            if (native->area) DisconnectAll(native->area, native);
            DisconnectAll(native->window, native);
            gtk_widget_destroy(native->window);
        }
        delete native;
    }

    void WindowChanged(WindowRecord& record) override {
        NativeWindow* native = NativeOf(record);
        if (!native) return;
        if (native->child) {
            SetPlace(native->client, record.rect);
            if (record.visible != native->shown) {
                native->shown = record.visible;
                if (record.visible) {
                    gtk_widget_show(native->area);
                    for (GtkWidget* control : native->controls) gtk_widget_show_all(control);
                    gtk_widget_show(native->client);
                } else {
                    gtk_widget_hide(native->client);
                }
            }
            return;
        }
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
                // Children show as they are shown themselves (they take no part in show_all).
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

    void ControlsChanged(WindowRecord& record) override {
        NativeWindow* native = NativeOf(record);
        if (!native || !native->client) return;
        // The same kinds in the same order are updated in place (a status pane's text changes
        // often); any other change builds the controls again.
        bool same = native->controls.size() == record.controls.size();
        for (size_t i = 0; same && i < record.controls.size(); ++i) {
            same = GTK_IS_BUTTON(native->controls[i]) ==
                   (record.controls[i].kind == ControlInfo::Kind::kButton);
        }
        if (!same) {
            for (GtkWidget* control : native->controls) gtk_widget_destroy(control);
            native->controls.clear();
            for (const ControlInfo& control : record.controls) {
                GtkWidget* widget = NewControl(control, record.handle);
                gtk_overlay_add_overlay(GTK_OVERLAY(native->client), widget);
                native->controls.push_back(widget);
            }
        }
        for (size_t i = 0; i < record.controls.size(); ++i) {
            UpdateControl(native->controls[i], record.controls[i], record);
            if (native->shown || !native->child) gtk_widget_show_all(native->controls[i]);
        }
    }

    std::unique_ptr<FileChooserView> OpenFileChooser(const FileDialogRequest& request) override {
        return std::make_unique<GtkFileBox>(OwnerWidget(request.owner), request);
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

    // The client area: the drawing area painted from the store, under the child windows and
    // the native controls, each at the place it is given.
    static void BuildClient(NativeWindow& native) {
        native.client = gtk_overlay_new();
        g_signal_connect(native.client, "get-child-position", G_CALLBACK(OnChildPosition), nullptr);
        native.area = gtk_drawing_area_new();
        gtk_widget_add_events(native.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                               GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
        gtk_container_add(GTK_CONTAINER(native.client), native.area);
        g_signal_connect(native.area, "draw", G_CALLBACK(OnDraw), &native);
        g_signal_connect(native.area, "button-press-event", G_CALLBACK(OnButton), &native);
        g_signal_connect(native.area, "button-release-event", G_CALLBACK(OnButton), &native);
        g_signal_connect(native.area, "motion-notify-event", G_CALLBACK(OnMotion), &native);
        g_signal_connect(native.area, "enter-notify-event", G_CALLBACK(OnEnter), &native);
    }

    // A child window lies over its parent's client area (of a top-level window or of another
    // child); the children of a dialog's window have no widget here.
    void CreateChild(WindowRecord& record) {
        const WindowRecord* parent = FindWindowRecord(record.parent);
        const NativeWindow* parentNative = parent ? NativeOf(*parent) : nullptr;
        if (!parentNative || !parentNative->client) return;
        auto* native = new NativeWindow;
        native->hwnd = record.handle;
        native->child = true;
        BuildClient(*native);
        g_object_ref_sink(native->client);
        // Hidden until the program shows it, whatever its parent shows.
        gtk_widget_set_no_show_all(native->client, TRUE);
        SetPlace(native->client, record.rect);
        gtk_overlay_add_overlay(GTK_OVERLAY(parentNative->client), native->client);
        record.native = native;
        WindowChanged(record);
    }

    // A control's widget: a flat button showing its picture, or a sunken pane with a text.
    // The pointer over it is its window's mouse input.
    static GtkWidget* NewControl(const ControlInfo& control, const HWND window) {
        GtkWidget* widget = nullptr;
        if (control.kind == ControlInfo::Kind::kButton) {
            widget = gtk_button_new();
            gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
            gtk_widget_set_can_focus(widget, FALSE);
            gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK);
            gtk_button_set_image(GTK_BUTTON(widget), gtk_image_new());
            gtk_button_set_always_show_image(GTK_BUTTON(widget), TRUE);
            g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), nullptr);
            g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), nullptr);
            g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), nullptr);
            g_signal_connect(widget, "enter-notify-event", G_CALLBACK(OnEnter), nullptr);
        } else {
            widget = gtk_frame_new(nullptr);
            GtkWidget* label = gtk_label_new(nullptr);
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
            gtk_widget_set_margin_start(label, 2);
            gtk_widget_set_margin_end(label, 2);
            gtk_container_add(GTK_CONTAINER(widget), label);
        }
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), "dravik-control");
        g_object_set_data(G_OBJECT(widget), kWindowKey, window);
        return widget;
    }

    static void UpdateControl(GtkWidget* widget, const ControlInfo& control,
                              const WindowRecord& record) {
        SetPlace(widget, control.rect);
        if (GTK_IS_BUTTON(widget)) {
            GdkPixbuf* picture = PixbufFromStore(record, control.image);
            gtk_image_set_from_pixbuf(GTK_IMAGE(gtk_button_get_image(GTK_BUTTON(widget))), picture);
            if (picture) g_object_unref(picture);
            gtk_widget_set_tooltip_text(widget,
                                        control.text.empty() ? nullptr : control.text.c_str());
            gtk_widget_set_sensitive(widget, control.enabled);
            if (control.checked) {
                gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_CHECKED, FALSE);
            } else {
                gtk_widget_unset_state_flags(widget, GTK_STATE_FLAG_CHECKED);
            }
        } else {
            // A disabled pane shows no text (an indicator whose key is off).
            gtk_frame_set_shadow_type(GTK_FRAME(widget),
                                      control.checked ? GTK_SHADOW_OUT : GTK_SHADOW_IN);
            gtk_label_set_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget))),
                               control.enabled ? control.text.c_str() : "");
        }
    }

    // A part of a window's pixel store as a pixbuf; null when the part is empty.
    static GdkPixbuf* PixbufFromStore(const WindowRecord& record, const RECT& part) {
        if (!record.store) return nullptr;
        cairo_surface_flush(record.store);
        const int width = cairo_image_surface_get_width(record.store);
        const int height = cairo_image_surface_get_height(record.store);
        const RECT all{0, 0, width, height};
        RECT inside{};
        if (!IntersectRect(&inside, &part, &all)) return nullptr;
        const int w = inside.right - inside.left, h = inside.bottom - inside.top;
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
        if (!pixbuf) return nullptr;
        const unsigned char* store = cairo_image_surface_get_data(record.store);
        const int storeStride = cairo_image_surface_get_stride(record.store);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < h; ++y) {
            const auto* source = reinterpret_cast<const uint32_t*>(
                                     store + static_cast<size_t>(inside.top + y) * storeStride) +
                                 inside.left;
            guchar* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < w; ++x) {
                row[x * 3 + 0] = static_cast<guchar>(source[x] >> 16);
                row[x * 3 + 1] = static_cast<guchar>(source[x] >> 8);
                row[x * 3 + 2] = static_cast<guchar>(source[x]);
            }
        }
        return pixbuf;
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

    // The menu bar follows the window's menu (SetMenu may change it, or its bar items).
    void UpdateMenuBar(const WindowRecord& record, NativeWindow& native) {
        const HMENU menu = record.HasMenuBar() ? record.menu : nullptr;
        const MenuObject* object = menu ? FindMenuObject(menu) : nullptr;
        const std::string shape = object ? MenuShape(*object) : std::string();
        if (menu == native.menu && shape == native.menuShape) return;
        if (native.menuBar) gtk_widget_destroy(native.menuBar);
        native.menuBar = nullptr;
        native.menu = menu;
        native.menuShape = shape;
        if (!object) return;
        native.menuBar = gtk_menu_bar_new();
        SyncMenu(native.menuBar, *object, record.handle);
        GList* items = gtk_container_get_children(GTK_CONTAINER(native.menuBar));
        size_t index = 0;
        for (GList* item = items; item; item = item->next, ++index) {
            g_object_set_data(G_OBJECT(item->data), kBarIndexKey, GSIZE_TO_POINTER(index));
            if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(item->data))) {
                g_signal_connect(item->data, "select", G_CALLBACK(OnBarItemSelect), record.handle);
            }
        }
        g_list_free(items);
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
    ApplyStyle();
    return new GtkBackend;
}

[[maybe_unused]] const bool registered = RegisterBackend("gtk", &CreateGtkBackend);

}  // namespace
}  // namespace dvplatform
