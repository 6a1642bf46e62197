/*
 * Hosts Audio Unit components straight from a bundle's code. CUnitBundle reads the Info.plist's
 * AudioComponents list and resolves each listed factory function, and SharedUnitBundle keeps one
 * loaded bundle per path. CUnitInstance builds a component instance record around a chosen entry
 * and sends every Audio Unit call through that record. Opening an instance installs
 * CUnitInstance::Input as the render callback. Render then stores the host's channel pointers in
 * the instance, and the unit pulls them back through that callback during AudioUnitRender.
 * CUnitBlockRenderer and RenderInterleaved add block-by-block rendering of interleaved signals
 * through CChannelBlocks and RenderWhole.
 */
#include "auhost.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Bytes per sample in the canonical float format; a frame count times this gives a channel
// buffer's byte size, e.g. 512 frames give 2048 bytes.
constexpr UInt32 kSampleBytes = sizeof(Float32);

// The string under the key, or empty.
std::string Entry(CFDictionaryRef dictionary, const char* key)
{
    // The key becomes a temporary CFString only for the lookup and is released straight after; the
    // value from CFDictionaryGetValue is not owned here, so it is not released.
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    const void* value = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    // A value of another type, such as a number, counts as missing and gives empty text, which
    // TextCode later turns into 0 for the code fields.
    return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? UnitText(static_cast<CFStringRef>(value))
                                                                          : std::string();
}

// A list of channel buffers for up to two channels.
struct CBufferList {
    // Laid out like an AudioBufferList (count, then buffers) so List() can pass it where a list is
    // expected, with storage for two buffers.
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[2];
    AudioBufferList* List() { return reinterpret_cast<AudioBufferList*>(this); }
};

}  // namespace

std::string UnitText(CFStringRef string)
{
    if (string == nullptr)
        return "";
    // CFStringGetMaximumSizeForEncoding gives an upper bound on the UTF-8 bytes, and the extra
    // byte holds the terminator CFStringGetCString writes.
    const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(static_cast<size_t>(size), '\0');
    if (!CFStringGetCString(string, &text[0], size, kCFStringEncodingUTF8))
        return "";
    // The buffer was sized for the worst case, so it is cut back to the bytes written before the
    // terminator.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string CodeText(OSType code)
{
    // Unpacks the most significant byte first, so it becomes the first character; the reverse of
    // TextCode.
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
            static_cast<char>(code)};
}

OSType TextCode(const std::string& text)
{
    // Any other length, including empty, gives 0 rather than a partial code.
    if (text.size() != 4)
        return 0;
    OSType code = 0;
    for (char c : text)
        code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

CUnitBundle::CUnitBundle() : m_pBundle(nullptr) {}

CUnitBundle::~CUnitBundle()
{
    if (m_pBundle != nullptr)
        CFRelease(m_pBundle);
}

// Builds everything in locals and replaces m_pBundle, m_Path and m_Components only after every
// listed component has an entry, so a failed Load leaves an earlier successful load in place.
bool CUnitBundle::Load(const std::string& path, std::string* error)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           static_cast<CFIndex>(path.size()), true);
    // CFBundleCreate is only tried for a valid URL, and the URL is released whether or not a
    // bundle was made.
    CFBundleRef bundle = url != nullptr ? CFBundleCreate(nullptr, url) : nullptr;
    if (url != nullptr)
        CFRelease(url);
    if (bundle == nullptr) {
        *error = "not a bundle: " + path;
        return false;
    }
    const void* list = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("AudioComponents"));
    std::vector<CUnitComponent> components;
    // A missing key, or a value that is not an array, gives a count of zero, which ends in the
    // no-component error below.
    const CFIndex count = list != nullptr && CFGetTypeID(list) == CFArrayGetTypeID()
                              ? CFArrayGetCount(static_cast<CFArrayRef>(list))
                              : 0;
    for (CFIndex i = 0; i < count; ++i) {
        const void* item = CFArrayGetValueAtIndex(static_cast<CFArrayRef>(list), i);
        // Entries that are not dictionaries are skipped instead of failing the load.
        if (item == nullptr || CFGetTypeID(item) != CFDictionaryGetTypeID())
            continue;
        CFDictionaryRef dictionary = static_cast<CFDictionaryRef>(item);
        CUnitComponent component = {};
        // A missing type, subtype or manufacturer text, or one that is not four characters long,
        // becomes 0 through TextCode.
        component.description.componentType = TextCode(Entry(dictionary, "type"));
        component.description.componentSubType = TextCode(Entry(dictionary, "subtype"));
        component.description.componentManufacturer = TextCode(Entry(dictionary, "manufacturer"));
        component.name = Entry(dictionary, "name");
        component.factory = Entry(dictionary, "factoryFunction");
        CFStringRef factory = CFStringCreateWithCString(nullptr, component.factory.c_str(), kCFStringEncodingUTF8);
        component.entry = reinterpret_cast<ComponentRoutineProcPtr>(CFBundleGetFunctionPointerForName(bundle, factory));
        CFRelease(factory);
        // One factory name that cannot be resolved fails the whole bundle, so every component a
        // loaded bundle keeps has a non-null entry.
        if (component.entry == nullptr) {
            CFRelease(bundle);
            *error = path + ": no entry \"" + component.factory + "\" for " + component.name;
            return false;
        }
        components.push_back(component);
    }
    if (components.empty()) {
        CFRelease(bundle);
        *error = path + ": no Audio Unit component in its Info.plist";
        return false;
    }
    // Releases the bundle kept by a previous Load before taking ownership of the new one.
    if (m_pBundle != nullptr)
        CFRelease(m_pBundle);
    m_pBundle = bundle;
    m_Path = path;
    m_Components = std::move(components);
    return true;
}

// Holds only weak references, so a bundle stays cached while some caller holds it and is loaded
// again after the last holder lets go; the mutex makes concurrent first calls for one path share a
// single CUnitBundle.
std::shared_ptr<CUnitBundle> SharedUnitBundle(const std::string& path, std::string* error)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<CUnitBundle>> bundles;
    std::lock_guard<std::mutex> guard(lock);
    // operator[] inserts an empty weak_ptr for an unseen path, and lock() on it, or on an expired
    // entry, gives null.
    std::shared_ptr<CUnitBundle> bundle = bundles[path].lock();
    if (bundle == nullptr) {
        bundle = std::make_shared<CUnitBundle>();
        // A failed load is not cached, so the next call for this path tries again.
        if (!bundle->Load(path, error))
            return nullptr;
        bundles[path] = bundle;
    }
    return bundle;
}

const CUnitComponent* CUnitBundle::Find(OSType subtype) const
{
    // Linear search on the subtype alone; when two components share a subtype, the first one
    // listed wins.
    for (const CUnitComponent& component : m_Components)
        if (component.description.componentSubType == subtype)
            return &component;
    return nullptr;
}

void* CUnitBundle::Function(const char* name) const
{
    CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    void* function = CFBundleGetFunctionPointerForName(m_pBundle, text);
    CFRelease(text);
    return function;
}

// A null storage marks the instance as closed, which IsOpen and Close test.
CUnitInstance::CUnitInstance()
    : m_Record{nullptr, {}, nullptr},
      m_pInput(nullptr),
      m_dwInputChannels(0),
      m_bSupplyInput(false),
      m_bInputSilent(false),
      m_dwInputBytes(0),
      m_dSampleTime(0.0)
{
}

CUnitInstance::~CUnitInstance()
{
    Close();
}

bool CUnitInstance::Open(const CUnitComponent& component, OSStatus* status)
{
    Close();
    // The record gets the entry and description before the open call because Unit() is just this
    // record's address, which the entry receives as the instance.
    m_Record = ComponentInstanceRecord{component.entry, component.description, nullptr};
    OSStatus result = CallComponent(Unit(), kComponentOpenSelect, Unit());
    if (result == noErr) {
        // Registering Input with this as its reference ties the callback to this object, so it
        // must stay alive while the unit can render.
        const AURenderCallbackStruct input = {&CUnitInstance::Input, this};
        result = Set(kAudioUnitProperty_SetRenderCallback, input, kAudioUnitScope_Input);
        // A unit that opened but refuses the callback is closed again, so a true result always
        // means a connected instance.
        if (result != noErr)
            Close();
    }
    if (status != nullptr)
        *status = result;
    return result == noErr;
}

void CUnitInstance::Close()
{
    // The close call is made only while storage is non-null, and storage is cleared afterwards, so
    // a second Close does nothing.
    if (m_Record.storage != nullptr)
        CallComponent(Unit(), kComponentCloseSelect, Unit());
    m_Record.storage = nullptr;
}

OSStatus CUnitInstance::SetStreamFormat(AudioUnitScope scope, Float64 rate, UInt32 channels)
{
    return Set(kAudioUnitProperty_StreamFormat, CanonicalStreamFormat(rate, channels), scope);
}

OSStatus CUnitInstance::SetStreamFormats(Float64 rate, UInt32 channels)
{
    const OSStatus result = SetStreamFormat(kAudioUnitScope_Input, rate, channels);
    // The output format is set only when the input format was accepted, and the first failing
    // status is returned.
    return result != noErr ? result : SetStreamFormat(kAudioUnitScope_Output, rate, channels);
}

OSStatus CUnitInstance::SetMaxFramesPerSlice(UInt32 frames)
{
    return Set(kAudioUnitProperty_MaximumFramesPerSlice, frames);
}

OSStatus CUnitInstance::SetInPlace(bool inPlace)
{
    return Set(kAudioUnitProperty_InPlaceProcessing, UInt32{inPlace ? 1u : 0u});
}

OSStatus CUnitInstance::SetBypass(bool bypass)
{
    return Set(kAudioUnitProperty_BypassEffect, UInt32{bypass ? 1u : 0u});
}

OSStatus CUnitInstance::Start(Float64 rate, UInt32 channels, UInt32 maxFrames)
{
    OSStatus result = SetStreamFormats(rate, channels);
    // A maxFrames of 0 leaves the unit's maximum frames per slice unchanged, and Initialize runs
    // only after every setting succeeded.
    if (result == noErr && maxFrames > 0)
        result = SetMaxFramesPerSlice(maxFrames);
    return result != noErr ? result : Initialize();
}

std::vector<AudioUnitParameterID> CUnitInstance::ParameterList(AudioUnitScope scope)
{
    UInt32 size = 0;
    // Queries the byte size first, then fetches that many IDs; a failed query, an empty list or a
    // failed fetch all give an empty vector.
    if (AudioUnitGetPropertyInfo(Unit(), kAudioUnitProperty_ParameterList, scope, 0, &size, nullptr) != noErr)
        return {};
    // Four bytes per ID, e.g. 12 bytes give three IDs.
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    if (ids.empty() ||
        AudioUnitGetProperty(Unit(), kAudioUnitProperty_ParameterList, scope, 0, ids.data(), &size) != noErr)
        return {};
    return ids;
}

OSStatus CUnitInstance::ParameterInfo(AudioUnitParameterID id, CUnitParameter* parameter, AudioUnitScope scope)
{
    AudioUnitParameterInfo info = {};
    UInt32 size = sizeof info;
    const OSStatus result = AudioUnitGetProperty(Unit(), kAudioUnitProperty_ParameterInfo, scope, id, &info, &size);
    // On failure *parameter is left untouched.
    if (result != noErr)
        return result;
    // The fixed-size name need not be terminated, so strnlen bounds it by the array size.
    parameter->name.assign(info.name, strnlen(info.name, sizeof info.name));
    parameter->cfName = UnitText(info.cfNameString);
    parameter->unitName = UnitText(info.unitName);
    parameter->unit = info.unit;
    parameter->minValue = info.minValue;
    parameter->maxValue = info.maxValue;
    parameter->defaultValue = info.defaultValue;
    parameter->flags = info.flags;
    // cfNameString is released only when the unit flags it as the caller's to release, while
    // unitName is released whenever present.
    if (info.cfNameString != nullptr && (info.flags & kAudioUnitParameterFlag_CFNameRelease) != 0)
        CFRelease(info.cfNameString);
    if (info.unitName != nullptr)
        CFRelease(info.unitName);
    return noErr;
}

float CUnitInstance::GetParameter(AudioUnitParameterID id)
{
    float value = 0.f;
    // Reads global scope, element 0; a failed call leaves 0, which cannot be told apart from a
    // real 0.
    AudioUnitGetParameter(Unit(), id, kAudioUnitScope_Global, 0, &value);
    return value;
}

OSStatus CUnitInstance::SetParameter(AudioUnitParameterID id, float value, AudioUnitScope scope,
                                     AudioUnitElement element)
{
    // The last argument is the buffer offset in frames; 0 applies the value from the start of the
    // next render.
    return AudioUnitSetParameter(Unit(), id, scope, element, value, 0);
}

std::string CUnitInstance::ParameterString(AudioUnitParameterID id, const float* value, OSStatus* status)
{
    // outString starts null, so after a failed query UnitText gives empty text and nothing is
    // released.
    AudioUnitParameterStringFromValue query = {id, value, nullptr};
    const OSStatus result = Get(kAudioUnitProperty_ParameterStringFromValue, &query);
    if (status != nullptr)
        *status = result;
    const std::string text = UnitText(query.outString);
    if (query.outString != nullptr)
        CFRelease(query.outString);
    return text;
}

std::vector<std::pair<SInt32, std::string>> CUnitInstance::FactoryPresets()
{
    CFArrayRef array = nullptr;
    std::vector<std::pair<SInt32, std::string>> presets;
    if (Get(kAudioUnitProperty_FactoryPresets, &array) != noErr || array == nullptr)
        return presets;
    // Names are copied into strings while the array is still held, and only the array is released
    // afterwards.
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        const AUPreset* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, i));
        presets.emplace_back(preset->presetNumber, UnitText(preset->presetName));
    }
    CFRelease(array);
    return presets;
}

OSStatus CUnitInstance::SetPreset(SInt32 number)
{
    // Selects a preset through the present-preset property by number alone, with no name.
    return Set(kAudioUnitProperty_PresentPreset, AUPreset{number, nullptr});
}

std::pair<SInt32, std::string> CUnitInstance::PresentPreset()
{
    AUPreset preset = {0, nullptr};
    // A failed query gives number 0 and an empty name.
    if (Get(kAudioUnitProperty_PresentPreset, &preset) != noErr)
        return {0, ""};
    const std::string name = UnitText(preset.presetName);
    if (preset.presetName != nullptr)
        CFRelease(preset.presetName);
    return {preset.presetNumber, name};
}

CFPropertyListRef CUnitInstance::SaveState()
{
    CFPropertyListRef state = nullptr;
    // Null on failure, so the caller must check before releasing.
    return Get(kAudioUnitProperty_ClassInfo, &state) == noErr ? state : nullptr;
}

OSStatus CUnitInstance::RestoreState(CFPropertyListRef state)
{
    // Passes the address of the reference with its pointer size, the form the class-info property
    // takes.
    return Set(kAudioUnitProperty_ClassInfo, state);
}

// Runs inside AudioUnitRender and reads the input pointers and channel count that Render stored
// just before the call, so it only has valid input during Render.
OSStatus CUnitInstance::Input(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32,
                              UInt32 frames, AudioBufferList* data)
{
    CUnitInstance* self = static_cast<CUnitInstance*>(refCon);
    // InputByteSize overrides the reported size; otherwise 256 frames report 1024 bytes.
    const UInt32 bytes = self->m_dwInputBytes != 0 ? self->m_dwInputBytes : frames * kSampleBytes;
    for (UInt32 c = 0; c < data->mNumberBuffers; ++c) {
        AudioBuffer& buffer = data->mBuffers[c];
        // Buffers past the host's last channel reuse that channel, e.g. with one host channel both
        // buffers of a two-buffer list read in[0].
        const float* source = self->m_pInput[std::min(c, self->m_dwInputChannels - 1)];
        // With SupplyInput the buffers point at the host's memory with no copy; otherwise the copy
        // is skipped when the unit already points at the source, and is capped at the buffer's
        // capacity.
        if (self->m_bSupplyInput) {
            buffer.mData = const_cast<float*>(source);
        } else if (buffer.mData != source) {
            std::memcpy(buffer.mData, source, std::min(buffer.mDataByteSize, bytes));
        }
        // The reported size is written whatever number of bytes was copied.
        buffer.mDataByteSize = bytes;
    }
    if (self->m_bInputSilent)
        *flags |= kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

OSStatus CUnitInstance::Render(const float* const* in, float* const* out, UInt32 channels, UInt32 frames,
                               AudioUnitRenderActionFlags* flags)
{
    // Kept for Input, which the unit calls back during the render below.
    m_pInput = in;
    m_dwInputChannels = channels;
    CBufferList list = {};
    list.mNumberBuffers = channels;
    for (UInt32 c = 0; c < channels && c < 2; ++c)
        list.mBuffers[c] = AudioBuffer{1, frames * kSampleBytes, out[c]};
    AudioTimeStamp stamp = {};
    // Only the sample time is marked valid; it starts at 0 and grows by each render's frames, e.g.
    // 0, 512, 1024 for 512-frame blocks.
    stamp.mSampleTime = m_dSampleTime;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags actions = 0;
    const OSStatus result = AudioUnitRender(Unit(), &actions, &stamp, 0, frames, list.List());
    // Advances even when the render fails.
    m_dSampleTime += frames;
    if (flags != nullptr)
        *flags = actions;
    return result;
}

CUnitBlockRenderer::CUnitBlockRenderer(CUnitInstance& unit, int32_t channels, int32_t blockSize)
    : m_Unit(unit), m_dwChannels(static_cast<UInt32>(channels)), m_Blocks(channels, blockSize)
{
}

OSStatus CUnitBlockRenderer::Render(const float* input, float* output, int32_t frames)
{
    // Split fills the block buffers (a mono block fills both input buffers), the instance renders
    // them, and Join interleaves the first channels of the outputs; frames must not exceed the
    // block size given at construction.
    m_Blocks.Split(input, frames);
    const OSStatus status =
        m_Unit.Render(m_Blocks.Inputs(), m_Blocks.Outputs(), m_dwChannels, static_cast<UInt32>(frames));
    m_Blocks.Join(output, frames);
    return status;
}

std::vector<float> RenderInterleaved(CUnitInstance& unit, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize)
{
    // A renderer is made per call, so its buffers last only for this signal, while the instance's
    // sample time keeps counting across calls; the render statuses are not returned.
    CUnitBlockRenderer renderer(unit, channels, blockSize);
    return RenderWhole(renderer, input, channels, blockSize);
}
