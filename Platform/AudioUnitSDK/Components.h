// The Component Manager's side of a component: how a host reaches a
// component's entry and where an instance keeps its object.
//
// A host opens an instance by making a ComponentInstanceRecord (the entry,
// the component's description and empty storage) and calling the entry with
// kComponentOpenSelect; the component stores its object in the record with
// SetComponentInstanceStorage. Every later call passes the stored object back
// to the entry. The record's layout is this stand-in's own: on the Mac it is
// hidden inside the system.
#pragma once

#include <cstdint>

#include "MacTypes.h"

typedef SInt32 ComponentResult;

// One call: the selector in `what`, the arguments in `params` in the order
// of the call (params[0] is the first), each widened to a pointer-sized
// integer; a Float32 is passed as its bit pattern.
struct ComponentParameters {
    UInt8 flags;
    UInt8 paramSize;  // bytes of arguments: the count times sizeof(intptr_t)
    SInt16 what;
    intptr_t params[1];  // allocated as long as the call needs
};

enum : SInt16 {
    kComponentOpenSelect = -1,     // params[0]: the new ComponentInstance
    kComponentCloseSelect = -2,    // params[0]: the ComponentInstance
    kComponentCanDoSelect = -3,    // params[0]: a selector; answers 1 or 0
    kComponentVersionSelect = -4,  // answers the component's version
};

enum : ComponentResult {
    badComponentInstance = static_cast<ComponentResult>(0x80008001),
    badComponentSelector = static_cast<ComponentResult>(0x80008002),
};

typedef ComponentResult (*ComponentRoutineProcPtr)(ComponentParameters* params, void* storage);

// Identifies a component: type, subtype and manufacturer (four-character
// codes); flags and mask are unused here.
struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

struct ComponentInstanceRecord {
    ComponentRoutineProcPtr entry;
    ComponentDescription description;
    void* storage;  // the component's object, set by its open call
};
typedef ComponentInstanceRecord* ComponentInstance;

inline void SetComponentInstanceStorage(ComponentInstance instance, void* storage)
{
    instance->storage = storage;
}

inline void* GetComponentInstanceStorage(ComponentInstance instance)
{
    return instance->storage;
}

inline ComponentDescription GetComponentDescription(ComponentInstance instance)
{
    return instance->description;
}
