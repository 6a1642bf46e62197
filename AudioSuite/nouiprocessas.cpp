#include "nouiprocessas.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "effectshell.h"
#include "filterwrap.h"

namespace {

// The last rate before any block: no block has been rendered yet.
constexpr int32_t kNoBlockYet = 4112;

int32_t Count(const CConnection* connection)
{
    const int32_t count = connection->GetSampleCount();
    return count > 0 ? count : 0;
}

void Clear(float* samples, int32_t n)
{
    std::memset(samples, 0, sizeof(float) * static_cast<size_t>(n));
}

// memmove: a host may hand one buffer as input and output.
void Copy(float* to, const float* from, int32_t n)
{
    std::memmove(to, from, sizeof(float) * static_cast<size_t>(n));
}

}  // namespace

CNoUIProcessAS::CNoUIProcessAS(CFilterWrap* effect)
    : m_fShellRate(std::numeric_limits<float>::quiet_NaN()), m_lLastRate(kNoBlockYet)
{
    m_pEffect = effect;
    m_pShell = new CEffect(nullptr, effect);
}

CNoUIProcessAS::~CNoUIProcessAS() {}

CFilterWrap* CNoUIProcessAS::GetEffect()
{
    return m_pEffect;
}

void CNoUIProcessAS::FollowShellRate(float rate)
{
    if (std::isnan(rate) || rate == m_fShellRate)
        return;
    m_fShellRate = rate;
    m_pShell->setSampleRate(rate);
}

int32_t CNoUIProcessAS::RenderBlock(bool bypass)
{
    // The library's rate drives the reset; the first block only records it.
    const int32_t rate = GetSampleRate();
    if (rate != m_lLastRate) {
        if (m_lLastRate != kNoBlockYet)
            m_pEffect->Reset();
        m_lLastRate = rate;
    }

    CConnection* out0 = GetOutputConnection(0);
    CConnection* out1 = GetOutputConnection(1);
    CConnection* in0 = GetInputConnection(0);
    CConnection* in1 = GetInputConnection(1);
    if (in0 != nullptr && in1 != nullptr && out0 != nullptr && out1 != nullptr)
        return RenderStereo(bypass, in0, in1, out0, out1);
    if (in0 != nullptr && out0 != nullptr)
        return RenderMono(bypass, in0, out0);
    return 0;
}

int32_t CNoUIProcessAS::RenderStereo(bool bypass, CConnection* in0, CConnection* in1, CConnection* out0,
                                     CConnection* out1)
{
    float* in[2] = {in0->GetBuffer(), in1->GetBuffer()};
    float* out[2] = {out0->GetBuffer(), out1->GetBuffer()};
    if (in[0] == nullptr || in[1] == nullptr || out[0] == nullptr || out[1] == nullptr)
        return 0;
    const int32_t n = Count(in0);
    if (Count(in1) != n)
        return 0;

    if (bypass) {
        Copy(out[0], in[0], n);
        Copy(out[1], in[1], n);
    } else {
        FollowShellRate(in0->GetSampleRate());
        m_pShell->setNumInputs(2);
        m_pShell->setNumOutputs(2);
        // Clearing an output that is also an input would lose the input:
        // then the effect replaces the outputs itself, reading copies.
        const bool shared = in[0] == out[0] || in[0] == out[1] || in[1] == out[0] || in[1] == out[1];
        if (shared) {
            m_pShell->processReplacing(in, out, n);
        } else {
            Clear(out[0], n);
            Clear(out[1], n);
            m_pShell->process(in, out, n);
        }
    }
    out0->SetSampleCount(n);
    out1->SetSampleCount(n);
    in0->SetSampleCount(0);
    in1->SetSampleCount(0);
    return n;
}

int32_t CNoUIProcessAS::RenderMono(bool bypass, CConnection* in0, CConnection* out0)
{
    float* input = in0->GetBuffer();
    float* output = out0->GetBuffer();
    if (input == nullptr || output == nullptr)
        return 0;
    const int32_t n = Count(in0);

    if (bypass) {
        Copy(output, input, n);
    } else {
        FollowShellRate(in0->GetSampleRate());
        // A stereo-only effect gets the input on both channels and adds
        // both of its channels into the one output.
        const bool stereoOnly = m_pEffect->IsOnlyStereo();
        float* in[2] = {input, stereoOnly ? input : nullptr};
        float* out[2] = {output, stereoOnly ? output : nullptr};
        m_pShell->setNumInputs(1);
        m_pShell->setNumOutputs(1);
        if (input == output) {
            m_pShell->processReplacing(in, out, n);
        } else {
            Clear(output, n);
            m_pShell->process(in, out, n);
        }
    }
    out0->SetSampleCount(n);
    in0->SetSampleCount(0);
    return n;
}
