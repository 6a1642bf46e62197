/*
 * Holds a preset: a name buffer and a heap array of parameter values that the preset owns. Init,
 * AddParameter and RemoveParameter resize the array. CopyPreset copies it, and the copy
 * constructor and assignment both go through CopyPreset.
 */
#include "filterpreset.h"

#include <cstring>

#include "textformat.h"
#include "twassert.h"

CFilterPreset::CFilterPreset() : m_pfParams(nullptr), m_lParamCount(0)
{
    SetName("Init");
}

// Delegating to the default constructor starts with no array, so CopyPreset's Init frees nothing
// stale.
CFilterPreset::CFilterPreset(const CFilterPreset& other) : CFilterPreset()
{
    CopyPreset(&other);
}

CFilterPreset& CFilterPreset::operator=(const CFilterPreset& other)
{
    if (this != &other)
        CopyPreset(&other);
    return *this;
}

CFilterPreset::~CFilterPreset()
{
    delete[] m_pfParams;
}

void CFilterPreset::Init(int32_t n)
{
    delete[] m_pfParams;
    m_pfParams = nullptr;
    m_lParamCount = 0;
    if (n > 0) {
        // The () zero-fills every value; n of 0 or less leaves an empty preset with a null array.
        m_pfParams = new float[n]();
        m_lParamCount = n;
    }
}

float CFilterPreset::GetParameter(int32_t index) const
{
    return index >= 0 && index < m_lParamCount ? m_pfParams[index] : 0.f;
}

void CFilterPreset::SetParameter(int32_t index, float value)
{
    if (index >= 0 && index < m_lParamCount)
        m_pfParams[index] = value;
}

void CFilterPreset::AddParameter()
{
    // The new last value starts at 0, and the others are kept.
    float* params = new float[m_lParamCount + 1]();
    if (m_lParamCount > 0)
        std::memcpy(params, m_pfParams, sizeof(float) * m_lParamCount);
    delete[] m_pfParams;
    m_pfParams = params;
    ++m_lParamCount;
}

void CFilterPreset::RemoveParameter()
{
    // Removing from one value or none leaves an empty preset.
    if (m_lParamCount <= 1) {
        Init(0);
        return;
    }
    float* params = new float[m_lParamCount - 1];
    std::memcpy(params, m_pfParams, sizeof(float) * (m_lParamCount - 1));
    delete[] m_pfParams;
    m_pfParams = params;
    --m_lParamCount;
}

void CFilterPreset::CopyPreset(const CFilterPreset* pSource)
{
    // The array is reallocated only when the counts differ, so copies between presets of the same
    // size reuse it.
    if (m_lParamCount != pSource->GetParameterCount())
        Init(pSource->GetParameterCount());
    TW_ASSERT(m_lParamCount == pSource->GetParameterCount());
    if (m_lParamCount > 0)
        std::memcpy(m_pfParams, pSource->m_pfParams, sizeof(float) * m_lParamCount);
    std::memcpy(m_szName, pSource->m_szName, sizeof(m_szName));
    // The terminator is forced so the name stays a C string even if the source buffer held none.
    m_szName[kPresetNameSize - 1] = '\0';
}

void CFilterPreset::SetName(const char* name)
{
    CopyText(m_szName, name, sizeof(m_szName));
}
