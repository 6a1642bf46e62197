// CFilter: base of every filter, of the filter container and of the effects.
//
// Parameters are normalised floats (nominally 0 to 1) held in the working
// preset; every change is followed by ActivatePreset, where a subclass derives
// its processing state with the sample rate in force at that call. Indexes
// outside their ranges are no errors: reads give 0 or nothing, writes are
// ignored.
//
// Threads: each object owns one recursive critical region. Subclasses take it
// in ActivatePreset, ProcessBlock and every operation that touches processing
// state; a container takes its own before any filter's. Preset management
// (AddPreset, RemovePreset, SetPresetCount, CreatePreset) takes no lock and is
// meant for construction only.
//
// Ownership: whoever creates, Creates or Clones an object disposes of it with
// Delete; the reference count serves QueryInterface callers only.
#pragma once

#include <cstdint>

#include "Multiprocessing.h"
#include "filterpreset.h"
#include "interfaces.h"
#include "source.h"

enum : int32_t { MAX_CHANNELS = 2 };

class CFilter : public IAudioEffect, public CSource {
public:
    CFilter();
    ~CFilter() override;

    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // IUnknown
    int32_t QueryInterface(const _GUID& id, void** out) override;
    int32_t AddRef() override;
    int32_t Release() override;

    // IObject
    CFilter* Clone() override;
    CFilter* Create() override;
    const char* GetName() override;
    void Walk(int32_t depth) override;

    // IAudioEffect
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
    float GetParameter(int32_t index) override;
    int32_t SetSampleRate(uint32_t hertz) override;
    int32_t SetChannels(uint32_t channels) override;
    int32_t SetBlockSize(uint32_t samples) override;
    bool Copy(IAudioEffect* source) override;

    // Takes over rate, channels, block size (through the virtual setters) and
    // the working preset, then activates it. Stored presets, the selected
    // preset, the tempo reference and the reference count stay.
    virtual bool Copy(CFilter* source);
    virtual void SetTempoReference(double* tempo);
    // Samples by which the output lags the input, fixed by the filter's
    // design whatever its settings, so a host can line the output up with
    // other tracks. 0 here; a filter that holds its input back overrides it.
    virtual uint32_t GetLatency();
    // A larger block size taken in the middle of a stream: what the container
    // calls for a block longer than the announced size. Unlike SetBlockSize,
    // which sets a filter up afresh, it keeps every sample the filter holds,
    // so the stream goes on as if the size had been announced from the
    // start. Here the same as SetBlockSize, right for every filter whose
    // block size sizes no state; a filter that holds samples in buffers
    // sized by it overrides this, and should memory run out it throws and
    // keeps its old size, so the container can grow it again later.
    virtual int32_t GrowBlockSize(uint32_t samples);

    // Stored presets.
    int32_t AddPreset(const char* name);
    void RemovePreset(int32_t lPreset);
    void SetPresetCount(int32_t count);
    void SetPreset(int32_t index);
    void WritePreset(int32_t index);
    int32_t CreatePreset(int32_t index, const char* name, const float* values);
    int32_t SetPresetName(int32_t index, const char* name);
    void SetPresetName(const char* name);
    void GetPresetName(char* out);
    int32_t GetPresetNameIndexed(int32_t index, char* out);
    int32_t SetPresetParameter(int32_t preset, int32_t parameter, float value);
    float GetPresetParameterIndexed(int32_t preset, int32_t parameter);

    double* m_pdTempo;
    uint32_t m_dwSampleRate;
    float m_fSampleRate;
    uint32_t m_dwBlockSize;
    uint32_t m_dwChannels;
    int32_t m_lPreset;
    CFilterPreset* m_pPresets;
    CFilterPreset m_Preset;
    int32_t m_lPresetCount;
    MPCriticalRegionID m_Region;
    int32_t m_lRefCount;

protected:
    // The channels whose input and output are both given, in order, into
    // channels (room for MAX_CHANNELS); returns how many there are. For
    // ProcessBlock, which skips the others.
    static int32_t RunningChannels(float* const* in, float* const* out, int32_t* channels)
    {
        int32_t running = 0;
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
            if (in[ch] != nullptr && out[ch] != nullptr)
                channels[running++] = ch;
        return running;
    }

private:
    void ReplacePresets(CFilterPreset* presets, int32_t count);
};
