#include "revmodel.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr float kFixedGain = 0.015f;  // input gain in normal mode
constexpr float kFreezeGain = 0.f;
constexpr float kScaleRoom = 0.28f;
constexpr float kOffsetRoom = 0.7f;
constexpr float kScaleDamp = 0.4f;
constexpr float kFreezeMode = 0.5f;  // mode at or above freezes
constexpr float kAllpassFeedback = 0.5f;

// Left delay lengths in samples; the right ones add the stereo spread.
constexpr int kCombLengths[revmodel::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[revmodel::kAllpasses] = {556, 441, 341, 225};

}  // namespace

revmodel::revmodel()
    : m_fGain(0.f),
      m_fRoomSize(0.f),
      m_fRoomSize1(0.f),
      m_fDamp(0.f),
      m_fDamp1(0.f),
      m_fWet(0.f),
      m_fWet1(0.f),
      m_fWet2(0.f),
      m_fDry(0.f),
      m_fWidth(0.f),
      m_fMode(0.f)
{
    // Carve the delay memory: left combs, right combs, left allpasses, right
    // allpasses.
    float* next = m_pfDelay;
    for (int i = 0; i < kCombs; ++i) {
        m_CombL[i].setbuffer(next, kCombLengths[i]);
        next += kCombLengths[i];
    }
    for (int i = 0; i < kCombs; ++i) {
        m_CombR[i].setbuffer(next, kCombLengths[i] + kStereoSpread);
        next += kCombLengths[i] + kStereoSpread;
    }
    for (int i = 0; i < kAllpasses; ++i) {
        m_AllpassL[i].setbuffer(next, kAllpassLengths[i]);
        next += kAllpassLengths[i];
    }
    for (int i = 0; i < kAllpasses; ++i) {
        m_AllpassR[i].setbuffer(next, kAllpassLengths[i] + kStereoSpread);
        next += kAllpassLengths[i] + kStereoSpread;
    }
    static_assert(kDelaySamples == 2 * (1116 + 1188 + 1277 + 1356 + 1422 + 1491 + 1557 + 1617) + 8 * kStereoSpread +
                                       2 * (556 + 441 + 341 + 225) + 4 * kStereoSpread,
                  "delay memory holds every line");

    for (int i = 0; i < kAllpasses; ++i) {
        m_AllpassL[i].setfeedback(kAllpassFeedback);
        m_AllpassR[i].setfeedback(kAllpassFeedback);
    }
    setwet(0.5f);
    setroomsize(0.5f);  // stored 0.84
    setdry(0.6f);
    setdamp(0.5f);  // stored 0.2
    setwidth(1.f);
    setmode(0.f);
    mute();
}

void revmodel::mute()
{
    if (getmode() >= kFreezeMode)
        return;
    for (int i = 0; i < kCombs; ++i)
        m_CombL[i].mute();
    for (int i = 0; i < kCombs; ++i)
        m_CombR[i].mute();
    for (int i = 0; i < kAllpasses; ++i)
        m_AllpassL[i].mute();
    for (int i = 0; i < kAllpasses; ++i)
        m_AllpassR[i].mute();
}

void revmodel::processreplace(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip)
{
    Process<false>(inL, inR, outL, outR, n, skip);
}

void revmodel::processmix(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip)
{
    Process<true>(inL, inR, outL, outR, n, skip);
}

template <bool Mix>
void revmodel::Process(float* inL, float* inR, float* outL, float* outR, int32_t n, int skip)
{
    if (inR == nullptr)
        inR = inL;
    if (inL == nullptr)
        inL = inR;
    if (outR == nullptr)
        outR = outL;
    if (inL == nullptr || outR == nullptr)
        return;

    for (int32_t i = 0; i < n; ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * skip;
        // Both inputs are read before any output is written: in place, the
        // right dry term still sees the input.
        const float dryL = inL[at];
        const float dryR = inR[at];

        // Mono feed.
        float x = (dryL + dryR) * m_fGain;
        if (Mix && !std::isfinite(x))
            x = 0.f;

        // Eight parallel combs per side.
        float left = 0.f;
        float right = 0.f;
        for (int c = 0; c < kCombs; ++c) {
            left += m_CombL[c].process(x);
            right += m_CombR[c].process(x);
        }

        // Four allpasses in series per side.
        for (int a = 0; a < kAllpasses; ++a) {
            left = m_AllpassL[a].process(left);
            right = m_AllpassR[a].process(right);
        }

        // Stereo wet mix plus dry.
        const float mixL = (left * m_fWet1 + right * m_fWet2) + dryL * m_fDry;
        const float mixR = (right * m_fWet1 + left * m_fWet2) + dryR * m_fDry;
        if (outL != nullptr) {
            if (Mix)
                outL[at] += mixL;
            else
                outL[at] = mixL;
        }
        if (Mix)
            outR[at] += mixR;
        else
            outR[at] = mixR;
    }
}

void revmodel::update()
{
    m_fWet1 = (m_fWidth * 0.5f + 0.5f) * m_fWet;
    m_fWet2 = ((1.f - m_fWidth) * 0.5f) * m_fWet;

    if (m_fMode >= kFreezeMode) {
        m_fRoomSize1 = 1.f;
        m_fDamp1 = 0.f;
        m_fGain = kFreezeGain;
    } else {
        m_fRoomSize1 = m_fRoomSize;
        m_fDamp1 = m_fDamp;
        m_fGain = kFixedGain;
    }

    for (int i = 0; i < kCombs; ++i) {
        m_CombL[i].setfeedback(m_fRoomSize1);
        m_CombR[i].setfeedback(m_fRoomSize1);
    }
    for (int i = 0; i < kCombs; ++i) {
        m_CombL[i].setdamp(m_fDamp1);
        m_CombR[i].setdamp(m_fDamp1);
    }
}

void revmodel::setroomsize(float value)
{
    m_fRoomSize = value * kScaleRoom + kOffsetRoom;
    update();
}

float revmodel::getroomsize()
{
    return (m_fRoomSize - kOffsetRoom) / kScaleRoom;
}

void revmodel::setdamp(float value)
{
    m_fDamp = value * kScaleDamp;
    update();
}

float revmodel::getdamp()
{
    return m_fDamp / kScaleDamp;
}

void revmodel::setwet(float value)
{
    m_fWet = value;
    update();
}

float revmodel::getwet()
{
    return m_fWet;
}

// The dry level is read directly while processing: no update.
void revmodel::setdry(float value)
{
    m_fDry = value;
}

float revmodel::getdry()
{
    return m_fDry;
}

void revmodel::setwidth(float value)
{
    m_fWidth = value;
    update();
}

float revmodel::getwidth()
{
    return m_fWidth;
}

void revmodel::setmode(float value)
{
    m_fMode = value;
    update();
}

float revmodel::getmode()
{
    return m_fMode >= kFreezeMode ? 1.f : 0.f;
}
