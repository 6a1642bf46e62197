// Helpers of the AudioSuite tests: the plug-in opened in this process, a
// process made by a factory and set up as the library sets it up, and
// effects that count what reaches them. The six effect types are the
// effects' facts (effectfacts.h) in registration order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effectfactories.h"
#include "effectgroup.h"
#include "fakeeditor.h"
#include "fftnoise.h"
#include "nouiprocessas.h"

DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle);

namespace suitetest {

// NewMachOPlugIn for the test's lifetime, with a fresh fake editor;
// CloseMachOPlugIn after. The factory table is restored as well.
class CPlugInOpen {
public:
    explicit CPlugInOpen(CFBundleRef bundle = nullptr)
    {
        std::copy(EffectFactoryTable, EffectFactoryTable + kEffectFactoryTableSize, m_Table);
        g_FakeEditor.Reset();
        m_lStatus = NewMachOPlugIn(bundle);
    }
    // Opens with another factory table.
    explicit CPlugInOpen(const std::vector<EffectFactory>& table)
    {
        std::copy(EffectFactoryTable, EffectFactoryTable + kEffectFactoryTableSize, m_Table);
        std::fill(EffectFactoryTable, EffectFactoryTable + kEffectFactoryTableSize, nullptr);
        std::copy(table.begin(), table.end(), EffectFactoryTable);
        g_FakeEditor.Reset();
        m_lStatus = NewMachOPlugIn(nullptr);
    }
    ~CPlugInOpen()
    {
        CloseMachOPlugIn();
        std::copy(m_Table, m_Table + kEffectFactoryTableSize, EffectFactoryTable);
        g_FakeEditor.Reset();
    }
    int32_t Status() const { return m_lStatus; }

private:
    EffectFactory m_Table[kEffectFactoryTableSize];
    int32_t m_lStatus;
};

// A process of the factory's type, set up by the library's step.
inline std::unique_ptr<CNoUIProcessAS> MakeProcess(EffectFactory factory, int32_t channels = 2,
                                                   int32_t sampleRate = 44100)
{
    std::unique_ptr<CNoUIProcessAS> process(dynamic_cast<CNoUIProcessAS*>(factory()));
    process->SetUpProcess(nullptr, channels, sampleRate);
    return process;
}

// Noise Thinner counting the calls rendering makes, and its live instances.
class CCountingThinner : public CFFTNoise {
public:
    CCountingThinner() { ++s_lLive; }
    ~CCountingThinner() override { --s_lLive; }
    int32_t Reset() override
    {
        ++m_lResets;
        return CFFTNoise::Reset();
    }
    int32_t SetSampleRate(uint32_t hertz) override
    {
        m_Rates.push_back(hertz);
        return CFFTNoise::SetSampleRate(hertz);
    }
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override
    {
        m_Blocks.push_back(samples);
        return CFFTNoise::ProcessBlock(in, out, samples, add);
    }

    int32_t m_lResets = 0;
    std::vector<uint32_t> m_Rates;
    std::vector<uint32_t> m_Blocks;
    static inline int32_t s_lLive = 0;
};

}  // namespace suitetest
