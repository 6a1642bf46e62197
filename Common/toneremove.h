// CToneRemove: removes a tone and its harmonics ('TWtr', "Tone Remover").
//
// A cascade of up to kMaxSections peaking sections per channel (cookbook,
// bandwidth form); section h sits at h·f0 with a cut of g·0.94^h dB.
// Sections at or above the limit R·(0.5 − BW/12) are left out, except the
// first, which is held at the limit.
//
// Each section's output is flushed to 0 when zero, subnormal, infinite or NaN;
// an output beyond ±100 comes out as 0 and clears that section's x1 and y1.
//
// One step goes beyond the peaking cascade: the ring floor. Two outputs of a
// section in a row below kRingFloor set its y and y1 to 0. Without it a
// narrow low section (poles within 2e-3 of the unit circle at 60 Hz) never
// dies after a loud passage: each subnormal output flushed to 0 at a zero
// crossing excites it again, so it rings on near 1e-36 for as long as silence
// lasts, and the cascade computes on subnormal numbers, some 150 000 to
// 850 000 of them per channel and second, which processors that handle
// subnormals in microcode pay for many times over. The output changes only
// below −600 dBFS.
//
// Processing may be in place; a channel with a null input or output pointer is
// skipped and its histories kept. The sections run pipelined across samples,
// both channels side by side in vector lanes, each with its own arithmetic in
// its order: the samples are those of the cascade, floor included, run sample
// by sample, whose plain form is CPerSampleCascade
// (tests/PlainForms/persamplecascade.h).
//
// Threads: ActivatePreset, ProcessBlock and Reset take the filter's region.
// Taps follow the sample rate in force at the last ActivatePreset.
// ProcessBlock and Reset never allocate.
#pragma once

#include <cstdint>

#include "biquadsection.h"
#include "filter.h"

class CToneRemove : public CFilter {
public:
    // Parameters, normalised 0 to 1.
    enum : int32_t {
        kParamFrequency,  // "Frequency": f0 = 10^(v·log10(2394.0151) + 1) Hz; shown with 2400
        kParamWidth,      // "Width": BW = (v·1.4142135)² octaves
        kParamCut,        // "Cut": g = v·80 − 40 dB (0.5 is transparent)
        kParamHarmonics,  // "Harmonics": sections trunc(v·19 + 1), held to 1 … kMaxSections
        kParamCount
    };

    enum : int32_t { kMaxSections = 20 };
    static constexpr float kRingFloor = 1e-30f;  // about −600 dBFS: a section this quiet has died away

    CToneRemove();
    ~CToneRemove() override;

    CFilter* Clone() override;
    CFilter* Create() override;
    void GetEffectName(char* out) override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    void GetParameterLabel(int32_t index, char* out) override;
    void GetParameterDisplay(int32_t index, char* out) override;
    void GetParameterName(int32_t index, char* out) override;
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override;
    int32_t Reset() override;
    void Delete() override;
    void ActivatePreset() override;

    _FilterTaps m_Taps[kMaxSections];                 // section h + 1 at index h
    _FilterState m_State[MAX_CHANNELS][kMaxSections];  // per channel and section
    int32_t m_lSectionCount;                          // 1 … kMaxSections
};
