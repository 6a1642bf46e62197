/*
 * Builds the AEffect record that hosts see and routes its C entry points to the AudioEffect object
 * stored in the record's object field. The constructor zeroes the record and fills in the magic,
 * the entry pointers, the counts and defaults. It starts with stereo in and out, an ioRatio of 1
 * and version 1. The dispatcher checks host pointers and 32-bit ranges before calling the virtual
 * hooks. The editor and the flags are kept in step through setEditor and SetFlag. Calls back to
 * the host go through callHost, which answers 0 when there is no callback.
 */
#include "audioeffect.h"

#include <cstdint>
#include <cstring>

namespace {

#if QUELLIX_VST_VERSION >= 2400
constexpr int32_t kStartBlockSize = 1024;
#else
constexpr int32_t kStartBlockSize = 1920;
#endif
constexpr float kStartSampleRate = 44100.f;

// Returns null for a null record; each entry below then does nothing or answers 0.
AudioEffect* Object(AEffect* effect)
{
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

intptr_t DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    AudioEffect* object = Object(effect);
    return object != nullptr ? object->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    if (AudioEffect* object = Object(effect))
        object->process(inputs, outputs, sampleFrames);
}

void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    if (AudioEffect* object = Object(effect))
        object->processReplacing(inputs, outputs, sampleFrames);
}

void ProcessDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames)
{
    if (AudioEffect* object = Object(effect))
        object->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void SetParameterEntry(AEffect* effect, int32_t index, float value)
{
    if (AudioEffect* object = Object(effect))
        object->setParameter(index, value);
}

float GetParameterEntry(AEffect* effect, int32_t index)
{
    AudioEffect* object = Object(effect);
    return object != nullptr ? object->getParameter(index) : 0.f;
}

// Checks that a host value fits 32 bits, for example 2147483648 is false and -5 is true.
bool FitsInt32(intptr_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster),
      editor(nullptr),
      sampleRate(kStartSampleRate),
      blockSize(kStartBlockSize),
      numPrograms(numPrograms),
      numParams(numParams),
      curProgram(0),
      cEffect()
{
    // Fields the constructor does not set (flags, uniqueID, initialDelay, the reserved fields and
    // future) start at zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = DispatchEntry;
    cEffect.process = ProcessEntry;
    cEffect.setParameter = SetParameterEntry;
    cEffect.getParameter = GetParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 2;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.f;
    // The link from the record back to this object, which Object() uses on every call from the
    // host.
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = ProcessReplacingEntry;
    cEffect.processDoubleReplacing = ProcessDoubleReplacingEntry;
}

AudioEffect::~AudioEffect()
{
    delete editor;
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode) {
    case kEffOpen:
        open();
        return 0;
    case kEffClose:
        close();
        // The record lives inside this object, so after delete the host must not use it again;
        // nothing after the delete may touch a member.
        delete this;
        return 1;
    case kEffSetProgram:
        if (FitsInt32(value))
            setProgram(static_cast<int32_t>(value));
        return 0;
    case kEffGetProgram:
        return getProgram();
    case kEffSetProgramName:
        if (ptr != nullptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case kEffGetProgramName:
        if (ptr != nullptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case kEffGetParamLabel:
        if (ptr != nullptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case kEffGetParamDisplay:
        if (ptr != nullptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case kEffGetParamName:
        if (ptr != nullptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case kEffSetSampleRate:
        setSampleRate(opt);
        return 0;
    case kEffSetBlockSize:
        if (FitsInt32(value))
            setBlockSize(static_cast<int32_t>(value));
        return 0;
    case kEffMainsChanged:
        // Any nonzero value resumes, so 1 and -1 both call resume().
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case kEffEditGetRect:
        // The rectangle is only asked for when an editor exists and the host gave somewhere to
        // store it; otherwise the host gets 0.
        if (editor == nullptr || ptr == nullptr)
            return 0;
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case kEffEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case kEffEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case kEffEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case kEffGetChunk:
        if (ptr == nullptr)
            return 0;
        // Any nonzero index counts as a single program (isPreset true); 0 asks for the whole bank.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case kEffSetChunk:
        // A negative size or one over INT32_MAX answers 0 without calling setChunk.
        if (ptr == nullptr || value < 0 || value > INT32_MAX)
            return 0;
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::process(float**, float**, int32_t) {}

void AudioEffect::processDoubleReplacing(double**, double**, int32_t) {}

void AudioEffect::setParameter(int32_t, float) {}

float AudioEffect::getParameter(int32_t)
{
    return 0.f;
}

void AudioEffect::setParameterAutomated(int32_t index, float value)
{
    setParameter(index, value);
    // The host is told after the value is stored, and it receives the index together with the
    // value in opt.
    callHost(kHostAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgramName(char*) {}

// The default writes an empty string; the dispatcher has already rejected a null buffer.
void AudioEffect::getProgramName(char* name)
{
    name[0] = '\0';
}

void AudioEffect::getParameterLabel(int32_t, char* label)
{
    label[0] = '\0';
}

void AudioEffect::getParameterDisplay(int32_t, char* text)
{
    text[0] = '\0';
}

void AudioEffect::getParameterName(int32_t, char* text)
{
    text[0] = '\0';
}

int32_t AudioEffect::getChunk(void**, bool)
{
    return 0;
}

int32_t AudioEffect::setChunk(void*, int32_t, bool)
{
    return 0;
}

int32_t AudioEffect::getMasterVersion()
{
    const intptr_t version = callHost(kHostVersion, 0, 0, nullptr, 0.f);
    // A reply outside the 32-bit range is treated as no version.
    return FitsInt32(version) ? static_cast<int32_t>(version) : 0;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // The previous editor is neither deleted nor closed here; the destructor deletes only the
    // editor held at that time.
    editor = newEditor;
    SetFlag(kEffFlagsHasEditor, newEditor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // The host always receives this object's own record as the first argument.
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::SetFlag(int32_t flag, bool state)
{
    // Turns one flag on or off and leaves the others alone, for example flags 0x10 with SetFlag(1,
    // true) become 0x11.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}
