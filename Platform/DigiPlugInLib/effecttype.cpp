/*
 * Stores each effect type's ids, name, channel layout, factory and a fixed table of
 * selector/answer pairs searched linearly. AddCapability and DefineChannels both go through
 * SetCapabilityAnswer, so each selector appears once. CEffectTypeAS adds its two entries in its
 * constructor, before the program can set others.
 */
#include "effecttype.h"

#include <cstdio>

#include "daeerror.h"

namespace {

// This is the answer that AddCapability gives.
constexpr int32_t kSupported = 1;
constexpr int32_t kChannelsSelector = 29;
constexpr int32_t kRenderSelector = 7;
constexpr int32_t kOptionsSelector = 21;

}  // namespace

CEffectType::CEffectType(int32_t typeID, int32_t productID, int32_t options)
    : m_lTypeID(typeID),
      m_lProductID(productID),
      m_lOptions(options),
      m_szName(),
      m_lInputs(0),
      m_lOutputs(0),
      m_lChannelOptions(0),
      m_pCreate(nullptr),
      m_Capabilities(),
      m_lCapabilityCount(0)
{
}

CEffectType::~CEffectType() {}

void CEffectType::DefineTypeName(const char* name)
{
    // At most 31 characters are kept, always terminated; a null name becomes empty.
    std::snprintf(m_szName, sizeof m_szName, "%s", name != nullptr ? name : "");
}

// A selector given again takes the new answer; one more than the table holds
// is a broken set-up.
void CEffectType::SetCapabilityAnswer(int32_t selector, int32_t answer)
{
    for (int32_t i = 0; i < m_lCapabilityCount; ++i)
        if (m_Capabilities[i].selector == selector) {
            m_Capabilities[i].answer = answer;
            return;
        }
    // The search runs first, so replacing a selector still works with the table full; only a 33rd
    // distinct selector throws.
    if (m_lCapabilityCount == kMaxCapabilities)
        throw CDAEError(kDigiErrBadArgument);
    m_Capabilities[m_lCapabilityCount++] = Capability{selector, answer};
}

void CEffectType::AddCapability(int32_t selector)
{
    SetCapabilityAnswer(selector, kSupported);
}

void CEffectType::DefineChannels(int32_t inputs, int32_t outputs, int32_t options)
{
    m_lInputs = inputs;
    m_lOutputs = outputs;
    m_lChannelOptions = options;
    AddCapability(kChannelsSelector);
}

bool CEffectType::GetCapability(int32_t selector, int32_t* answer) const
{
    for (int32_t i = 0; i < m_lCapabilityCount; ++i)
        if (m_Capabilities[i].selector == selector) {
            *answer = m_Capabilities[i].answer;
            return true;
        }
    return false;
}

CEffectTypeAS::CEffectTypeAS(int32_t typeID, int32_t productID, int32_t options)
    : CEffectType(typeID, productID, options)
{
    AddCapability(kRenderSelector);
    // options 3 makes GetCapability(21) yield 3.
    SetCapabilityAnswer(kOptionsSelector, options);
}
