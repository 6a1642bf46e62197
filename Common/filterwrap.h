// CFilterWrap: the filter container that turns library filters into one effect.
//
// It owns clones of the filters installed in it and runs them as serial chains
// (branches) over each block; the branches' results are summed into the
// output. Host-visible controls drive filter parameters through parameter
// maps; maps without a control hold a parameter at a fixed value. The
// container's own parameters are its controls.
//
// A control value outside [0, 1] (a host's automation, an old session) is
// kept as given, but its maps see it held to [0, 1], NaN as 0.
//
// Limits: 12 filters, 40 maps, 40 controls, 12 maps per control, two channels.
// InstallFilter returns null and AllocateParameter −1 when a limit is reached.
//
// Processing may be in place, fully or for one channel only: an input channel
// that is also an output channel is copied first. Buffers are allocated only
// by SetBlockSize and by GrowBlockSize, which ProcessBlock calls itself for a
// block longer than the announced size; the stream then goes on without a
// gap, every filter keeping the samples it holds. A steady ProcessBlock
// allocates nothing.
//
// Threads: ProcessBlock, ActivatePreset, SetParameter's control update,
// SetBlockSize, GrowBlockSize, SetSampleRate, Reset, StartProcess,
// StopProcess and InstallFilter hold the container's region, then each filter
// takes its own.
#pragma once

#include <cstdint>

#include "controlparam.h"
#include "filter.h"
#include "filternode.h"
#include "parammap.h"

enum : int32_t {
    kMaxFilters = 12,
    kMaxParamMaps = 40,
    kMaxControls = 40,
    kEffectNameSize = 30,  // 29 characters and the NUL
};

class CFilterWrap : public CFilter {
public:
    CFilterWrap();
    ~CFilterWrap() override;

    CFilter* Create() override;
    void GetEffectName(char* out) override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    void GetParameterLabel(int32_t index, char* out) override;
    void GetParameterDisplay(int32_t index, char* out) override;
    void GetParameterName(int32_t index, char* out) override;
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override;
    int32_t Reset() override;
    void StartProcess() override;
    void StopProcess() override;
    void Delete() override;
    void ActivatePreset() override;
    void SetParameter(int32_t index, float value) override;
    int32_t SetSampleRate(uint32_t hertz) override;
    int32_t SetChannels(uint32_t channels) override;
    int32_t SetBlockSize(uint32_t samples) override;
    // ProcessBlock's own growth for a longer block: new buffers, and every
    // filter grows keeping the samples it holds (a host's SetBlockSize sets
    // them up afresh).
    int32_t GrowBlockSize(uint32_t samples) override;
    using CFilter::Copy;
    // Into a container fresh from Create: maps, controls, name and clones of
    // the source's filters. False when a filter cannot be cloned.
    bool Copy(CFilter* source) override;
    void SetTempoReference(double* tempo) override;
    // The latency of the slowest branch, each the sum of its filters'; filters
    // taken out of processing count for nothing.
    uint32_t GetLatency() override;
    virtual void SetOnlyStereo(bool onlyStereo);
    virtual bool IsOnlyStereo();

    // Building an effect.
    CFilter* InstallFilter(CFilter* filter, bool makeControls, int32_t channel);
    int32_t AllocateParameter();
    int32_t SetControlName(int32_t lControlID, const char* name, const char* label);
    CControlParam* GetControlParam(int32_t lControlID);
    CParamMap* GetParamMap(int32_t lParamID);
    CFilterNode* GetFilterNode(int32_t lFilterID);
    void SetFilterChannel(int32_t lFilterID, int32_t channel);

    int32_t m_lUniqueID;
    int32_t m_lFilterCount;
    int32_t m_lControlCount;
    int32_t m_lParamCount;
    CFilterNode m_Nodes[kMaxFilters];
    CParamMap m_Maps[kMaxParamMaps];
    CControlParam m_Controls[kMaxControls];
    float* m_pfScratch[MAX_CHANNELS];
    char m_szEffectName[kEffectNameSize];
    bool m_bProcessing;
    bool m_bOnlyStereo;

private:
    bool IsControlIndex(int32_t index) const { return index >= 0 && index < m_lControlCount; }
    CFilter* MappedFilter(int32_t map);
    void RunBranches(float** source, float** out, uint32_t samples);
    // Scratch and input-copy buffers of `samples`, and the size stored.
    void ReplaceBuffers(uint32_t samples);

    // Copies of in-place input channels, as long as the scratch buffers.
    float* m_pfInputCopy[MAX_CHANNELS];
};
