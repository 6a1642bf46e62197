#include "delayunit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "twassert.h"

namespace {

// Samples over which the seam between old and new contents is cross-faded.
constexpr uint32_t kSeamSamples = 20;

}  // namespace

CDelayUnit::CDelayUnit() : m_pLine(nullptr), m_dwLength(0), m_dwWritePos(0) {}

CDelayUnit::~CDelayUnit()
{
    delete[] m_pLine;
}

// Keeps the newest min(L, L') samples, newest at the end, and cross-fades the
// seam: when shrinking, the oldest samples fade from the old line's oldest
// into the kept ones; when growing, the oldest kept samples are spread over
// the silent start so that no step appears where silence meets history.
void CDelayUnit::SetDelayLength(unsigned int dwLength)
{
    TW_ASSERT(dwLength);
    if (dwLength == m_dwLength)
        return;
    if (m_pLine == nullptr) {
        m_dwLength = dwLength;
        m_dwWritePos = 0;
        return;
    }

    const std::size_t oldLength = m_dwLength;
    const std::size_t newLength = dwLength;
    const std::size_t w = m_dwWritePos;
    const float* old = m_pLine;
    float* line = new float[newLength + 1]();

    // Newest first: old[(w − 1 − j) mod L] goes to new[L' − 1 − j].
    const std::size_t kept = std::min(oldLength, newLength);
    for (std::size_t j = 0; j < kept; ++j)
        line[newLength - 1 - j] = old[(w + oldLength - 1 - j) % oldLength];

    if (newLength < oldLength) {
        const std::size_t n = std::min<std::size_t>(newLength, kSeamSamples);
        for (std::size_t i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(n);
            line[i] = (1.f - a) * old[(w + i) % oldLength] + a * line[i];
        }
    } else {
        const std::size_t n = std::min({newLength - oldLength, newLength / 2, std::size_t{kSeamSamples}});
        for (std::size_t i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(n);
            line[i] = (1.f - a) * line[n + i];
            line[n + i] = a * line[n + i];
        }
    }

    line[newLength] = line[0];
    m_dwWritePos = 0;
    delete[] old;
    m_pLine = line;
    m_dwLength = dwLength;
}

void CDelayUnit::StartProcess()
{
    // A line whose length was never set gets no storage: nothing could be
    // written or read in a line of 0 samples.
    if (m_pLine == nullptr && m_dwLength > 0)
        m_pLine = new float[static_cast<std::size_t>(m_dwLength) + 1]();
}

void CDelayUnit::StopProcess()
{
    delete[] m_pLine;
    m_pLine = nullptr;
}

void CDelayUnit::Clear()
{
    if (m_pLine == nullptr)
        return;
    std::fill(m_pLine, m_pLine + static_cast<std::size_t>(m_dwLength) + 1, 0.f);
    m_dwWritePos = 0;
}

float CDelayUnit::GetSample(float delay) const
{
    if (m_pLine == nullptr)
        return 0.f;

    // Whole samples i and fraction f, clamped to the line before any
    // conversion, so no delay from outside reaches an undefined conversion.
    uint32_t i = 0;
    float f = 0.f;
    if (!std::isnan(delay)) {
        const float d = delay > 2.f ? delay : 2.f;
        if (static_cast<double>(d) >= static_cast<double>(m_dwLength)) {
            i = m_dwLength;
        } else {
            i = static_cast<uint32_t>(d);
            f = d - static_cast<float>(i);
        }
    }

    // k = (L + w − i) mod L, with i at most L.
    const uint32_t w = m_dwWritePos;
    const uint32_t k = w >= i ? w - i : w + (m_dwLength - i);
    return (m_pLine[k] - m_pLine[k + 1]) * f + m_pLine[k + 1];
}
