/*
 * Extends the base dispatcher with the VST 2 text, category, version and processing opcodes and
 * passes every other opcode down to AudioEffect::dispatcher. It also adds host calls for
 * capabilities, edit brackets and event requests, each of which goes through callHost.
 */
#include "audioeffectx.h"

#include <cstdint>

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // ptr is viewed as text once for all the text opcodes; each case checks it for null before
    // use.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case kEffGetProgramNameIndexed:
        if (text == nullptr || value < INT32_MIN || value > INT32_MAX)
            return 0;
        // The value carries the category and index carries the program, and they are passed in
        // that order.
        return getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case kEffGetPlugCategory:
        return getPlugCategory();
    case kEffGetEffectName:
        return text != nullptr && getEffectName(text) ? 1 : 0;
    case kEffGetVendorString:
        return text != nullptr && getVendorString(text) ? 1 : 0;
    case kEffGetProductString:
        return text != nullptr && getProductString(text) ? 1 : 0;
    case kEffGetVendorVersion:
        return getVendorVersion();
    case kEffCanDo:
        return text != nullptr ? canDo(text) : 0;
    case kEffGetVstVersion:
        return getVstVersion();
    case kEffStartProcess:
        return startProcess();
    case kEffStopProcess:
        return stopProcess();
    default:
        // Unknown here does not mean unanswered: the base class handles the core opcodes and
        // answers 0 to the rest.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume()
{
    // The text is a writable array because canHostDo takes a non-const char*.
    char capability[] = "receiveVstMidiEvent";
    // The synth flag alone is enough, so the host is not asked about events in that case.
    if ((cEffect.flags & kEffFlagsIsSynth) != 0 || canHostDo(capability) == 1)
        wantEvents();
}

bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*)
{
    return false;
}

bool AudioEffectX::getEffectName(char*)
{
    return false;
}

bool AudioEffectX::getVendorString(char*)
{
    return false;
}

bool AudioEffectX::getProductString(char*)
{
    return false;
}

int32_t AudioEffectX::canDo(char*)
{
    return 0;
}

int32_t AudioEffectX::canHostDo(char* text)
{
    // Only an exact 1 counts as yes; a host's -1 and 0 both become 0.
    return callHost(kHostCanDo, 0, 0, text, 0.f) == 1 ? 1 : 0;
}

bool AudioEffectX::beginEdit(int32_t index)
{
    return callHost(kHostBeginEdit, index, 0, nullptr, 0.f) != 0;
}

bool AudioEffectX::endEdit(int32_t index)
{
    return callHost(kHostEndEdit, index, 0, nullptr, 0.f) != 0;
}

void AudioEffectX::wantEvents(int32_t filter)
{
    // The filter travels to the host in the value argument.
    callHost(kHostWantMidi, 0, filter, nullptr, 0.f);
}
