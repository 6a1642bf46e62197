// CNoUIGroup: the AudioSuite plug-in's group: the maker "Tarnwell, Inc."
// ('TwFx'), the product "Tarnwell Audio Quellix" (1), the six effect types of
// EffectFactoryTable and the view class "NoUIView". The library owns it.
#pragma once

#include <cstdint>

#include "effectgroup.h"

class CEffectType;

class CNoUIGroup : public CEffectGroup {
public:
    CNoUIGroup();
    ~CNoUIGroup() override;

    // The library's set-up (which creates the types), then the view class.
    void Initialize() override;
    int32_t CreateEffectTypes() override;

    // One type per factory of EffectFactoryTable, up to its first null: each
    // factory makes one probe process, whose effect gives the type's id and
    // name; the probe is deleted. An entry whose probe is missing, of another
    // class or without an effect is left out. Returns the status of adding
    // the last type (0 when none was added).
    int32_t RegisterEffectTypes();
};

// What every effect type of this plug-in shares: selector 32 answered with 6,
// selectors 61, 8 and 55, one input and one output.
void ConfigureEffectType(CEffectType* type);

// A new group; null when none could be made.
CNoUIGroup* NewPlugInGroup();
