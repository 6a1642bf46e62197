// CEffectProcessAS: a process that renders audio blocks. The host connects
// sample buffers (inputs and outputs 0 to 47, each with a sample count and a
// sample rate), then asks for a block; the library calls the program's
// RenderBlock with the state of the master bypass. RenderBlock reads the
// connections and sets their counts as it renders.
//
// Threads: connecting and rendering happen on the host's processing thread,
// one block at a time; nothing here allocates or locks.
#pragma once

#include <cstdint>

#include "effectprocess.h"

class CConnection {
public:
    float* GetBuffer() const { return m_pBuffer; }
    int32_t GetSampleCount() const { return m_lCount; }
    void SetSampleCount(int32_t count) { m_lCount = count; }
    float GetSampleRate() const { return m_fRate; }

private:
    friend class CEffectProcessAS;
    float* m_pBuffer = nullptr;
    int32_t m_lCount = 0;
    float m_fRate = 0.f;
    bool m_bConnected = false;
};

class CEffectProcessAS : public virtual CEffectProcess {
public:
    CEffectProcessAS();
    ~CEffectProcessAS() override;

    CEffectProcessAS* GetAudioSuiteProcess() override { return this; }

    // Renders the connected block; returns the samples rendered, 0 when
    // nothing was.
    virtual int32_t RenderBlock(bool bypass) = 0;
    // The library's render entry: RenderBlock with the master bypass.
    int32_t RenderAudio() { return RenderBlock(IsBypassed()); }

    // Null for a connection the host has not made.
    CConnection* GetInputConnection(int32_t index);
    CConnection* GetOutputConnection(int32_t index);

    // The host's side: a buffer, its count and rate; Disconnect removes it.
    int32_t Connect(int32_t side, int32_t index, float* buffer, int32_t count, float sampleRate);
    int32_t Disconnect(int32_t side, int32_t index);
    // Of a connection: false when absent.
    bool GetConnection(int32_t side, int32_t index, DigiConnection* out) const;

private:
    CConnection* Find(int32_t side, int32_t index);

    CConnection m_Inputs[kDigiMaxConnections];
    CConnection m_Outputs[kDigiMaxConnections];
};
