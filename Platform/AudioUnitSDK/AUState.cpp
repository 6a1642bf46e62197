// The saved state of a unit (kAudioUnitProperty_ClassInfo): a dictionary of
//   "version"       0
//   "type", "subtype", "manufacturer"   the component's codes, as 32-bit numbers
//   "data"          the global parameters: a big-endian 32-bit count, then per
//                   parameter its 32-bit id and its Float32 bits, ids ascending
//   "name"          the present preset's name (optional)
// A host keeps it in its session file, so a restore treats it as untrusted:
// everything is checked before anything changes.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "AUBase.h"

namespace {

const CFStringRef kVersionKey = CFSTR("version");
const CFStringRef kTypeKey = CFSTR("type");
const CFStringRef kSubtypeKey = CFSTR("subtype");
const CFStringRef kManufacturerKey = CFSTR("manufacturer");
const CFStringRef kDataKey = CFSTR("data");
const CFStringRef kNameKey = CFSTR("name");

constexpr SInt32 kStateVersion = 0;
constexpr size_t kCountBytes = 4;
constexpr size_t kEntryBytes = 8;

void PutBigEndian(std::vector<UInt8>& bytes, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<UInt8>(value >> shift));
}

UInt32 GetBigEndian(const UInt8* bytes)
{
    return static_cast<UInt32>(bytes[0]) << 24 | static_cast<UInt32>(bytes[1]) << 16 |
           static_cast<UInt32>(bytes[2]) << 8 | bytes[3];
}

void SetNumber(CFMutableDictionaryRef state, CFStringRef key, SInt32 value)
{
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
    CFDictionarySetValue(state, key, number);
    CFRelease(number);
}

// The 32-bit number under the key; false when it is missing, not a number
// or does not fit.
bool GetNumber(CFDictionaryRef state, CFStringRef key, SInt32* value)
{
    const void* number = CFDictionaryGetValue(state, key);
    return number != nullptr && CFGetTypeID(number) == CFNumberGetTypeID() &&
           CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt32Type, value);
}

using ParameterValues = std::vector<std::pair<AudioUnitParameterID, AudioUnitParameterValue>>;

// The parameters of "data"; false when its length is not what its count says.
bool ParseParameters(CFDataRef data, ParameterValues* values)
{
    const CFIndex length = CFDataGetLength(data);
    const UInt8* bytes = CFDataGetBytePtr(data);
    if (length < static_cast<CFIndex>(kCountBytes) || bytes == nullptr)
        return false;
    const UInt32 count = GetBigEndian(bytes);
    if ((static_cast<size_t>(length) - kCountBytes) / kEntryBytes != count ||
        (static_cast<size_t>(length) - kCountBytes) % kEntryBytes != 0)
        return false;
    values->reserve(count);
    for (UInt32 i = 0; i < count; ++i) {
        const UInt8* entry = bytes + kCountBytes + i * kEntryBytes;
        const UInt32 bits = GetBigEndian(entry + 4);
        AudioUnitParameterValue value;
        std::memcpy(&value, &bits, sizeof value);
        values->emplace_back(GetBigEndian(entry), value);
    }
    return true;
}

}  // namespace

OSStatus AUBase::SaveState(CFPropertyListRef* outData)
{
    if (outData == nullptr)
        return paramErr;
    const ComponentDescription description = GetComponentDescription();
    CFMutableDictionaryRef state =
        CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    SetNumber(state, kVersionKey, kStateVersion);
    SetNumber(state, kTypeKey, static_cast<SInt32>(description.componentType));
    SetNumber(state, kSubtypeKey, static_cast<SInt32>(description.componentSubType));
    SetNumber(state, kManufacturerKey, static_cast<SInt32>(description.componentManufacturer));

    const std::vector<AudioUnitParameterID> ids = Globals()->ParameterIDs();
    std::vector<UInt8> bytes;
    bytes.reserve(kCountBytes + ids.size() * kEntryBytes);
    PutBigEndian(bytes, static_cast<UInt32>(ids.size()));
    for (AudioUnitParameterID id : ids) {
        const AudioUnitParameterValue value = Globals()->GetParameter(id);
        UInt32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        PutBigEndian(bytes, id);
        PutBigEndian(bytes, bits);
    }
    CFDataRef data = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    CFDictionarySetValue(state, kDataKey, data);
    CFRelease(data);

    const AUPreset preset = CopyCurrentPreset();
    if (preset.presetName != nullptr) {
        CFDictionarySetValue(state, kNameKey, preset.presetName);
        CFRelease(preset.presetName);
    }
    *outData = state;
    return noErr;
}

// A state whose parameters hold a value that is not finite keeps the
// parameter's value; ids this unit does not have are ignored (a state from
// a version with more parameters). The present preset becomes the user's
// settings under the state's name.
OSStatus AUBase::RestoreState(CFPropertyListRef inData)
{
    if (inData == nullptr || CFGetTypeID(inData) != CFDictionaryGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;
    CFDictionaryRef state = static_cast<CFDictionaryRef>(inData);
    const ComponentDescription description = GetComponentDescription();
    SInt32 version, type, subtype, manufacturer;
    if (!GetNumber(state, kVersionKey, &version) || version != kStateVersion || !GetNumber(state, kTypeKey, &type) ||
        !GetNumber(state, kSubtypeKey, &subtype) || !GetNumber(state, kManufacturerKey, &manufacturer) ||
        static_cast<OSType>(type) != description.componentType ||
        static_cast<OSType>(subtype) != description.componentSubType ||
        static_cast<OSType>(manufacturer) != description.componentManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;

    const void* data = CFDictionaryGetValue(state, kDataKey);
    ParameterValues values;
    if (data == nullptr || CFGetTypeID(data) != CFDataGetTypeID() ||
        !ParseParameters(static_cast<CFDataRef>(data), &values))
        return kAudioUnitErr_InvalidPropertyValue;
    const void* name = CFDictionaryGetValue(state, kNameKey);
    if (name != nullptr && CFGetTypeID(name) != CFStringGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;

    for (const auto& parameter : values)
        if (std::isfinite(parameter.second))
            Globals()->SetExistingParameter(parameter.first, parameter.second);
    if (name != nullptr)
        SetAFactoryPresetAsCurrent(AUPreset{-1, static_cast<CFStringRef>(name)});
    return noErr;
}
