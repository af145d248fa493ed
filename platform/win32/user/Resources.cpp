// The resources that programs register (strings, menus, icons, dialog templates, accelerator
// tables, bitmaps, toolbars, version records) and the user32 calls that load them.
#include "win32/user/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace dvplatform {
namespace {

// Entries are never freed: handles and pointers given out stay valid for the process, as
// resources of a loaded module do. A later registration of the same id takes precedence.
struct ModuleResources {
    std::map<UINT, std::string> strings;
    std::map<UINT, std::unique_ptr<const DvMenuResource>> menus;
    std::map<UINT, std::unique_ptr<const DvIconResource>> icons;
    std::map<UINT, std::unique_ptr<const DvDialogResource>> dialogs;
    std::map<UINT, std::unique_ptr<const DvAcceleratorResource>> accelerators;
    std::map<UINT, std::unique_ptr<const DvBitmapResource>> bitmaps;
    std::map<UINT, std::unique_ptr<const DvToolBarResource>> toolbars;
    std::map<UINT, std::unique_ptr<const DvVersionResource>> versions;
    // Decoded icons under the same ids as icons, filled by IconHandleForResource on the first
    // load; the address of each object is its HICON.
    std::map<UINT, std::unique_ptr<IconObject>> iconObjects;
    // Owns superseded entries of different types in one list, so each pointer carries the deleter
    // that knows its real type.
    std::vector<std::unique_ptr<const void, void (*)(const void*)>> replaced;
};

// Built on first use, so a program may register resources while its static objects are still being
// constructed.
std::map<HINSTANCE, ModuleResources>& Modules() {
    static std::map<HINSTANCE, ModuleResources> modules;
    return modules;
}

// Uses find, not operator[], so a lookup with an unknown instance does not add an empty module.
ModuleResources* FindModule(HINSTANCE instance) {
    auto found = Modules().find(instance);
    return found == Modules().end() ? nullptr : &found->second;
}

// MAKEINTRESOURCE(id) or "#id"; any other name is not an id (0).
UINT ResourceId(LPCSTR name) {
    // A name whose pointer value fits in 16 bits is the id itself and must not be read as text; a
    // null name gives 0 here.
    if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    // The digit test keeps out what strtoul would accept after the '#', such as blanks or a sign.
    if (name[0] != '#' || name[1] < '0' || name[1] > '9') return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(name + 1, &end, 10);
    // "#101" gives 101; "#12x" stops at the x and "#70000" is above 0xFFFF, so both give 0.
    return (*end == '\0' && id > 0 && id <= 0xFFFF) ? static_cast<UINT>(id) : 0;
}

// The shared lookup of the resource kinds kept by pointer; the member pointer picks the table.
// Null covers an unknown module, a name that is no id and an id that is not registered.
template <typename T>
const T* FindEntry(HINSTANCE instance, LPCSTR name,
                   std::map<UINT, std::unique_ptr<const T>> ModuleResources::*table) {
    ModuleResources* module = FindModule(instance);
    const UINT id = name ? ResourceId(name) : 0;
    if (!module || id == 0) return nullptr;
    auto found = (module->*table).find(id);
    return found == (module->*table).end() ? nullptr : found->second.get();
}

// Stores a copy of value under id and returns the address of that copy, which callers may keep.
template <typename T>
const T* Store(ModuleResources& module, std::map<UINT, std::unique_ptr<const T>>& table, UINT id,
               const T& value) {
    auto& slot = table[id];
    if (slot) {
        // The old entry moves to the replaced list before the slot is filled again; assigning
        // straight over it would delete an object that callers may still point to.
        const T* old = slot.release();
        module.replaced.emplace_back(old, [](const void* p) { delete static_cast<const T*>(p); });
    }
    slot = std::make_unique<const T>(value);
    return slot.get();
}

// Every accelerator table ever registered (replaced ones too, as handles to them stay valid).
std::set<const void*>& AcceleratorTables() {
    static std::set<const void*> tables;
    return tables;
}

// The 16 colours of an icon drawn as text (DvIconImage), as 0xAARRGGBB.
constexpr uint32_t kIconPalette[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

}  // namespace

// Hexadecimal digits in either case: '7' gives 7, 'b' and 'B' give 11. Any other character gives
// -1, which DecodeIconImage leaves transparent.
int PaletteIndexOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An index out of range gives 0, a fully transparent colour, so the -1 of PaletteIndexOf can be
// passed straight in.
uint32_t PaletteColour(int index) {
    return index >= 0 && index < 16 ? kIconPalette[index] : 0;
}

namespace {

// Turns rows of palette characters into pixels, top row first. Negative sizes count as 0, missing
// rows and short rows leave transparent pixels, and text beyond the stated size is ignored.
IconPicture DecodeIconImage(const DvIconImage& image) {
    IconPicture picture{std::max(image.width, 0), std::max(image.height, 0), {}};
    picture.argb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height && y < static_cast<int>(image.rows.size()); ++y) {
        const std::string& row = image.rows[y];
        for (int x = 0; x < picture.width && x < static_cast<int>(row.size()); ++x) {
            const int index = PaletteIndexOf(row[x]);
            if (index >= 0)
                picture.argb[static_cast<size_t>(y) * picture.width + x] = kIconPalette[index];
        }
    }
    return picture;
}

// Stock objects: the application icon and the arrow cursor (and the other stock ids, which
// share their pictures).
IconObject MakeStockIcon(bool cursor) {
    IconObject icon{{}, cursor};
    const int size = 32;
    IconPicture picture{size, size, std::vector<uint32_t>(size * size, 0)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t& p = picture.argb[y * size + x];
            // The right edge slopes with y: in row 10 the limit is 6.25, so x runs from 0 to 6,
            // with 0 and 6 black and 1 to 5 white.
            if (cursor) {
                // A left-pointing arrow: black outline, white inside.
                if (y < 20 && x <= y / 1.6)
                    p = (x == 0 || x >= y / 1.6 - 1) ? 0xFF000000 : 0xFFFFFFFF;
            } else if (x >= 2 && x < 30 && y >= 4 && y < 28) {
                // A window-like box: a one-pixel border around columns 2 to 29 and rows 4 to 27,
                // with rows 4 to 8 filled as a band across the top.
                const bool frame = x == 2 || x == 29 || y == 4 || y == 27 || y < 9;
                p = frame ? 0xFF000080 : 0xFFFFFFFF;
            }
        }
    icon.pictures.push_back(std::move(picture));
    return icon;
}

// The address of this one static object serves as the handle, so each load of a stock icon gives
// the same value and FindIconObject can recognise it.
const IconObject& StockIcon() {
    static const IconObject icon = MakeStockIcon(false);
    return icon;
}
const IconObject& StockCursor() {
    static const IconObject cursor = MakeStockIcon(true);
    return cursor;
}

bool IsStockCursorId(UINT id) {
    return id >= 32512 && id <= 32651;
}  // IDC_ARROW .. IDC_HELP
bool IsStockIconId(UINT id) {
    return id >= 32512 && id <= 32518;
}  // IDI_APPLICATION ..

}  // namespace

// Compares addresses only and does not read through the handle before it matches, so a stray value
// gives null.
const IconObject* FindIconObject(HICON icon) {
    if (!icon) return nullptr;
    if (icon == reinterpret_cast<HICON>(const_cast<IconObject*>(&StockIcon()))) return &StockIcon();
    if (icon == reinterpret_cast<HICON>(const_cast<IconObject*>(&StockCursor())))
        return &StockCursor();
    for (auto& [instance, module] : Modules())
        for (auto& [id, object] : module.iconObjects)
            if (reinterpret_cast<HICON>(object.get()) == icon) return object.get();
    return nullptr;
}

// Compares widths only, and the first picture wins a tie: for size 32, pictures of 16 and 48 are
// both 16 away, so the one listed first is chosen. Null when the icon has no pictures.
const IconPicture* IconPictureForSize(const IconObject& icon, int size) {
    const IconPicture* best = nullptr;
    for (const IconPicture& picture : icon.pictures)
        if (!best || std::abs(picture.width - size) < std::abs(best->width - size)) best = &picture;
    return best;
}

HICON IconHandleForResource(HINSTANCE instance, UINT id) {
    ModuleResources* module = FindModule(instance);
    if (!module) return nullptr;
    auto resource = module->icons.find(id);
    // A resource without images gives no handle, so objects made here have at least one picture.
    if (resource == module->icons.end() || resource->second->images.empty()) return nullptr;
    // operator[] leaves an empty slot on the first load, which is filled below; later loads find
    // the object and return the same handle without decoding again.
    auto& object = module->iconObjects[id];
    if (!object) {
        object = std::make_unique<IconObject>();
        object->cursor = false;
        for (const DvIconImage& image : resource->second->images)
            object->pictures.push_back(DecodeIconImage(image));
    }
    return reinterpret_cast<HICON>(object.get());
}

const DvMenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::menus);
}

const DvAcceleratorResource* FindAcceleratorResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::accelerators);
}

// Looks the address up without reading what it points to, so any pointer may be asked about.
bool IsAcceleratorTable(const void* table) {
    return table && AcceleratorTables().count(table) != 0;
}

const DvBitmapResource* FindBitmapResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::bitmaps);
}

}  // namespace dvplatform

using namespace dvplatform;

// Merges the set into the module, creating the module on its first registration. Ids that the set
// does not mention keep their earlier entries.
bool DvRegisterResources(HINSTANCE instance, const DvResourceSet& set) {
    ModuleResources& module = Modules()[instance];
    // Strings are overwritten in place, unlike the other kinds, because LoadStringA copies the
    // text out and no caller holds a pointer to it.
    for (const DvStringResource& entry : set.strings) module.strings[entry.id] = entry.text;
    for (const DvMenuResource& entry : set.menus) Store(module, module.menus, entry.id, entry);
    for (const DvIconResource& entry : set.icons) {
        Store(module, module.icons, entry.id, entry);
        // A re-registered icon gets a new object on its next load; handles given out stay valid.
        auto object = module.iconObjects.find(entry.id);
        if (object != module.iconObjects.end()) {
            // Ownership must leave the map before the erase below, which would otherwise delete an
            // object whose handle is in use.
            module.replaced.emplace_back(object->second.release(), [](const void* p) {
                delete static_cast<const IconObject*>(p);
            });
            module.iconObjects.erase(object);
        }
    }
    for (const DvDialogResource& entry : set.dialogs)
        Store(module, module.dialogs, entry.id, entry);
    // Store returns the address of the kept copy, not of the caller's entry, and that address is
    // what IsAcceleratorTable later recognises.
    for (const DvAcceleratorResource& entry : set.accelerators)
        AcceleratorTables().insert(Store(module, module.accelerators, entry.id, entry));
    for (const DvBitmapResource& entry : set.bitmaps)
        Store(module, module.bitmaps, entry.id, entry);
    for (const DvToolBarResource& entry : set.toolbars)
        Store(module, module.toolbars, entry.id, entry);
    for (const DvVersionResource& entry : set.versions)
        Store(module, module.versions, entry.id, entry);
    return true;
}

const DvDialogResource* DvFindDialogResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::dialogs);
}

const DvIconResource* DvFindIconResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::icons);
}

const DvToolBarResource* DvFindToolBarResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::toolbars);
}

const DvVersionResource* DvFindVersionResource(HINSTANCE instance, LPCSTR name) {
    return FindEntry(instance, name, &ModuleResources::versions);
}

extern "C" {

// The address of a static byte serves as an instance that is unique in the process and not null; a
// null instance would select the stock icons and cursors instead.
HINSTANCE WINAPI DvProgramInstance(void) {
    static char programModule;
    return reinterpret_cast<HINSTANCE>(&programModule);
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied before the lookups, so a caller that ignores a failure still reads a terminated
    // string.
    buffer[0] = '\0';
    ModuleResources* module = FindModule(instance);
    if (!module) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    auto found = module->strings.find(id);
    if (found == module->strings.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Truncated to the buffer, never inside a UTF-8 sequence.
    const std::string& text = found->second;
    // Steps back when the first byte left out continues a character. With max 5 and the text "abc"
    // plus a two-byte character, length starts at 4, text[4] is a continuation byte, and the
    // result is "abc" with length 3.
    size_t length = std::min(text.size(), static_cast<size_t>(max - 1));
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    const UINT id = ResourceId(name);
    if (!instance) {
        // A name that is no id became 0 above, which lies outside the stock range and is refused
        // too.
        if (!IsStockIconId(id)) return nullptr;
        return reinterpret_cast<HICON>(const_cast<IconObject*>(&StockIcon()));
    }
    // Id 0 skips the lookup and ends in the same error as an id that is not registered.
    HICON icon = id ? IconHandleForResource(instance, id) : nullptr;
    if (!icon) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return icon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    const UINT id = ResourceId(name);
    if (!instance) {
        // Each id in the stock range gives the same arrow, whichever shape was asked for.
        if (!IsStockCursorId(id)) return nullptr;
        return reinterpret_cast<HCURSOR>(const_cast<IconObject*>(&StockCursor()));
    }
    // A program's own cursors are registered as icons.
    HCURSOR cursor = id ? IconHandleForResource(instance, id) : nullptr;
    if (!cursor) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return cursor;
}

}  // extern "C"
