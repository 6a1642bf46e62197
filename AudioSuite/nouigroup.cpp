/*
 * Sets the group's maker and product, adds the view factory after the library's own set-up, and
 * builds one effect type per factory by making a probe process and reading its effect. Types are
 * held in unique_ptrs and handed to AddEffectType only after the scan, so an exception while
 * probing frees every type made so far.
 */
#include "nouigroup.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "effectfactories.h"
#include "effecttype.h"
#include "filterwrap.h"
#include "fourcc.h"
#include "nouiprocessas.h"
#include "nouiview.h"

namespace {

constexpr int32_t kSecondTypeID = static_cast<int32_t>(0xABCDEF00u);
// Host capability selectors every type answers: 32 with 6, the rest as
// supported, in this order.
constexpr int32_t kAnsweredSelector = 32;
constexpr int32_t kAnswer = 6;
constexpr int32_t kSupportedSelectors[] = {61, 8, 55};

}  // namespace

CNoUIGroup::CNoUIGroup()
{
    DefineManufacturerName("Tarnwell, Inc.");
    DefineManufacturerID(FourCharCode("TwFx"));
    DefineProductName("Tarnwell Audio Quellix");
    DefineProductID(1);
}

CNoUIGroup::~CNoUIGroup() {}

void CNoUIGroup::Initialize()
{
    CEffectGroup::Initialize();
    RegisterViewClass("NoUIView", NewNoUIView);
}

int32_t CNoUIGroup::CreateEffectTypes()
{
    return RegisterEffectTypes();
}

int32_t CNoUIGroup::RegisterEffectTypes()
{
    std::vector<std::unique_ptr<CEffectType>> types;
    // The scan ends at kEffectFactoryTableSize or the first null entry, whichever comes first; no
    // entry after a null is looked at.
    for (int32_t i = 0; i < kEffectFactoryTableSize && EffectFactoryTable[i] != nullptr; ++i) {
        const EffectFactory factory = EffectFactoryTable[i];
        std::unique_ptr<CEffectProcess> probe(factory());
        // dynamic_cast gives null for a process of any other class, and probe deletes the process
        // on every path through the loop.
        CNoUIProcessAS* process = dynamic_cast<CNoUIProcessAS*>(probe.get());
        CFilterWrap* effect = process != nullptr ? process->GetEffect() : nullptr;
        if (effect == nullptr)
            continue;  // the probe goes with its effect

        // The effect's unique id is the type's first id; every type has the same kSecondTypeID.
        std::unique_ptr<CEffectType> type(new CEffectTypeAS(effect->GetUniqueID(), kSecondTypeID, 0));
        // Zero-filled, so the name ends in a null even when GetEffectName writes nothing.
        char name[32] = {};
        effect->GetEffectName(name);
        type->DefineTypeName(name);
        ConfigureEffectType(type.get());
        type->SetCreateProcessProc(factory);
        types.push_back(std::move(type));
    }

    int32_t status = kDigiNoErr;
    for (auto& type : types)
        status = AddEffectType(type.release());
    return status;
}

void ConfigureEffectType(CEffectType* type)
{
    type->SetCapabilityAnswer(kAnsweredSelector, kAnswer);
    for (int32_t selector : kSupportedSelectors)
        type->AddCapability(selector);
    type->DefineChannels(1, 1, 0);
}

CNoUIGroup* NewPlugInGroup()
{
    return new (std::nothrow) CNoUIGroup;
}
