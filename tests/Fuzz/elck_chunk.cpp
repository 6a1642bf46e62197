// libFuzzer target: the settings chunk 'elck' as a host's session file
// hands it to a process. Whatever the bytes, the read stays inside them, the
// controls stay within their ranges, and the chunk the process writes next
// reads back completely and unchanged. The input is accepted when the process
// takes the chunk without an error.
// Seeds in corpus/elck_chunk/, keys and tags in elck_chunk.dict.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effectprocess.h"
#include "fuzztarget.h"
#include "plugincontrol.h"

namespace {

// A process with the controls of an effect of four parameters: the master
// bypass and four continuous controls, '0djp' to '3djp'.
class CFuzzProcess : public CEffectProcess {
public:
    CFuzzProcess()
    {
        AddControl(new CPluginControl_OnOff(0x62797061, "Master Bypass\nBypass", false, true));  // 'bypa'
        DefineMasterBypassControlIndex(1);
        for (int32_t i = 0; i < 4; ++i)
            AddControl(new CPluginControl_LinearGain(0x30646A70 + i * 0x01000000, "TW", 0.0, 1.0, 0.01, 0.5, true));
    }
};

std::vector<uint8_t> Written(CFuzzProcess& process)
{
    int32_t size = 0;
    if (process.GetChunkSize(kDigiControlsChunk, &size) != kDigiNoErr)
        __builtin_trap();
    std::vector<uint8_t> chunk(static_cast<size_t>(size));
    if (process.GetChunk(kDigiControlsChunk, chunk.data(), size) != kDigiNoErr)
        __builtin_trap();
    return chunk;
}

CFuzzOutcome SetChunk(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return CFuzzOutcome::kRefused;
    // The bytes in a buffer of their own length, so any read past them is seen.
    const std::vector<uint8_t> chunk(data, data + size);
    CFuzzProcess process;
    const int32_t taken = process.SetChunk(kDigiControlsChunk, chunk.data(), static_cast<int32_t>(chunk.size()));

    for (int32_t index = 1; index <= process.GetNumControls(); ++index) {
        const CPluginControl* control = process.GetControl(index);
        const double number = control->GetNumber();
        if (!(number >= control->Minimum() && number <= control->Maximum()))
            __builtin_trap();
    }
    const std::vector<uint8_t> written = Written(process);
    CFuzzProcess again;
    if (again.SetChunk(kDigiControlsChunk, written.data(), static_cast<int32_t>(written.size())) != kDigiNoErr)
        __builtin_trap();
    if (Written(again) != written)
        __builtin_trap();
    return taken == kDigiNoErr ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("elck_chunk", SetChunk)
