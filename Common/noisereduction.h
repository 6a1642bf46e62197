// CNoiseReduction: broadband noise reduction by a short-time Fourier transform.
//
// Each channel is cut into frames of Nw = 1024 samples every D = 256 samples;
// a frame is weighted by the analysis window, folded onto N = 512 points,
// transformed, every bin is given the gain p·m^(p−1) of its own magnitude m
// (weak bins, noise, go down; strong bins pass), transformed back, weighted by
// the synthesis window over the full 1024 samples and overlap-added. The fold
// aliases an impulse into echoes at ±512 samples, and the overlap-add of the
// window pair is not flat: a constant comes out as a ripple between about
// 0.85 and 1.0 with a period of 256 samples.
//
// One parameter, "Noise Reduction" s in [0, 1] (default 0.5): p = 2s·0.4 + 1,
// 1 to 1.8. The strength takes effect at ActivatePreset; a newly constructed
// filter processes with strength 0 until then.
//
// Output sample t counted from the last reset (or SetBlockSize) is the
// resynthesis of input sample t − 1024, at every block size and whatever the
// partition into blocks; a growth of the block size in mid-stream
// (GrowBlockSize) keeps the count going. Blocks up to the block size are
// processed, in place allowed; a longer block returns false and touches
// nothing. Channels 0 and 1 only; a channel whose input or output pointer
// is null is skipped.
//
// Threads: ProcessBlock, ActivatePreset, Reset, GrowBlockSize and Init (so
// SetBlockSize) run in the filter's region. Only construction, Init
// (SetBlockSize) and GrowBlockSize allocate; ProcessBlock and Reset never do.
#pragma once

#include <cstdint>

#include "filter.h"
#include "magnitudelaw.h"
#include "realfft.h"
#include "shiftbuffer.h"

class CNoiseReduction : public CFilter {
public:
    enum : int32_t { kParamStrength, kParamCount };  // "Noise Reduction", s

    // Single-precision constants of the window formulas.
    static constexpr float PI = 3.1415927f;
    static constexpr float TWOPI = 6.2831855f;

    CNoiseReduction();
    ~CNoiseReduction() override;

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
    int32_t SetBlockSize(uint32_t samples) override;
    // A longer block in mid-stream: both FIFOs of each channel grow and keep
    // the queued input, the positions and the overlap-add sums ahead of the
    // write position, so no sample is lost and the delay runs on. When memory
    // runs out it throws and keeps the old block size.
    int32_t GrowBlockSize(uint32_t samples) override;
    // Nw: the input queue starts each run with one window of zeros.
    uint32_t GetLatency() override;

    // Arguments: log2 of the FFT size N (3 to 20), window multiple (Nw = that
    // times N), hop divisor (D = I = N / that, at least 1), unused. Reallocates
    // everything, rebuilds the windows and resets.
    void Init(int32_t lLog2FFTSize, int32_t lWindowMultiple, int32_t lHopDivisor, int32_t lUnused);
    void Finish();

    // Weights the Nw frame samples by the analysis window and folds them onto
    // the N points of the frame buffer.
    void FoldInput(const float* pFrame);
    // Adds the frame buffer, repeated over Nw samples and weighted by the
    // synthesis window, into pDest[0 … Nw − 1].
    void UnfoldOutput(float* pDest);
    void CreateWindows();
    // 2·max(blockSize, D) + Nw: a whole block on top of the queued window.
    int32_t FifoSize(uint32_t blockSize) const;

    int32_t m_lLog2FFTSize;
    int32_t m_lWindowSize;
    int32_t m_lFFTSize;
    int32_t m_lFifoSize;
    int32_t m_lInputHop;
    int32_t m_lOutputHop;
    float* m_pAnalysisWindow;
    float* m_pSynthesisWindow;
    float* m_pFFTBuffer;
    CShiftBuffer m_InFifo[MAX_CHANNELS];
    CShiftBuffer m_OutFifo[MAX_CHANNELS];
    float m_fStrength;
    CRealFFT m_FFT;
    CMagnitudeLaw m_Law;
};
