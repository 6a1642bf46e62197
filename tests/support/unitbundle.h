// Quellix.component of this build (QUELLIX_UNIT_BUNDLE), loaded once for the
// program, and its components by subtype; both throw, with the loader's
// reason or the subtype, when there is nothing to return.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "auhost.h"

inline const CUnitBundle& ThisBuildsUnitBundle()
{
    std::string error;
    static const std::shared_ptr<CUnitBundle> bundle = SharedUnitBundle(QUELLIX_UNIT_BUNDLE, &error);
    if (bundle == nullptr)
        throw std::runtime_error(error);
    return *bundle;
}

inline const CUnitComponent& ThisBuildsUnitComponent(const char* subtype)
{
    const CUnitComponent* component = ThisBuildsUnitBundle().Find(TextCode(subtype));
    if (component == nullptr)
        throw std::runtime_error(std::string("no component ") + subtype);
    return *component;
}
