#include "revmodel.h"

#include <cmath>
#include <cstddef>

#include "vectorpath.h"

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
    RunVectorPath([&]() TW_VECTOR_BODY {
        for (int32_t start = 0; start < n; start += kChunk) {
            const int count = n - start < kChunk ? static_cast<int>(n - start) : kChunk;
            const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(start) * skip;
            ProcessChunk<Mix>(inL + first, inR + first, outL != nullptr ? outL + first : nullptr, outR + first, count,
                              skip);
        }
    });
}

// One chunk, each stage over the whole chunk in turn; per sample the sums run
// in the order of the one-sample form. The chunk is shorter than every delay
// line, so each stage reads its delayed samples before it writes their places.
template <bool Mix>
__attribute__((always_inline)) inline void revmodel::ProcessChunk(const float* inL, const float* inR, float* outL,
                                                                  float* outR, int count, int skip)
{
    // Both inputs of every sample are read before any output is written: in
    // place, the right dry term still sees the input.
    float dryL[kChunk], dryR[kChunk], feed[kChunk];
    for (int k = 0; k < count; ++k) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) * skip;
        dryL[k] = inL[at];
        dryR[k] = inR[at];
    }
    // Mono feed.
    for (int k = 0; k < count; ++k) {
        const float x = (dryL[k] + dryR[k]) * m_fGain;
        feed[k] = Mix && !std::isfinite(x) ? 0.f : x;
    }

    // Eight parallel combs per side: their outputs summed in comb order, the
    // lowpass of all sixteen side by side, then the feedback written back.
    float left[kChunk] = {}, right[kChunk] = {};
    float damped[2 * kCombs][kChunk];
    comb* combs[2 * kCombs];
    float* lines[2 * kCombs];
    for (int c = 0; c < kCombs; ++c) {
        combs[2 * c] = &m_CombL[c];
        combs[2 * c + 1] = &m_CombR[c];
        lines[2 * c] = damped[2 * c];
        lines[2 * c + 1] = damped[2 * c + 1];
        m_CombL[c].ReadBlock(left, damped[2 * c], count);
        m_CombR[c].ReadBlock(right, damped[2 * c + 1], count);
    }
    comb::Damp<2 * kCombs>(combs, lines, count);
    for (int c = 0; c < 2 * kCombs; ++c)
        combs[c]->WriteBlock(damped[c], feed, count);

    // Four allpasses in series per side.
    for (int a = 0; a < kAllpasses; ++a) {
        m_AllpassL[a].ProcessBlock(left, count);
        m_AllpassR[a].ProcessBlock(right, count);
    }

    // Stereo wet mix plus dry, the left output before the right.
    if (outL != nullptr) {
        for (int k = 0; k < count; ++k) {
            const float mixL = (left[k] * m_fWet1 + right[k] * m_fWet2) + dryL[k] * m_fDry;
            float& target = outL[static_cast<std::ptrdiff_t>(k) * skip];
            target = Mix ? target + mixL : mixL;
        }
    }
    for (int k = 0; k < count; ++k) {
        const float mixR = (right[k] * m_fWet1 + left[k] * m_fWet2) + dryR[k] * m_fDry;
        float& target = outR[static_cast<std::ptrdiff_t>(k) * skip];
        target = Mix ? target + mixR : mixR;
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
