// A named set of normalised parameter values.
#pragma once

#include <cstdint>

#include "source.h"

enum : int32_t { kPresetNameSize = 24 };  // 23 characters and the NUL

class CFilterPreset {
public:
    CFilterPreset();
    CFilterPreset(const CFilterPreset& other);
    CFilterPreset& operator=(const CFilterPreset& other);
    ~CFilterPreset();

    // Discards the values; n > 0 allocates n zeros.
    void Init(int32_t n);
    float GetParameter(int32_t index) const;
    void SetParameter(int32_t index, float value);
    void AddParameter();
    void RemoveParameter();
    int32_t GetParameterCount() const { return m_lParamCount; }
    // Resizes when the counts differ, then copies the values and the name.
    void CopyPreset(const CFilterPreset* pSource);
    // Keeps at most 23 characters.
    void SetName(const char* name);

    char m_szName[kPresetNameSize];
    float* m_pfParams;
    int32_t m_lParamCount;
};
