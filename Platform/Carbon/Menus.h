// Menus, as far as commands name them: the types of HICommand's menu fields.
// Menus are not built here; a nib's menu bar is kept as its description
// (SetMenuBarFromNib) and shown in the window dump.
#pragma once

#include "MacTypes.h"

typedef struct OpaqueMenuRef* MenuRef;
typedef UInt16 MenuItemIndex;
typedef UInt32 MenuCommand;
