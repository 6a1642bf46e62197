// Inside the CoreFoundation stand-in: what the property-list writer asks of
// arrays and dictionaries. Not for callers.
#pragma once

#include "CFArray.h"
#include "CFDictionary.h"

namespace cf {

// Whether the values (and keys) are CF objects held with the CFType
// callbacks; only then may they be looked at as objects.
bool HoldsObjects(CFArrayRef array);
bool HoldsObjects(CFDictionaryRef dictionary);

}  // namespace cf
