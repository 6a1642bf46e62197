// libFuzzer target: an Audio Unit's saved state as a host's session file
// holds it, read as a property list and restored into the Auto Hush
// component's unit the way a host restores a session
// (kAudioUnitProperty_ClassInfo). The unit must refuse what is malformed,
// keep its values finite where the state's are not, and save again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fourcc.h"
#include "gate.h"
#include "twbaseunit.h"
#include "unitentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static ComponentInstanceRecord record = {&UnitEntry<TWBaseUnit<CGate>>,
                                             {kAudioUnitType_Effect, FourCharCode("twgt"), FourCharCode("TwFx"), 0, 0},
                                             nullptr};
    if (record.storage == nullptr && CallComponent(&record, kComponentOpenSelect, &record) != noErr)
        std::abort();

    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    CFPropertyListRef state = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    if (state == nullptr)
        return 0;
    AudioUnitSetProperty(&record, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof state);
    CFRelease(state);

    for (AudioUnitParameterID id = 0; id < 2; ++id) {
        AudioUnitParameterValue value = 0.f;
        if (AudioUnitGetParameter(&record, id, kAudioUnitScope_Global, 0, &value) != noErr || !std::isfinite(value))
            std::abort();
    }
    CFPropertyListRef saved = nullptr;
    UInt32 savedSize = sizeof saved;
    if (AudioUnitGetProperty(&record, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &saved, &savedSize) !=
            noErr ||
        saved == nullptr)
        std::abort();
    CFRelease(saved);
    return 0;
}
