// libFuzzer target: an Audio Unit's saved state as a host's session file
// holds it, read as a property list and restored into the Auto Hush
// component's unit the way a host restores a session
// (kAudioUnitProperty_ClassInfo). The unit must refuse what is malformed and
// then keep every value it had; it keeps its values finite where the state's
// are not; and what it restores saves, restores again to the same values and
// saves the same state. The input is accepted when the restore succeeds;
// libplist's tree of whatever passes the reader's checks is within the
// nesting limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fourcc.h"
#include "fuzztarget.h"
#include "gate.h"
#include "plistdepth.h"
#include "twbaseunit.h"
#include "unitentry.h"

namespace {

// The gate's two parameters.
std::vector<AudioUnitParameterValue> Values(ComponentInstanceRecord* unit)
{
    std::vector<AudioUnitParameterValue> values;
    for (AudioUnitParameterID id = 0; id < 2; ++id) {
        AudioUnitParameterValue value = 0.f;
        if (AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &value) != noErr || !std::isfinite(value))
            std::abort();
        values.push_back(value);
    }
    return values;
}

CFPropertyListRef SavedState(ComponentInstanceRecord* unit)
{
    CFPropertyListRef saved = nullptr;
    UInt32 size = sizeof saved;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &saved, &size) != noErr ||
        saved == nullptr)
        std::abort();
    return saved;
}

OSStatus Restore(ComponentInstanceRecord* unit, CFPropertyListRef state)
{
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof state);
}

CFuzzOutcome RestoreState(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    static ComponentInstanceRecord record = {&UnitEntry<TWBaseUnit<CGate>>,
                                             {kAudioUnitType_Effect, FourCharCode("twgt"), FourCharCode("TwFx"), 0, 0},
                                             nullptr};
    if (record.storage == nullptr && CallComponent(&record, kComponentOpenSelect, &record) != noErr)
        std::abort();

    const std::vector<AudioUnitParameterValue> before = Values(&record);
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    CFPropertyListRef state = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    const OSStatus restored = state != nullptr ? Restore(&record, state) : kAudioUnitErr_InvalidPropertyValue;
    if (state != nullptr)
        CFRelease(state);
    const std::vector<AudioUnitParameterValue> after = Values(&record);
    if (restored != noErr) {
        if (after != before)
            std::abort();
        return CFuzzOutcome::kRefused;
    }

    CFPropertyListRef saved = SavedState(&record);
    if (Restore(&record, saved) != noErr || Values(&record) != after)
        std::abort();
    CFPropertyListRef again = SavedState(&record);
    if (!CFEqual(again, saved))
        std::abort();
    CFRelease(again);
    CFRelease(saved);
    return CFuzzOutcome::kAccepted;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("audiounitstate", RestoreState)
