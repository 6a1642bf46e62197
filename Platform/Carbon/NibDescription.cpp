/*
 * Turns the bytes of an XML property list into a CNibDescription of windows and menu bars,
 * checking every key, type, code and limit as it goes. ReadNibDescription parses the list, then
 * walks its two top-level sections and hands each named object to CReader::Window or
 * CReader::MenuBar, which descend through controls, menus and items. Every reading step goes
 * through one CReader: a step that finds something wrong records the reason and returns false, so
 * each caller just returns on false and the first reason survives. Dictionaries are read as lists
 * sorted by key, so the order of checks, and so the first error reported, does not depend on the
 * dictionary's internal order. On any failure the output description is reset to empty.
 */
#include "NibDescription.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "CFPropertyList.h"
#include "Controls.h"
#include "MacWindows.h"

namespace carbon {
namespace {

// Reads one description; every check that fails stores the first reason and
// makes the rest of the reading give up.
class CReader {
public:
    // The error string belongs to the caller and must outlive the reader.
    explicit CReader(std::string* error) : m_pError(error) {}

    // Keeps only the first reason, so the outer callers that fail in turn as the reading unwinds
    // leave it as it is. It always returns false, so a check can end with return Fail(...). For
    // example, where 'window "main": Title' and what "not a string" give 'window "main": Title:
    // not a string', while an empty where gives the bare what.
    bool Fail(const std::string& where, const std::string& what)
    {
        if (m_pError->empty())
            *m_pError = where.empty() ? what : where + ": " + what;
        return false;
    }

    // A null value, a value that is not a string, and a string that CFStringGetCStringPtr cannot
    // give as UTF-8 bytes all fail with the same message. The limit is checked on the copied
    // bytes, so a text of exactly kMaxNibText bytes passes.
    bool Text(CFTypeRef value, const std::string& where, std::string* text)
    {
        if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
            return Fail(where, "not a string");
        const char* bytes = CFStringGetCStringPtr(static_cast<CFStringRef>(value), kCFStringEncodingUTF8);
        if (bytes == nullptr)
            return Fail(where, "not a string");
        text->assign(bytes);
        if (text->size() > kMaxNibText)
            return Fail(where, "longer than " + std::to_string(kMaxNibText) + " bytes");
        return true;
    }

    // Four printable ASCII characters.
    bool Code(CFTypeRef value, const std::string& where, OSType* code)
    {
        std::string text;
        if (!Text(value, where, &text))
            return false;
        if (text.size() != 4 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
            return Fail(where, "not four printable ASCII characters");
        *code = 0;
        // Packs the characters big-endian, with the first character in the top byte: "abcd" gives
        // 0x61626364.
        for (char c : text)
            *code = (*code << 8) | static_cast<unsigned char>(c);
        return true;
    }

    bool Integer(CFTypeRef value, const std::string& where, SInt32* number)
    {
        // A number of a floating-point type fails even when it is whole, such as 2.0, and so does
        // one that CFNumberGetValue cannot give as an SInt32.
        if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID() ||
            CFNumberIsFloatType(static_cast<CFNumberRef>(value)) ||
            !CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, number))
            return Fail(where, "not a 32-bit integer");
        return true;
    }

    bool Fraction(CFTypeRef value, const std::string& where, CGFloat* number)
    {
        double read = 0;
        // The range test is negated as a whole, so a NaN, for which every comparison is false, is
        // refused as well. Any number is read as a double, so integers 0 and 1 pass.
        if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID() ||
            !CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &read) || !(read >= 0 && read <= 1))
            return Fail(where, "not a number from 0 to 1");
        *number = read;
        return true;
    }

    bool Flag(CFTypeRef value, const std::string& where, bool* flag)
    {
        if (value == nullptr || CFGetTypeID(value) != CFBooleanGetTypeID())
            return Fail(where, "not a boolean");
        *flag = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
        return true;
    }

    // The dictionary's entries sorted by key, each key one of the allowed
    // names.
    bool Entries(CFTypeRef value, const std::string& where, std::initializer_list<const char*> allowed,
                 std::vector<std::pair<std::string, CFTypeRef>>* entries)
    {
        // kMaxNibControls limits every dictionary read through Entries: the top level and each
        // window, control, menu and item. Only the per-section lists of objects use AnyEntries
        // with their own limit.
        if (!AnyEntries(value, where, kMaxNibControls, entries))
            return false;
        // Checked after sorting, so the unknown key reported is the alphabetically first one, not
        // the first one in the file.
        for (const auto& entry : *entries)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* name) { return entry.first == name; }))
                return Fail(where, "unknown key \"" + entry.first + "\"");
        return true;
    }

    // The dictionary's entries sorted by key, at most limit of them.
    bool AnyEntries(CFTypeRef value, const std::string& where, size_t limit,
                    std::vector<std::pair<std::string, CFTypeRef>>* entries)
    {
        if (value == nullptr || CFGetTypeID(value) != CFDictionaryGetTypeID())
            return Fail(where, "not a dictionary");
        CFDictionaryRef dictionary = static_cast<CFDictionaryRef>(value);
        const size_t count = static_cast<size_t>(CFDictionaryGetCount(dictionary));
        // The count is checked before any key is copied, so an oversized dictionary is refused
        // before anything is allocated for it.
        if (count > limit)
            return Fail(where, "more than " + std::to_string(limit) + " entries");
        std::vector<const void*> keys(count), values(count);
        CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
        entries->clear();
        for (size_t i = 0; i < count; ++i) {
            std::string key;
            // A key that is not a string, or is longer than kMaxNibText, fails with the location
            // plus ": a key".
            if (!Text(keys[i], where + ": a key", &key))
                return false;
            entries->emplace_back(std::move(key), values[i]);
        }
        // Sorting by key makes the reading order, and so the first error, the same for the same
        // dictionary whatever its internal order.
        std::sort(entries->begin(), entries->end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return true;
    }

    bool Array(CFTypeRef value, const std::string& where, size_t limit, std::vector<CFTypeRef>* elements)
    {
        if (value == nullptr || CFGetTypeID(value) != CFArrayGetTypeID())
            return Fail(where, "not an array");
        CFArrayRef array = static_cast<CFArrayRef>(value);
        const size_t count = static_cast<size_t>(CFArrayGetCount(array));
        if (count > limit)
            return Fail(where, "more than " + std::to_string(limit) + " elements");
        elements->clear();
        // The elements are taken as CFArrayGetValueAtIndex returns them, without a retain, so they
        // stay usable only while the parsed root is held.
        for (size_t i = 0; i < count; ++i)
            elements->push_back(CFArrayGetValueAtIndex(array, static_cast<CFIndex>(i)));
        return true;
    }

    // Each structural reader fills one object in place and, like the primitive readers, returns
    // false once the reason is recorded.
    bool Control(CFTypeRef value, const std::string& where, CNibControl* control);
    bool Window(const std::string& name, CFTypeRef value, CNibWindow* window);
    bool MenuBar(const std::string& name, CFTypeRef value, CNibMenuBar* bar);
    bool Menu(CFTypeRef value, const std::string& where, CNibMenu* menu);
    bool MenuItem(CFTypeRef value, const std::string& where, CNibMenuItem* item);

private:
    std::string* m_pError;
};

struct CKindName {
    const char* name;
    OSType kind;
};
// Kind names are matched exactly, case included. A name not in this table is refused.
constexpr CKindName kKinds[] = {
    {"StaticText", kControlKindStaticText},
    {"PushButton", kControlKindPushButton},
    {"CheckBox", kControlKindCheckBox},
    {"ImageView", kControlKindHIImageView},
};

struct CModalityName {
    const char* name;
    UInt32 modality;
};
// Only these three modalities can come from a nib. Window-modal, which needs a parent, is set only
// through SetWindowModality.
constexpr CModalityName kModalities[] = {
    {"None", kWindowModalityNone},
    {"SystemModal", kWindowModalitySystemModal},
    {"AppModal", kWindowModalityAppModal},
};

bool CReader::Control(CFTypeRef value, const std::string& where, CNibControl* control)
{
    std::vector<std::pair<std::string, CFTypeRef>> entries;
    // A field left out of the dictionary keeps CNibControl's default: id 0, value 0, command 0,
    // alpha 1, and an empty title and text.
    if (!Entries(value, where, {"Kind", "Signature", "ID", "Title", "Text", "Value", "Command", "Alpha"}, &entries))
        return false;
    bool hasKind = false, hasSignature = false;
    for (const auto& [key, entry] : entries) {
        const std::string at = where + ": " + key;
        if (key == "Kind") {
            std::string name;
            if (!Text(entry, at, &name))
                return false;
            const auto* found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                             [&](const CKindName& kind) { return name == kind.name; });
            if (found == std::end(kKinds))
                return Fail(at, "unknown kind \"" + name + "\"");
            control->kind = found->kind;
            hasKind = true;
        } else if (key == "Signature") {
            if (!Code(entry, at, &control->signature))
                return false;
            hasSignature = true;
        } else if (key == "ID") {
            if (!Integer(entry, at, &control->id))
                return false;
        } else if (key == "Title") {
            if (!Text(entry, at, &control->title))
                return false;
        } else if (key == "Text") {
            if (!Text(entry, at, &control->text))
                return false;
        } else if (key == "Value") {
            if (!Integer(entry, at, &control->value))
                return false;
        } else if (key == "Command") {
            if (!Code(entry, at, &control->command))
                return false;
        } else if (!Fraction(entry, at, &control->alpha)) {
            return false;
        }
    }
    // Checked after the loop, so a missing key is found whatever the other entries hold. With both
    // keys missing, the message names Kind.
    if (!hasKind || !hasSignature)
        return Fail(where, hasKind ? "no Signature" : "no Kind");
    // The cross-field rules come after the loop, once the kind is known.
    if (!control->text.empty() && control->kind != kControlKindStaticText)
        return Fail(where, "Text belongs to a StaticText only");
    // A CheckBox accepts a value of 0 or 1, and every other kind accepts only 0. A CheckBox with
    // Value 2 fails with "...: Value: out of the control's range 0 to 1".
    const SInt32 maximum = control->kind == kControlKindCheckBox ? 1 : 0;
    if (control->value < 0 || control->value > maximum)
        return Fail(where + ": Value", "out of the control's range 0 to " + std::to_string(maximum));
    return true;
}

bool CReader::Window(const std::string& name, CFTypeRef value, CNibWindow* window)
{
    const std::string where = "window \"" + name + "\"";
    // Set before reading so the name is always filled in, even when a later check fails.
    window->name = name;
    std::vector<std::pair<std::string, CFTypeRef>> entries;
    if (!Entries(value, where, {"Title", "Modality", "CloseBox", "Controls"}, &entries))
        return false;
    for (const auto& [key, entry] : entries) {
        const std::string at = where + ": " + key;
        if (key == "Title") {
            if (!Text(entry, at, &window->title))
                return false;
        } else if (key == "Modality") {
            std::string modality;
            if (!Text(entry, at, &modality))
                return false;
            const auto* found = std::find_if(std::begin(kModalities), std::end(kModalities),
                                             [&](const CModalityName& kind) { return modality == kind.name; });
            if (found == std::end(kModalities))
                return Fail(at, "unknown modality \"" + modality + "\"");
            window->modality = found->modality;
        } else if (key == "CloseBox") {
            if (!Flag(entry, at, &window->closeBox))
                return false;
        } else {
            // The only allowed key left is Controls.
            std::vector<CFTypeRef> controls;
            if (!Array(entry, at, kMaxNibControls, &controls))
                return false;
            for (size_t i = 0; i < controls.size(); ++i) {
                CNibControl control;
                // Each control is located by its index, as in 'window "main": Controls 3'.
                if (!Control(controls[i], at + " " + std::to_string(i), &control))
                    return false;
                // A ControlID is the pair of signature and id, so two controls may share a
                // signature when their ids differ. The scan is quadratic, but with at most 256
                // controls that comes to at most 32,640 comparisons.
                for (const CNibControl& other : window->controls)
                    if (other.signature == control.signature && other.id == control.id)
                        return Fail(at + " " + std::to_string(i), "a second control with the same ControlID");
                window->controls.push_back(std::move(control));
            }
        }
    }
    return true;
}

bool CReader::MenuItem(CFTypeRef value, const std::string& where, CNibMenuItem* item)
{
    std::vector<std::pair<std::string, CFTypeRef>> entries;
    // Title is required. Command is optional and stays 0 when it is absent.
    if (!Entries(value, where, {"Title", "Command"}, &entries))
        return false;
    bool hasTitle = false;
    for (const auto& [key, entry] : entries) {
        if (key == "Title") {
            if (!Text(entry, where + ": Title", &item->title))
                return false;
            hasTitle = true;
        } else if (!Code(entry, where + ": Command", &item->command)) {
            return false;
        }
    }
    // This is true when a title was read. Otherwise Fail records "no Title" and gives false.
    return hasTitle || Fail(where, "no Title");
}

bool CReader::Menu(CFTypeRef value, const std::string& where, CNibMenu* menu)
{
    std::vector<std::pair<std::string, CFTypeRef>> entries;
    if (!Entries(value, where, {"Title", "Items"}, &entries))
        return false;
    bool hasTitle = false;
    for (const auto& [key, entry] : entries) {
        if (key == "Title") {
            if (!Text(entry, where + ": Title", &menu->title))
                return false;
            hasTitle = true;
            continue;
        }
        // The only other allowed key is Items. A menu without Items has no items.
        std::vector<CFTypeRef> items;
        if (!Array(entry, where + ": Items", kMaxNibControls, &items))
            return false;
        for (size_t i = 0; i < items.size(); ++i) {
            // The item is appended first and then filled in place. A failure leaves it half read,
            // and ReadNibDescription then discards everything.
            menu->items.emplace_back();
            if (!MenuItem(items[i], where + ": item " + std::to_string(i), &menu->items.back()))
                return false;
        }
    }
    return hasTitle || Fail(where, "no Title");
}

bool CReader::MenuBar(const std::string& name, CFTypeRef value, CNibMenuBar* bar)
{
    const std::string where = "menu bar \"" + name + "\"";
    bar->name = name;
    std::vector<CFTypeRef> menus;
    // A menu bar is an array of menus with no dictionary around it, and it is limited to
    // kMaxNibObjects menus.
    if (!Array(value, where, kMaxNibObjects, &menus))
        return false;
    for (size_t m = 0; m < menus.size(); ++m) {
        bar->menus.emplace_back();
        if (!Menu(menus[m], where + ": menu " + std::to_string(m), &bar->menus.back()))
            return false;
    }
    return true;
}

}  // namespace

bool ReadNibDescription(CFDataRef data, CNibDescription* description, std::string* error)
{
    // Both outputs are reset first, so a caller that reuses them never sees a stale result.
    error->clear();
    *description = CNibDescription();
    CReader reader(error);
    // Every parse failure gives the same message, because the parser is not asked for its own
    // error.
    CFPropertyListRef root = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    if (root == nullptr)
        return reader.Fail("", "not an XML property list (malformed, truncated, too large or too deep)");

    bool read = true;
    std::vector<std::pair<std::string, CFTypeRef>> sections;
    // The top level may hold only Windows and MenuBars, and either may be absent. Sorted by key,
    // MenuBars comes before Windows, so menu bars are read first.
    read = reader.Entries(root, "the description", {"Windows", "MenuBars"}, &sections);
    // Both loops test read first, so the first failure stops all further reading.
    for (size_t s = 0; read && s < sections.size(); ++s) {
        std::vector<std::pair<std::string, CFTypeRef>> objects;
        // Each section maps object names to objects, with at most kMaxNibObjects entries. Its
        // errors are located by the section's name alone.
        read = reader.AnyEntries(sections[s].second, sections[s].first, kMaxNibObjects, &objects);
        for (size_t i = 0; read && i < objects.size(); ++i) {
            if (objects[i].first.size() > kMaxNibText) {
                read = reader.Fail(sections[s].first, "a name longer than " + std::to_string(kMaxNibText) + " bytes");
            } else if (sections[s].first == "Windows") {
                description->windows.emplace_back();
                read = reader.Window(objects[i].first, objects[i].second, &description->windows.back());
            } else {
                description->menuBars.emplace_back();
                read = reader.MenuBar(objects[i].first, objects[i].second, &description->menuBars.back());
            }
        }
    }
    // Released on both paths. All text has already been copied into std::string, so nothing
    // borrowed from the root is used after this.
    CFRelease(root);
    // A failure returns an empty description, not the part read before the error.
    if (!read)
        *description = CNibDescription();
    return read;
}

}  // namespace carbon
