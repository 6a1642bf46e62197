// What the hosts of every format share to render interleaved audio through
// a plug-in's channel pointers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Channel buffers for blocks of up to blockSize frames of 1 or 2 interleaved
// channels, made once: Split spreads a block over the input buffers (a mono
// block over the first two, for a plug-in that reads two inputs), Join
// gathers the first channels of the output buffers. At least two buffers of
// each kind, more for a plug-in with more inputs or outputs.
class CChannelBlocks {
public:
    CChannelBlocks(int32_t channels, int32_t blockSize, int32_t inputs = 2, int32_t outputs = 2)
        : m_Channels(static_cast<size_t>(channels)),
          m_In(static_cast<size_t>(std::max(inputs, 2)), std::vector<float>(static_cast<size_t>(blockSize))),
          m_Out(static_cast<size_t>(std::max(outputs, 2)), std::vector<float>(static_cast<size_t>(blockSize)))
    {
        for (std::vector<float>& buffer : m_In)
            m_InPointers.push_back(buffer.data());
        for (std::vector<float>& buffer : m_Out)
            m_OutPointers.push_back(buffer.data());
    }

    float** Inputs() { return m_InPointers.data(); }
    float** Outputs() { return m_OutPointers.data(); }

    void Split(const float* interleaved, int32_t frames)
    {
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
            const float* frame = &interleaved[i * m_Channels];
            m_In[0][i] = frame[0];
            m_In[1][i] = m_Channels > 1 ? frame[1] : frame[0];
        }
    }

    void Join(float* interleaved, int32_t frames) const
    {
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
            for (size_t c = 0; c < m_Channels; ++c)
                interleaved[i * m_Channels + c] = m_Out[c][i];
    }

private:
    size_t m_Channels;
    std::vector<std::vector<float>> m_In, m_Out;
    std::vector<float*> m_InPointers, m_OutPointers;
};

// A whole interleaved signal through a block renderer (Render (input,
// output, frames)) in blocks of blockSize frames.
template <class Renderer>
std::vector<float> RenderWhole(Renderer& renderer, const std::vector<float>& input, int32_t channels,
                               int32_t blockSize)
{
    const size_t width = static_cast<size_t>(channels), block = static_cast<size_t>(blockSize);
    const size_t frames = input.size() / width;
    std::vector<float> output(input.size(), 0.f);
    for (size_t start = 0; start < frames; start += block)
        renderer.Render(&input[start * width], &output[start * width],
                        static_cast<int32_t>(std::min(block, frames - start)));
    return output;
}
