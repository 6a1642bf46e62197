// CDJEcho: the ping-pong echo of CEcho with delays counted in beats of the
// host's tempo. With a tempo reference whose tempo t is not 0 a delay value v
// is v times four beats, v·60·R·4/t samples ("beats"); without one it is
// 2·v seconds ("ms"). The delays follow the tempo: a block that finds the
// tempo changed since the delays were computed recomputes them first. A tempo
// that gives a non-finite delay (not a number, or a tiny tempo overflowing)
// disables the unit; a finite delay is capped at echo::kMaxSeconds.
//
// Otherwise as CEcho (echo.h): units, storage, processing, threads and
// allocation. The tempo reference is read in ActivatePreset, ProcessBlock and
// the delay texts; its owner keeps it alive while it is set.
#pragma once

#include "echo.h"
#include "filter.h"

class CDJEcho : public CFilter {
public:
    CDJEcho();
    ~CDJEcho() override;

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
    void StartProcess() override;
    void StopProcess() override;
    void Delete() override;
    void ActivatePreset() override;

    CEchoUnit m_unitA;
    CEchoUnit m_unitB;
    float m_fWet;
    float m_fDry;
    double m_dTempo;  // T: the tempo the current delays were computed for

private:
    // The host's tempo now; 0 without a reference.
    double CurrentTempo() const;
    float DelayOf(float v, double tempo) const;
};
