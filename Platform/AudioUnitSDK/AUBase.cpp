/*
 * Implements the shared base of an Audio Unit component. ComponentEntryDispatch unpacks each host
 * call and routes it to a virtual method of the unit. Properties are answered from one static
 * table, which GetPropertyInfo checks before any get or set runs, and parameters live as atomic
 * values in per-element maps. The constructor builds only the global element; PostConstructor adds
 * the input and output elements. DoInitialize sizes the sample buffers once, so the stream format
 * and the maximum frame count can change only while uninitialized.
 */
#include "AUBase.h"

#include <cmath>
#include <new>

namespace {

// The starting format, 44.1 kHz with two channels, for the global element and for every input and
// output element until a host sets another.
constexpr Float64 kDefaultSampleRate = 44100.0;
constexpr UInt32 kDefaultChannels = 2;

// The one sample format accepted: native-endian 32-bit float, one buffer per
// channel, at a positive finite rate, with at least one channel.
bool IsCanonical(const AudioStreamBasicDescription& format)
{
    // Example: an interleaved stereo format has 8 bytes per frame and fails the byte checks, while
    // each non-interleaved stereo buffer has 4 and passes. A rate of 0, a negative rate or a NaN
    // is refused.
    return format.mFormatID == kAudioFormatLinearPCM &&
           (format.mFormatFlags & kAudioFormatFlagsCanonical) == kAudioFormatFlagsCanonical &&
           (format.mFormatFlags & kAudioFormatFlagIsBigEndian) == 0 && format.mBitsPerChannel == 32 &&
           format.mBytesPerFrame == sizeof(Float32) && format.mBytesPerPacket == sizeof(Float32) &&
           format.mFramesPerPacket == 1 && format.mChannelsPerFrame > 0 && std::isfinite(format.mSampleRate) &&
           format.mSampleRate > 0.0;
}

// Writes value without a size check of its own; DispatchGetProperty has already compared the
// buffer's size with the property's size.
template <class T>
OSStatus Answer(void* outData, const T& value)
{
    *static_cast<T*>(outData) = value;
    return noErr;
}

// Copies one T out of the host's bytes when at least sizeof(T) were given. Extra bytes are
// ignored; fewer bytes return false, which each setter reports as
// kAudioUnitErr_InvalidPropertyValue.
template <class T>
bool Read(const void* inData, UInt32 inDataSize, T* value)
{
    if (inDataSize < sizeof(T))
        return false;
    *value = *static_cast<const T*>(inData);
    return true;
}

}  // namespace

AUElement::AUElement(const AudioStreamBasicDescription& format) : m_Format(format) {}

bool AUElement::HasParameter(AudioUnitParameterID id) const
{
    return m_Parameters.count(id) != 0;
}

AudioUnitParameterValue AUElement::GetParameter(AudioUnitParameterID id) const
{
    const auto found = m_Parameters.find(id);
    // An unknown ID reads as 0. Values are atomics stored and loaded with relaxed order, so a
    // reader on another thread sees each value whole, with no order promised between different
    // parameters.
    return found != m_Parameters.end() ? found->second.load(std::memory_order_relaxed) : 0.f;
}

// Stores into an existing entry when there is one; only a new ID inserts into the map,
// constructing the atomic in place from value.
void AUElement::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value)
{
    if (!SetExistingParameter(id, value))
        m_Parameters.emplace(id, value);
}

// Never adds an entry, so the host-facing SetParameter can change only IDs that the unit has
// already created.
bool AUElement::SetExistingParameter(AudioUnitParameterID id, AudioUnitParameterValue value)
{
    const auto found = m_Parameters.find(id);
    if (found == m_Parameters.end())
        return false;
    found->second.store(value, std::memory_order_relaxed);
    return true;
}

// A copy of the IDs in the map's iteration order, which the ParameterList property writes out.
std::vector<AudioUnitParameterID> AUElement::ParameterIDs() const
{
    std::vector<AudioUnitParameterID> ids;
    ids.reserve(m_Parameters.size());
    for (const auto& parameter : m_Parameters)
        ids.push_back(parameter.first);
    return ids;
}

// Only the global element exists after construction; the element counts are kept for
// PostConstructor. The unit starts uninitialized, with no render callback and with preset number
// -1 and a null name.
AUBase::AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements)
    : m_pInstance(instance),
      m_dwInputElements(numInputElements),
      m_dwOutputElements(numOutputElements),
      m_Globals(new AUElement(CanonicalStreamFormat(kDefaultSampleRate, kDefaultChannels))),
      m_bInitialized(false),
      m_dwMaxFramesPerSlice(kDefaultMaxFramesPerSlice),
      m_InputCallback{nullptr, nullptr},
      m_CurrentPreset{-1, nullptr}
{
}

AUBase::~AUBase()
{
    if (m_CurrentPreset.presetName != nullptr)
        CFRelease(m_CurrentPreset.presetName);
}

// Until this runs, GetElement finds no input or output element, and every stream-scope call fails
// as an invalid element.
void AUBase::PostConstructor()
{
    const AudioStreamBasicDescription format = CanonicalStreamFormat(kDefaultSampleRate, kDefaultChannels);
    for (UInt32 i = 0; i < m_dwInputElements; ++i)
        m_Inputs.emplace_back(new AUElement(format));
    for (UInt32 i = 0; i < m_dwOutputElements; ++i)
        m_Outputs.emplace_back(new AUElement(format));
}

// Runs from the close selector before delete, while the whole object still exists, so the virtual
// Cleanup still reaches the derived unit; called from ~AUBase it would reach only the base.
void AUBase::PreDestructor()
{
    DoCleanup();
}

ComponentDescription AUBase::GetComponentDescription() const
{
    return m_pInstance != nullptr ? ::GetComponentDescription(m_pInstance) : ComponentDescription{};
}

// Global scope has only element 0, and the stream scopes index their vectors. Any other scope, or
// an index past the end, gives null. Example: with two inputs, Input element 1 exists and element
// 2 returns null.
AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element)
{
    switch (scope) {
    case kAudioUnitScope_Global: return element == 0 ? m_Globals.get() : nullptr;
    case kAudioUnitScope_Input: return element < m_Inputs.size() ? m_Inputs[element].get() : nullptr;
    case kAudioUnitScope_Output: return element < m_Outputs.size() ? m_Outputs[element].get() : nullptr;
    default: return nullptr;
    }
}

// Tells a scope number above Output from a known scope whose element is missing, so after noErr a
// caller may use GetElement's result unchecked.
OSStatus AUBase::CheckElement(AudioUnitScope scope, AudioUnitElement element)
{
    if (scope > kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidScope;
    return GetElement(scope, element) != nullptr ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidElement};
}

ComponentResult AUBase::ComponentEntryDispatch(ComponentParameters* params, AUBase* unit)
{
    if (params == nullptr)
        return paramErr;
    const SInt16 what = params->what;
    // CanDo answers without an instance: 1 for each selector listed here and 0 for any other.
    if (what == kComponentCanDoSelect) {
        switch (ComponentArgumentAs<SInt16>(params, 0)) {
        case kComponentOpenSelect:
        case kComponentCloseSelect:
        case kComponentCanDoSelect:
        case kComponentVersionSelect:
        case kAudioUnitInitializeSelect:
        case kAudioUnitUninitializeSelect:
        case kAudioUnitGetPropertyInfoSelect:
        case kAudioUnitGetPropertySelect:
        case kAudioUnitSetPropertySelect:
        case kAudioUnitGetParameterSelect:
        case kAudioUnitSetParameterSelect:
        case kAudioUnitResetSelect:
        case kAudioUnitRenderSelect: return 1;
        default: return 0;
        }
    }
    if (unit == nullptr)
        return badComponentInstance;

    switch (what) {
    // PreDestructor runs the cleanup first, then the object is deleted, so nothing may use unit
    // afterwards.
    case kComponentCloseSelect:
        unit->PreDestructor();
        delete unit;
        return noErr;
    case kComponentVersionSelect: return static_cast<ComponentResult>(unit->Version());
    case kAudioUnitInitializeSelect: return unit->DoInitialize();
    case kAudioUnitUninitializeSelect: unit->DoCleanup(); return noErr;
    // The unit fills locals first. Each out pointer is written only when the host gave one, so a
    // host may ask for the size alone or for writability alone; on error neither is written.
    case kAudioUnitGetPropertyInfoSelect: {
        UInt32 size = 0;
        Boolean writable = false;
        const OSStatus result =
            unit->GetPropertyInfo(ComponentArgumentAs<AudioUnitPropertyID>(params, 0),
                                  ComponentArgumentAs<AudioUnitScope>(params, 1),
                                  ComponentArgumentAs<AudioUnitElement>(params, 2), size, writable);
        if (result != noErr)
            return result;
        if (UInt32* outSize = ComponentArgumentAs<UInt32*>(params, 3))
            *outSize = size;
        if (Boolean* outWritable = ComponentArgumentAs<Boolean*>(params, 4))
            *outWritable = writable;
        return noErr;
    }
    case kAudioUnitGetPropertySelect:
        return unit->DispatchGetProperty(
            ComponentArgumentAs<AudioUnitPropertyID>(params, 0), ComponentArgumentAs<AudioUnitScope>(params, 1),
            ComponentArgumentAs<AudioUnitElement>(params, 2), ComponentArgumentAs<void*>(params, 3),
            ComponentArgumentAs<UInt32*>(params, 4));
    case kAudioUnitSetPropertySelect:
        return unit->DispatchSetProperty(
            ComponentArgumentAs<AudioUnitPropertyID>(params, 0), ComponentArgumentAs<AudioUnitScope>(params, 1),
            ComponentArgumentAs<AudioUnitElement>(params, 2), ComponentArgumentAs<const void*>(params, 3),
            ComponentArgumentAs<UInt32>(params, 4));
    // The value is written through this pointer, so a null one is refused before the unit is
    // asked.
    case kAudioUnitGetParameterSelect: {
        AudioUnitParameterValue* outValue = ComponentArgumentAs<AudioUnitParameterValue*>(params, 3);
        if (outValue == nullptr)
            return paramErr;
        return unit->GetParameter(ComponentArgumentAs<AudioUnitParameterID>(params, 0),
                                  ComponentArgumentAs<AudioUnitScope>(params, 1),
                                  ComponentArgumentAs<AudioUnitElement>(params, 2), *outValue);
    }
    case kAudioUnitSetParameterSelect:
        return unit->SetParameter(
            ComponentArgumentAs<AudioUnitParameterID>(params, 0), ComponentArgumentAs<AudioUnitScope>(params, 1),
            ComponentArgumentAs<AudioUnitElement>(params, 2),
            ComponentArgumentAs<AudioUnitParameterValue>(params, 3), ComponentArgumentAs<UInt32>(params, 4));
    case kAudioUnitResetSelect:
        return unit->Reset(ComponentArgumentAs<AudioUnitScope>(params, 0),
                           ComponentArgumentAs<AudioUnitElement>(params, 1));
    case kAudioUnitRenderSelect:
        return unit->DoRender(ComponentArgumentAs<AudioUnitRenderActionFlags*>(params, 0),
                              ComponentArgumentAs<const AudioTimeStamp*>(params, 1),
                              ComponentArgumentAs<UInt32>(params, 2), ComponentArgumentAs<UInt32>(params, 3),
                              ComponentArgumentAs<AudioBufferList*>(params, 4));
    default: return badComponentSelector;
    }
}

OSStatus AUBase::DoInitialize()
{
    // A second Initialize while initialized does nothing. Initialize runs before the flag is set,
    // so a derived Initialize may still change stream formats, and the buffers below take the
    // channel counts it leaves.
    if (IsInitialized())
        return noErr;
    const OSStatus result = Initialize();
    if (result != noErr)
        return result;
    // The unit's own sample buffers and the input's buffer list, sized once
    // here so that rendering allocates nothing.
    try {
        const UInt32 inputs = Input(0) != nullptr ? Input(0)->NumberChannels() : 0;
        const UInt32 outputs = Output(0) != nullptr ? Output(0)->NumberChannels() : 0;
        // Example: two channels and a maximum of 512 frames give 1024 floats. The size_t cast
        // keeps the product from wrapping in 32 bits.
        m_InputSamples.assign(static_cast<size_t>(inputs) * m_dwMaxFramesPerSlice, 0.f);
        m_OutputSamples.assign(static_cast<size_t>(outputs) * m_dwMaxFramesPerSlice, 0.f);
        m_InputList.assign(AudioBufferListSize(inputs), 0);
    } catch (const std::bad_alloc&) {
        // The derived Cleanup undoes Initialize, and the flag stays false, so the unit remains
        // uninitialized.
        Cleanup();
        return memFullErr;
    }
    // The flag is set only after every buffer exists, and with release order, so a thread that
    // loads true with acquire order also sees the sized buffers.
    m_bInitialized.store(true, std::memory_order_release);
    return noErr;
}

void AUBase::DoCleanup()
{
    // Does nothing when not initialized, so both Uninitialize and the close path can call it.
    // Cleanup runs while the flag is still true.
    if (!IsInitialized())
        return;
    Cleanup();
    m_bInitialized.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back; clear would keep it as capacity.
    std::vector<float>().swap(m_InputSamples);
    std::vector<float>().swap(m_OutputSamples);
}

OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement)
{
    return noErr;
}

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                          UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData)
{
    // The checks run in this order: no null pointer, an initialized unit, an existing output bus,
    // a frame count within the maximum set before initializing, and one buffer per output channel.
    if (ioActionFlags == nullptr || inTimeStamp == nullptr || ioData == nullptr)
        return paramErr;
    if (!IsInitialized())
        return kAudioUnitErr_Uninitialized;
    AUElement* output = Output(inOutputBusNumber);
    if (output == nullptr)
        return kAudioUnitErr_InvalidElement;
    if (inNumberFrames > m_dwMaxFramesPerSlice)
        return kAudioUnitErr_TooManyFramesToProcess;
    if (ioData->mNumberBuffers != output->NumberChannels())
        return paramErr;
    // Example: 512 frames need 2048 bytes, so a 1024-byte buffer fails with paramErr. A buffer
    // whose mData is null is not size-checked.
    const UInt32 bytes = inNumberFrames * static_cast<UInt32>(sizeof(Float32));
    for (UInt32 i = 0; i < ioData->mNumberBuffers; ++i) {
        const AudioBuffer& buffer = ioData->mBuffers[i];
        if (buffer.mData != nullptr && buffer.mDataByteSize < bytes)
            return paramErr;
    }
    return Render(*ioActionFlags, *inTimeStamp, inNumberFrames, *ioData);
}

OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32, AudioBufferList&)
{
    return noErr;
}

namespace {

// The scopes a property lives in, one bit per scope.
enum : unsigned {
    // Bit n stands for scope n (Global 0, Input 1, Output 2), so 1u << scope tests membership.
    // GetPropertyInfo rejects larger scopes before it shifts.
    kGlobalScope = 1u << kAudioUnitScope_Global,
    kInputScope = 1u << kAudioUnitScope_Input,
    kOutputScope = 1u << kAudioUnitScope_Output,
    kStreamScopes = kInputScope | kOutputScope,
    kEveryScope = kGlobalScope | kStreamScopes,
};

// Which element must exist for a property to be there.
enum class ElementRule {
    kAny,    // none: the unit as a whole, or the element names something else
    kNamed,  // the element asked for
    kFirst,  // element 0 of the scope
};

}  // namespace

// One property that AUBase answers: where it lives, its size (fixed, or
// given by sizeOf, which may also find it absent), and how it is read and
// written (no set: read-only; no get: it can only be set). GetPropertyInfo
// checks scope, element and size; GetProperty and SetProperty run get and
// set on what it let through.
struct AUBase::Property {
    AudioUnitPropertyID id;
    unsigned scopes;
    ElementRule element;
    // Read only when sizeOf is null; entries whose size is computed leave it 0.
    UInt32 size;
    OSStatus (*sizeOf)(AUBase& unit, AudioUnitScope scope, AudioUnitElement element, UInt32& size);
    OSStatus (*get)(AUBase& unit, AudioUnitScope scope, AudioUnitElement element, void* outData);
    OSStatus (*set)(AUBase& unit, AudioUnitScope scope, AudioUnitElement element, const void* inData,
                    UInt32 inDataSize);
};

const AUBase::Property* AUBase::FindProperty(AudioUnitPropertyID id)
{
    // Built once, on first use. The getters and setters call GetElement without a null check
    // because GetPropertyInfo has already applied the element rule for them.
    static const Property kProperties[] = {
        {kAudioUnitProperty_ClassInfo, kGlobalScope, ElementRule::kAny, sizeof(CFPropertyListRef), nullptr,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             return unit.SaveState(static_cast<CFPropertyListRef*>(outData));
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, const void* inData, UInt32 inDataSize) {
             // The host's bytes hold the reference itself; Read copies the reference, not the
             // list.
             CFPropertyListRef state = nullptr;
             if (!Read(inData, inDataSize, &state))
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             return unit.RestoreState(state);
         }},
        {kAudioUnitProperty_SampleRate, kStreamScopes, ElementRule::kNamed, sizeof(Float64), nullptr,
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, void* outData) {
             return Answer(outData, unit.GetElement(scope, element)->GetStreamFormat().mSampleRate);
         },
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, const void* inData, UInt32 inDataSize) {
             // A rate change edits a copy of the element's current format, so it passes through
             // the same initialized and canonical checks as a full format change.
             Float64 rate = 0.0;
             if (!Read(inData, inDataSize, &rate))
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             AudioStreamBasicDescription format = unit.GetElement(scope, element)->GetStreamFormat();
             format.mSampleRate = rate;
             return unit.ChangeStreamFormat(scope, element, format);
         }},
        {kAudioUnitProperty_ParameterList, kEveryScope, ElementRule::kNamed, 0,
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, UInt32& size) {
             // Four bytes per ID: an element with three parameters reports 12 bytes, and one with
             // none reports 0.
             size = unit.GetElement(scope, element)->ParameterCount() * sizeof(AudioUnitParameterID);
             return OSStatus{noErr};
         },
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, void* outData) {
             AudioUnitParameterID* ids = static_cast<AudioUnitParameterID*>(outData);
             for (AudioUnitParameterID parameter : unit.GetElement(scope, element)->ParameterIDs())
                 *ids++ = parameter;
             return OSStatus{noErr};
         },
         nullptr},
        // The element names the parameter.
        {kAudioUnitProperty_ParameterInfo, kEveryScope, ElementRule::kAny, sizeof(AudioUnitParameterInfo), nullptr,
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, void* outData) {
             // Zeroed first, so any field the unit leaves unfilled reaches the host as zero. The
             // base GetParameterInfo refuses every ID.
             AudioUnitParameterInfo* info = static_cast<AudioUnitParameterInfo*>(outData);
             *info = AudioUnitParameterInfo{};
             return unit.GetParameterInfo(scope, element, *info);
         },
         nullptr},
        {kAudioUnitProperty_StreamFormat, kStreamScopes, ElementRule::kNamed, sizeof(AudioStreamBasicDescription),
         nullptr,
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, void* outData) {
             return Answer(outData, unit.GetElement(scope, element)->GetStreamFormat());
         },
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement element, const void* inData, UInt32 inDataSize) {
             // Left unset unless Read succeeds, and never used when it fails.
             AudioStreamBasicDescription format;
             if (!Read(inData, inDataSize, &format))
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             return unit.ChangeStreamFormat(scope, element, format);
         }},
        {kAudioUnitProperty_ElementCount, kEveryScope, ElementRule::kFirst, sizeof(UInt32), nullptr,
         [](AUBase& unit, AudioUnitScope scope, AudioUnitElement, void* outData) {
             // The element argument is ignored, and Global always counts 1. kFirst requires
             // element 0 of the scope, so a scope with no elements fails as an invalid element
             // instead of reporting 0.
             const UInt32 count = scope == kAudioUnitScope_Global  ? 1
                                  : scope == kAudioUnitScope_Input ? static_cast<UInt32>(unit.m_Inputs.size())
                                                                   : static_cast<UInt32>(unit.m_Outputs.size());
             return Answer(outData, count);
         },
         nullptr},
        {kAudioUnitProperty_Latency, kGlobalScope, ElementRule::kAny, sizeof(Float64), nullptr,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             return Answer(outData, unit.GetLatency());
         },
         nullptr},
        // Absent when the unit lists no channel configurations.
        {kAudioUnitProperty_SupportedNumChannels, kGlobalScope, ElementRule::kAny, 0,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, UInt32& size) {
             // The count is asked for twice: here with null, and again in the get with the table.
             // The buffer is sized from this first answer, so both answers must agree. Example:
             // two configurations give 8 bytes.
             const UInt32 count = unit.SupportedNumChannels(nullptr);
             if (count == 0)
                 return OSStatus{kAudioUnitErr_InvalidProperty};
             size = count * sizeof(AUChannelInfo);
             return OSStatus{noErr};
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             const AUChannelInfo* table = nullptr;
             const UInt32 count = unit.SupportedNumChannels(&table);
             for (UInt32 i = 0; i < count; ++i)
                 static_cast<AUChannelInfo*>(outData)[i] = table[i];
             return OSStatus{noErr};
         },
         nullptr},
        {kAudioUnitProperty_MaximumFramesPerSlice, kGlobalScope, ElementRule::kAny, sizeof(UInt32), nullptr,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             return Answer(outData, unit.m_dwMaxFramesPerSlice);
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, const void* inData, UInt32 inDataSize) {
             UInt32 frames = 0;
             // Zero is refused, and so is any change while initialized: DoInitialize sized the
             // sample vectors from this value, and DoRender compares each call's frame count with
             // it.
             if (!Read(inData, inDataSize, &frames) || frames == 0)
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             if (unit.IsInitialized())
                 return OSStatus{kAudioUnitErr_Initialized};
             unit.m_dwMaxFramesPerSlice = frames;
             return OSStatus{noErr};
         }},
        // Absent when the unit has no tail.
        {kAudioUnitProperty_TailTime, kGlobalScope, ElementRule::kAny, 0,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, UInt32& size) {
             if (!unit.SupportsTail())
                 return OSStatus{kAudioUnitErr_InvalidProperty};
             size = sizeof(Float64);
             return OSStatus{noErr};
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             return Answer(outData, unit.GetTailTime());
         },
         nullptr},
        // Only element 0 of the input takes a render callback.
        {kAudioUnitProperty_SetRenderCallback, kInputScope, ElementRule::kNamed, sizeof(AURenderCallbackStruct),
         nullptr, nullptr,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement element, const void* inData, UInt32 inDataSize) {
             AURenderCallbackStruct callback;
             // Read runs before the element test, so a short buffer is reported as an invalid
             // value even for element 1.
             if (!Read(inData, inDataSize, &callback))
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             if (element != 0)
                 return OSStatus{kAudioUnitErr_InvalidElement};
             unit.m_InputCallback = callback;
             return OSStatus{noErr};
         }},
        // Absent when the unit has no factory presets.
        {kAudioUnitProperty_FactoryPresets, kGlobalScope, ElementRule::kAny, 0,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, UInt32& size) {
             // Presence is probed by calling GetPresets with null; the base version returns an
             // error, so the property is absent unless a unit overrides it.
             if (unit.GetPresets(nullptr) != noErr)
                 return OSStatus{kAudioUnitErr_InvalidProperty};
             size = sizeof(CFArrayRef);
             return OSStatus{noErr};
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             return unit.GetPresets(static_cast<CFArrayRef*>(outData));
         },
         nullptr},
        // A negative number names a user's settings; a non-negative one
        // chooses a factory preset.
        {kAudioUnitProperty_PresentPreset, kGlobalScope, ElementRule::kAny, sizeof(AUPreset), nullptr,
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, void* outData) {
             // The name inside has been retained by CopyCurrentPreset, so the host receives a
             // reference of its own.
             return Answer(outData, unit.CopyCurrentPreset());
         },
         [](AUBase& unit, AudioUnitScope, AudioUnitElement, const void* inData, UInt32 inDataSize) {
             AUPreset preset;
             if (!Read(inData, inDataSize, &preset))
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             // The base NewFactoryPresetSet refuses every number. A negative number must carry a
             // CFString name, which is then retained and kept; number -1 with a null name fails.
             if (preset.presetNumber >= 0)
                 return unit.NewFactoryPresetSet(preset);
             if (preset.presetName == nullptr || CFGetTypeID(preset.presetName) != CFStringGetTypeID())
                 return OSStatus{kAudioUnitErr_InvalidPropertyValue};
             unit.SetAFactoryPresetAsCurrent(preset);
             return OSStatus{noErr};
         }},
    };
    for (const Property& property : kProperties)
        if (property.id == id)
            return &property;
    return nullptr;
}

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 UInt32& outDataSize, Boolean& outWritable)
{
    // Cleared first, so it is false on every error return. The checks run as existence, scope bit,
    // element rule, size. Example: SampleRate asked in global scope fails at the scope bit, before
    // any element is looked up.
    outWritable = false;
    const Property* property = FindProperty(id);
    if (property == nullptr)
        return kAudioUnitErr_InvalidProperty;
    if (scope > kAudioUnitScope_Output || (property->scopes & (1u << scope)) == 0)
        return kAudioUnitErr_InvalidScope;
    if ((property->element == ElementRule::kNamed && GetElement(scope, element) == nullptr) ||
        (property->element == ElementRule::kFirst && GetElement(scope, 0) == nullptr))
        return kAudioUnitErr_InvalidElement;
    if (property->sizeOf != nullptr) {
        // A non-zero status makes the property absent here and is returned unchanged.
        if (const OSStatus result = property->sizeOf(*this, scope, element, outDataSize))
            return result;
    } else {
        outDataSize = property->size;
    }
    outWritable = property->set != nullptr;
    return noErr;
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* outData)
{
    const Property* property = FindProperty(id);
    if (property == nullptr || property->get == nullptr)
        return kAudioUnitErr_InvalidProperty;
    return property->get(*this, scope, element, outData);
}

// A missing entry and an entry without a set both report not writable. Through
// DispatchSetProperty, an unknown ID is caught earlier as kAudioUnitErr_InvalidProperty.
OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* inData, UInt32 inDataSize)
{
    const Property* property = FindProperty(id);
    if (property == nullptr || property->set == nullptr)
        return kAudioUnitErr_PropertyNotWritable;
    return property->set(*this, scope, element, inData, inDataSize);
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                    const AudioStreamBasicDescription& format)
{
    // Refused while initialized because the sample vectors were sized from the channel counts. The
    // element must exist, as GetPropertyInfo has checked.
    if (IsInitialized())
        return kAudioUnitErr_Initialized;
    if (!IsCanonical(format))
        return kAudioUnitErr_FormatNotSupported;
    GetElement(scope, element)->SetStreamFormat(format);
    return noErr;
}

OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* outData, UInt32* ioDataSize)
{
    // A null outData asks for the size alone. Otherwise the buffer must hold the whole value, and
    // *ioDataSize becomes the property's size only after a successful get. Example: a
    // ParameterList of 3 IDs fails with an 8-byte buffer; with 16 bytes it writes 12 bytes and
    // reports 12.
    if (ioDataSize == nullptr)
        return paramErr;
    UInt32 size = 0;
    Boolean writable = false;
    if (const OSStatus result = GetPropertyInfo(id, scope, element, size, writable))
        return result;
    if (outData == nullptr) {
        *ioDataSize = size;
        return noErr;
    }
    if (*ioDataSize < size)
        return kAudioUnitErr_InvalidPropertyValue;
    const OSStatus result = GetProperty(id, scope, element, outData);
    if (result == noErr)
        *ioDataSize = size;
    return result;
}

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* inData, UInt32 inDataSize)
{
    // Writability comes from GetPropertyInfo, so its scope and element checks run before every
    // setter.
    if (inData == nullptr)
        return kAudioUnitErr_InvalidPropertyValue;
    UInt32 size = 0;
    Boolean writable = false;
    if (const OSStatus result = GetPropertyInfo(id, scope, element, size, writable))
        return result;
    if (!writable)
        return kAudioUnitErr_PropertyNotWritable;
    return SetProperty(id, scope, element, inData, inDataSize);
}

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue& outValue)
{
    // Once CheckElement succeeds, GetElement cannot return null. An ID missing from that element
    // is an invalid parameter, not a 0 value.
    if (const OSStatus result = CheckElement(scope, element))
        return result;
    const AUElement* owner = GetElement(scope, element);
    if (!owner->HasParameter(id))
        return kAudioUnitErr_InvalidParameter;
    outValue = owner->GetParameter(id);
    return noErr;
}

OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue value, UInt32)
{
    if (const OSStatus result = CheckElement(scope, element))
        return result;
    if (!GetElement(scope, element)->SetExistingParameter(id, value))
        return kAudioUnitErr_InvalidParameter;
    return noErr;
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
{
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetPresets(CFArrayRef*) const
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewFactoryPresetSet(const AUPreset&)
{
    return kAudioUnitErr_InvalidProperty;
}

UInt32 AUBase::SupportedNumChannels(const AUChannelInfo**)
{
    return 0;
}

void AUBase::SetAFactoryPresetAsCurrent(const AUPreset& preset)
{
    // The new name is retained before the lock and the old name released after it, so no CF call
    // runs under the lock. Retaining first also keeps the name alive when the same name is set
    // again.
    if (preset.presetName != nullptr)
        CFRetain(preset.presetName);
    CFStringRef old;
    {
        std::lock_guard<std::mutex> guard(m_PresetLock);
        old = m_CurrentPreset.presetName;
        m_CurrentPreset = preset;
    }
    if (old != nullptr)
        CFRelease(old);
}

AUPreset AUBase::CopyCurrentPreset() const
{
    // Retains under the lock, so a concurrent SetAFactoryPresetAsCurrent cannot release the name
    // between the read and the retain. The caller owns the returned reference.
    std::lock_guard<std::mutex> guard(m_PresetLock);
    if (m_CurrentPreset.presetName != nullptr)
        CFRetain(m_CurrentPreset.presetName);
    return m_CurrentPreset;
}
