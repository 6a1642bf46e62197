// CTestGain: a test effect for the VST shell, a container with one gain
// filter. Control 0 "Gain" (percent display) sets the gain to twice its value
// (TEST_GAIN_VARIANT 2: minus twice, a different id and name); control 1
// "Rate" drives nothing and shows half the sample rate at value 1 (frequency
// display). Three presets: "Unity" (0.5), "Quiet" (0.25), "Silent" (0).
// Counts its Reset calls.
#pragma once

#include <cstdint>

#include "filterwrap.h"

#ifndef TEST_GAIN_VARIANT
#define TEST_GAIN_VARIANT 1
#endif

// out = g · in (added in add mode); in place allowed, null channels skipped.
class CGainFilter : public CFilter {
public:
    CGainFilter();
    CFilter* Create() override;
    CFilter* Clone() override;
    void GetParameterName(int32_t index, char* out) override;
    void GetParameterLabel(int32_t index, char* out) override;
    void ActivatePreset() override;
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override;

    float m_fGain;
};

class CTestGain : public CFilterWrap {
public:
    CTestGain();
    int32_t Reset() override;

    int32_t m_lResets;
};
