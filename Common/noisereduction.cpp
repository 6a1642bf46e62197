#include "noisereduction.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"
#include "twassert.h"
#include "vectorpath.h"

CNoiseReduction::CNoiseReduction()
    : m_lLog2FFTSize(0),
      m_lWindowSize(0),
      m_lFFTSize(0),
      m_lFifoSize(0),
      m_lInputHop(0),
      m_lOutputHop(0),
      m_pAnalysisWindow(nullptr),
      m_pSynthesisWindow(nullptr),
      m_pFFTBuffer(nullptr),
      m_fStrength(0.f)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamStrength, 0.5f);
    Init(9, 2, 2, 2);
}

CNoiseReduction::~CNoiseReduction()
{
    Finish();
}

CFilter* CNoiseReduction::Clone()
{
    CNoiseReduction* clone = new CNoiseReduction;
    clone->Copy(this);
    return clone;
}

CFilter* CNoiseReduction::Create()
{
    return new CNoiseReduction;
}

void CNoiseReduction::GetEffectName(char* out)
{
    std::strcpy(out, "NoiseReduction");
}

int32_t CNoiseReduction::GetUniqueID()
{
    return FourCharCode("TWnr");
}

int32_t CNoiseReduction::GetParameterCount()
{
    return kParamCount;
}

void CNoiseReduction::GetParameterLabel(int32_t, char* out)
{
    out[0] = '\0';
}

void CNoiseReduction::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamStrength)
        FormatText(out, "%.2f", static_cast<double>(m_Preset.GetParameter(kParamStrength)));
}

void CNoiseReduction::GetParameterName(int32_t index, char* out)
{
    if (index == kParamStrength)
        std::strcpy(out, "Noise Reduction");
}

void CNoiseReduction::Delete()
{
    delete this;
}

void CNoiseReduction::ActivatePreset()
{
    CRegionLock lock(m_Region);
    m_fStrength = m_Preset.GetParameter(kParamStrength);
}

int32_t CNoiseReduction::SetBlockSize(uint32_t samples)
{
    // The size and the FIFOs sized from it change together.
    CRegionLock lock(m_Region);
    CFilter::SetBlockSize(samples);
    Init(9, 2, 2, 2);
    return 1;
}

int32_t CNoiseReduction::GrowBlockSize(uint32_t samples)
{
    CRegionLock lock(m_Region);
    if (samples <= m_dwBlockSize)
        return 1;
    // The FIFOs first, the size after: should memory run out part-way, the
    // filter keeps its old size (a FIFO already grown only has room to spare)
    // and refuses the longer block instead of overrunning a FIFO.
    const int32_t fifoSize = FifoSize(samples);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        m_InFifo[ch].GrowBufferSize(fifoSize);
        m_OutFifo[ch].GrowBufferSize(fifoSize);
    }
    CFilter::SetBlockSize(samples);
    m_lFifoSize = fifoSize;
    return 1;
}

int32_t CNoiseReduction::FifoSize(uint32_t blockSize) const
{
    // Room for a whole block on top of the queued window in either FIFO.
    const int64_t block = blockSize > static_cast<uint32_t>(m_lInputHop) ? blockSize : m_lInputHop;
    const int64_t fifoSize = 2 * block + m_lWindowSize;
    TW_ASSERT(fifoSize <= INT32_MAX);
    return static_cast<int32_t>(fifoSize);
}

uint32_t CNoiseReduction::GetLatency()
{
    CRegionLock lock(m_Region);
    return static_cast<uint32_t>(m_lWindowSize);
}

void CNoiseReduction::Finish()
{
    delete[] m_pAnalysisWindow;
    delete[] m_pSynthesisWindow;
    delete[] m_pFFTBuffer;
    m_pAnalysisWindow = nullptr;
    m_pSynthesisWindow = nullptr;
    m_pFFTBuffer = nullptr;
    m_FFT.Finish();
}

void CNoiseReduction::Init(int32_t lLog2FFTSize, int32_t lWindowMultiple, int32_t lHopDivisor, int32_t)
{
    TW_ASSERT(lLog2FFTSize >= 3 && lLog2FFTSize <= 20);
    TW_ASSERT(lWindowMultiple >= 1 && lWindowMultiple <= 16);
    TW_ASSERT(lHopDivisor >= 1 && lHopDivisor <= (int32_t{1} << lLog2FFTSize));
    CRegionLock lock(m_Region);

    m_lLog2FFTSize = lLog2FFTSize;
    m_lFFTSize = int32_t{1} << lLog2FFTSize;
    m_lWindowSize = lWindowMultiple * m_lFFTSize;
    m_lInputHop = m_lFFTSize / lHopDivisor;
    m_lOutputHop = m_lFFTSize / lHopDivisor;

    Finish();
    m_pAnalysisWindow = new float[m_lWindowSize]();
    m_pSynthesisWindow = new float[m_lWindowSize]();
    m_pFFTBuffer = new float[m_lFFTSize]();
    m_FFT.Init(m_lLog2FFTSize);

    m_lFifoSize = FifoSize(m_dwBlockSize);
    // Both channels, whatever the channel count: a mono-configured filter fed
    // a second channel must not run past its FIFOs.
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        m_InFifo[ch].SetBufferSize(m_lFifoSize);
        m_OutFifo[ch].SetBufferSize(m_lFifoSize);
    }
    CreateWindows();
    Reset();
}

void CNoiseReduction::CreateWindows()
{
    const int32_t nw = m_lWindowSize;
    float* a = m_pAnalysisWindow;
    float* s = m_pSynthesisWindow;

    // Hamming, the angle formed in single precision.
    for (int32_t i = 0; i < nw; ++i) {
        const float angle = static_cast<float>(i) * TWOPI / static_cast<float>(nw - 1);
        const float w = static_cast<float>(0.54 - 0.46 * std::cos(static_cast<double>(angle)));
        a[i] = w;
        s[i] = w;
    }
    if (nw <= m_lFFTSize)
        return;

    // A window longer than the transform: sinc factors with zeros at the
    // multiples of N (analysis) and of the hop (synthesis), so the folded
    // frames overlap-add to an almost flat response.
    const float half = static_cast<float>(nw - 1) / 2.f;
    const float n = static_cast<float>(m_lFFTSize);
    const float hop = static_cast<float>(m_lOutputHop);
    for (int32_t i = 0; i < nw; ++i) {
        const float x = static_cast<float>(i) - half;  // never 0: nw is even
        a[i] = static_cast<float>(a[i] * (n * std::sin(static_cast<double>(PI * x / n)) / (PI * x)));
        if (m_lOutputHop != 0)
            s[i] = static_cast<float>(s[i] * (hop * std::sin(static_cast<double>(PI * x / hop)) / (PI * x)));
    }
    float sum = 0.f;
    for (int32_t i = 0; i < nw; ++i)
        sum += a[i];
    // The analysis window sums to 2 afterwards.
    const float toTwo = 2.f / sum;
    const float fromTwo = sum / 2.f;
    for (int32_t i = 0; i < nw; ++i) {
        a[i] *= toTwo;
        s[i] *= fromTwo;
    }
}

int32_t CNoiseReduction::Reset()
{
    CRegionLock lock(m_Region);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        // The input queue starts with one window of zeros, the output empty.
        m_InFifo[ch].Clear();
        m_InFifo[ch].m_lReadPos = 0;
        m_InFifo[ch].m_lWritePos = m_lWindowSize;
        m_OutFifo[ch].Clear();
        m_OutFifo[ch].m_lWritePos = 0;
    }
    return 1;
}

void CNoiseReduction::FoldInput(const float* pFrame)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const int32_t n = m_lFFTSize;
        float* __restrict buffer = m_pFFTBuffer;
        const float* __restrict window = m_pAnalysisWindow;
        if (m_lWindowSize == 2 * n) {
            // The usual window of two transform lengths, in one sweep; the same
            // sums, in the same order, as clearing and adding.
            for (int32_t i = 0; i < n; ++i)
                buffer[i] = (0.f + pFrame[i] * window[i]) + pFrame[n + i] * window[n + i];
            return;
        }
        std::memset(buffer, 0, sizeof(float) * n);
        for (int32_t base = 0; base < m_lWindowSize; base += n)
            for (int32_t i = 0; i < n; ++i)
                buffer[i] += pFrame[base + i] * window[base + i];
    });
}

void CNoiseReduction::UnfoldOutput(float* pDest)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const int32_t n = m_lFFTSize;
        const float* __restrict buffer = m_pFFTBuffer;
        const float* __restrict window = m_pSynthesisWindow;
        for (int32_t base = 0; base < m_lWindowSize; base += n)
            for (int32_t i = 0; i < n; ++i)
                pDest[base + i] += buffer[i] * window[base + i];
    });
}

bool CNoiseReduction::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    // The block size is read under the region: a concurrent SetBlockSize may
    // shrink the FIFOs this block would be checked against.
    CRegionLock lock(m_Region);
    if (samples > m_dwBlockSize)
        return false;
    const int32_t n = static_cast<int32_t>(samples);
    const float p = (m_fStrength + m_fStrength) * 0.4f + 1.f;
    const float scale = static_cast<float>(m_lFFTSize);

    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        if (in[ch] == nullptr || out[ch] == nullptr)
            continue;
        CShiftBuffer& input = m_InFifo[ch];
        CShiftBuffer& output = m_OutFifo[ch];
        input.ShiftIn(in[ch], n);

        // Frames are read at a running offset and the input FIFO compacted
        // once after the last, which leaves it as a compaction per frame would.
        int32_t consumed = 0;
        while (output.m_lWritePos - output.m_lReadPos < n &&
               input.m_lWritePos - input.m_lReadPos - consumed >= m_lInputHop) {
            const int32_t frame = input.m_lReadPos + consumed;
            TW_ASSERT(frame + m_lWindowSize <= input.m_lBufferSize);
            TW_ASSERT(output.m_lWritePos + m_lWindowSize <= output.m_lBufferSize);
            // analysis window and fold
            FoldInput(input.m_pBuffer + frame);
            consumed += m_lInputHop;
            // spectrum, magnitude law, back
            m_FFT.Forward(m_pFFTBuffer);
            m_Law.Apply(m_pFFTBuffer, m_lFFTSize / 2, scale, p);
            m_FFT.Inverse(m_pFFTBuffer);
            // synthesis window and overlap-add
            UnfoldOutput(output.m_pBuffer + output.m_lWritePos);
            output.m_lWritePos += m_lOutputHop;
        }
        input.IncrementRead(consumed);

        if (output.m_lWritePos - output.m_lReadPos >= n)
            output.ShiftOut(out[ch], n, add);
    }
    return true;
}
