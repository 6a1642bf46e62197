// Small filters for exercising the object model and the container.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "filter.h"
#include "regionlock.h"
#include "textformat.h"

// Two parameters: gain = 4·v0 and offset = v1 − 0.5. Processes
// out = in·gain + offset, in place or not, and records what reaches it.
class CTestFilter : public CFilter {
public:
    // Starts with gain 1 and offset 0. The constructor's ActivatePreset already counts one
    // activation and records the sample rate in force at construction.
    CTestFilter()
    {
        m_Preset.Init(2);
        m_Preset.SetParameter(0, 0.25f);  // gain 1
        m_Preset.SetParameter(1, 0.5f);   // offset 0
        ActivatePreset();
    }

    CFilter* Create() override { return new CTestFilter; }
    // The copy comes from Create, so a subclass that overrides Create gets clones of its own type,
    // and Copy then fills them from this one.
    CFilter* Clone() override
    {
        CFilter* clone = Create();
        clone->Copy(this);
        return clone;
    }

    void GetParameterName(int32_t index, char* out) override
    {
        // Any index other than 0 or 1 yields empty text. The long name tests cutting at kTextSize.
        CopyText(out, index == 0 ? "Gain" : index == 1 ? "A very long offset name" : "", kTextSize);
    }
    void GetParameterLabel(int32_t index, char* out) override { CopyText(out, index == 0 ? "x" : "", kTextSize); }
    void GetParameterDisplay(int32_t index, char* out) override { FormatText(out, "%.3f", GetParameter(index)); }

    // The gain and offset change together under the region, so a block never sees one updated
    // without the other. For example, v0 = 0.5 and v1 = 0.75 give gain 2 and offset 0.25.
    void ActivatePreset() override
    {
        CRegionLock lock(m_Region);
        m_fGain = 4.f * m_Preset.GetParameter(0);
        m_fOffset = m_Preset.GetParameter(1) - 0.5f;
        m_lActivations++;
        m_ActivationRates.push_back(m_dwSampleRate);
    }

    // A channel whose input or output is null is skipped, and the channels after it are still
    // processed. Each call counts as a block, even when samples is 0.
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override
    {
        CRegionLock lock(m_Region);
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            for (uint32_t s = 0; s < samples; ++s) {
                const float y = in[ch][s] * m_fGain + m_fOffset;
                out[ch][s] = add ? out[ch][s] + y : y;
            }
        }
        m_lBlocks++;
        return true;
    }

    // m_OnCall runs first, outside the region, so a test can act from inside the call. Reset
    // always returns 1.
    int32_t Reset() override
    {
        if (m_OnCall)
            m_OnCall();
        m_lResets++;
        return 1;
    }
    void StartProcess() override
    {
        if (m_OnCall)
            m_OnCall();
        m_lStarts++;
    }
    void StopProcess() override
    {
        if (m_OnCall)
            m_OnCall();
        m_lStops++;
    }
    int32_t SetBlockSize(uint32_t samples) override
    {
        if (m_OnCall)
            m_OnCall();
        m_BlockSizes.push_back(samples);
        return CFilter::SetBlockSize(samples);
    }
    // Records the size, then calls the base class SetBlockSize directly. It therefore skips this
    // class's override, m_OnCall and m_BlockSizes.
    int32_t GrowBlockSize(uint32_t samples) override
    {
        m_GrownSizes.push_back(samples);
        return CFilter::SetBlockSize(samples);
    }

    float m_fGain = 1.f;
    float m_fOffset = 0.f;
    int32_t m_lActivations = 0;
    int32_t m_lBlocks = 0;
    int32_t m_lResets = 0;
    int32_t m_lStarts = 0;
    int32_t m_lStops = 0;
    std::vector<uint32_t> m_BlockSizes;  // SetBlockSize calls
    std::vector<uint32_t> m_GrownSizes;  // GrowBlockSize calls
    std::vector<uint32_t> m_ActivationRates;
    std::function<void()> m_OnCall;  // run inside Reset, StartProcess, StopProcess, SetBlockSize
};

// A filter whose clones cannot themselves be cloned.
class CCloneOnceFilter : public CTestFilter {
public:
    // Only an original creates a filter. A clone has m_bOriginal false, so its Create returns
    // nullptr and its Clone returns nullptr without copying.
    CFilter* Create() override { return m_bOriginal ? new CCloneOnceFilter(false) : nullptr; }
    CFilter* Clone() override
    {
        CFilter* clone = Create();
        if (clone != nullptr)
            clone->Copy(this);
        return clone;
    }
    explicit CCloneOnceFilter(bool original = true) : m_bOriginal(original) {}

private:
    bool m_bOriginal;
};
