// Inside the Carbon stand-in: the description of a nib's windows and menu
// bars, read from its property list and checked before anything is built.
// Also what the nib fuzzer drives.
#pragma once

#include <string>
#include <vector>

#include "CFData.h"
#include "CGImage.h"
#include "MacTypes.h"

namespace carbon {

struct CNibControl {
    OSType kind;  // kControlKindStaticText, …PushButton, …CheckBox, …HIImageView
    OSType signature;
    SInt32 id = 0;
    std::string title;
    std::string text;  // a static text's content
    SInt32 value = 0;  // a check box's: 0 or 1
    UInt32 command = 0;
    CGFloat alpha = 1.0;
};

struct CNibWindow {
    std::string name;
    std::string title;
    UInt32 modality = 0;  // kWindowModalityNone, …SystemModal or …AppModal
    bool closeBox = false;
    std::vector<CNibControl> controls;  // ControlIDs are unique in a window
};

struct CNibMenuItem {
    std::string title;
    UInt32 command = 0;
};

struct CNibMenu {
    std::string title;
    std::vector<CNibMenuItem> items;
};

struct CNibMenuBar {
    std::string name;
    std::vector<CNibMenu> menus;
};

struct CNibDescription {
    std::vector<CNibWindow> windows;
    std::vector<CNibMenuBar> menuBars;
};

// Limits of one description, beyond the property-list reader's own.
constexpr size_t kMaxNibObjects = 64;    // windows, menu bars, menus of a bar
constexpr size_t kMaxNibControls = 256;  // controls of a window, items of a menu
constexpr size_t kMaxNibText = 1024;     // bytes of a name, title or text

// Reads a description from the bytes of its XML property list. False, with
// the first thing wrong in *error, for anything the format does not allow:
// unknown keys or kinds, values of the wrong type or out of range, codes
// that are not four printable ASCII characters, duplicate ControlIDs, more
// objects or longer texts than the limits.
bool ReadNibDescription(CFDataRef data, CNibDescription* description, std::string* error);

}  // namespace carbon
