// revmodel: the reverberator behind the reverb filter. Per channel eight
// parallel damped combs feed four allpasses in series; the right delays are
// 23 samples longer than the left ones. Delay lengths are fixed numbers of
// samples at every rate. The object carries all 25450 samples of delay memory
// itself, so processing never allocates.
//
// Levels: wet and dry are plain factors. Room size v is stored as
// v·0.28 + 0.7, damping as v·0.4; mode >= 0.5 freezes the tail (input gain 0,
// feedback 1, no damping) and makes mute() keep it.
//
// Processing: the two inputs are summed into one mono feed. A null right
// input or output falls back to the left one (with both right pointers null
// the left output receives both sides: processreplace leaves the right side,
// processmix adds both). A null left input falls back to the right one, a null
// left output is skipped; with no input or no output nothing runs. Both inputs
// of a sample are read before its outputs are written, so the buffers may be
// the same. processmix counts an infinite or NaN feed as silence;
// processreplace passes it to the combs, which flush it on the way out.
//
// Each comb and allpass runs over a chunk of up to 128 samples at a time,
// shorter than every delay line, with the lowpass of the sixteen combs side by
// side in vector lanes; per sample the arithmetic and the order of the sums
// are those of the one-sample form, so are the output samples. Plain form:
// CPerSampleModel (tests/PlainForms/persamplemodel.h).
//
// No lock: the owner calls the model under its own region.
#pragma once

#include <cstdint>

#include "allpass.h"
#include "comb.h"
#include "source.h"

class revmodel : public CSource {
public:
    enum : int {
        kCombs = 8,
        kAllpasses = 4,
        kStereoSpread = 23,  // samples added to every right delay
    };

    revmodel();
    ~revmodel() = default;

    revmodel(const revmodel&) = delete;
    revmodel& operator=(const revmodel&) = delete;

    void mute();
    void processreplace(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip);
    void processmix(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip);
    void setroomsize(float value);
    float getroomsize();
    void setdamp(float value);
    float getdamp();
    void setwet(float value);
    float getwet();
    void setdry(float value);
    float getdry();
    void setwidth(float value);
    float getwidth();
    void setmode(float value);
    float getmode();
    void update();

private:
    enum : int { kChunk = 128 };  // samples per pass of each stage; below every delay length

    template <bool Mix>
    void Process(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip);
    template <bool Mix>
    void ProcessChunk(const float* inL, const float* inR, float* outL, float* outR, int count, int skip);

    float m_fGain;       // input gain: 0.015, 0 when frozen
    float m_fRoomSize;   // stored, v·0.28 + 0.7
    float m_fRoomSize1;  // comb feedback in use
    float m_fDamp;       // stored, v·0.4
    float m_fDamp1;      // damping in use
    float m_fWet;
    float m_fWet1;  // wet gain, same side
    float m_fWet2;  // wet gain, other side
    float m_fDry;
    float m_fWidth;
    float m_fMode;

    comb m_CombL[kCombs];
    comb m_CombR[kCombs];
    allpass m_AllpassL[kAllpasses];
    allpass m_AllpassR[kAllpasses];

    enum : int { kDelaySamples = 25450 };  // all 24 delay lines
    float m_pfDelay[kDelaySamples];
};
