// The body of every component entry: the open call creates the unit, every
// other call goes to the SDK's dispatch. No exception leaves an entry; it
// becomes the call's result:
//   std::bad_alloc            memFullErr (−108)
//   a thrown OSStatus         that code
//   a thrown OSErr            that code, widened with its sign
//   anything else             −1
// A unit whose constructor throws is freed by the new-expression; one whose
// PostConstructor throws is deleted here.
#pragma once

#include <new>

#include "AUBase.h"

template <class Unit>
ComponentResult UnitEntry(ComponentParameters* params, void* storage)
{
    try {
        if (params != nullptr && params->what == kComponentOpenSelect) {
            ComponentInstance instance = ComponentArgumentAs<ComponentInstance>(params, 0);
            if (instance == nullptr)
                return paramErr;
            Unit* unit = new Unit(instance);
            try {
                unit->PostConstructor();
            } catch (...) {
                delete unit;
                throw;
            }
            SetComponentInstanceStorage(instance, static_cast<AUBase*>(unit));
            return noErr;
        }
        return AUBase::ComponentEntryDispatch(params, static_cast<AUBase*>(storage));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (OSStatus status) {
        return status;
    } catch (OSErr status) {
        return status;
    } catch (...) {
        return -1;
    }
}
