// DigiPlugInDispatch: the host's calls after NewMachOPlugIn, turned into
// calls on the group and its processes. A process handle is the process
// itself; outside the processing selectors (connect, get connection, render),
// which run on the processing thread while the user-interface thread may
// open other processes, it is checked against the group's processes first.
// No exception leaves the entry: a CDAEError gives its code, anything else
// kDigiErrUnexpected.
#include <cstdio>
#include <cstring>

#include "daeerror.h"
#include "effectgroup.h"
#include "effectprocessas.h"
#include "effecttype.h"
#include "plugincontrol.h"

namespace {

CEffectProcess* ProcessOf(DigiProcessRef process)
{
    return reinterpret_cast<CEffectProcess*>(process);
}

bool FitsInt32(intptr_t value)
{
    // On platforms where intptr_t is wider than 32 bits, this refuses values that a cast to
    // int32_t would silently truncate.
    return value >= INT32_MIN && value <= INT32_MAX;
}

int32_t GroupCall(int32_t selector, int32_t index, intptr_t value, void* data)
{
    switch (selector) {
    case kDigiGetGroupInfo:
        if (data == nullptr)
            return kDigiErrBadArgument;
        gThisGroup->GetInfo(static_cast<DigiGroupInfo*>(data));
        return kDigiNoErr;
    // The number of types is the result itself, not a status.
    case kDigiCountTypes: return gThisGroup->CountTypes();
    case kDigiGetTypeInfo: {
        const CEffectType* type = gThisGroup->GetType(index);
        if (type == nullptr)
            return kDigiErrBadIndex;
        if (data == nullptr)
            return kDigiErrBadArgument;
        DigiTypeInfo* info = static_cast<DigiTypeInfo*>(data);
        info->typeID = type->GetTypeID();
        info->productID = type->GetProductID();
        // snprintf truncates a long name to 31 characters and always terminates it.
        std::snprintf(info->name, sizeof info->name, "%s", type->GetName());
        info->inputs = type->GetInputs();
        info->outputs = type->GetOutputs();
        return kDigiNoErr;
    }
    case kDigiGetTypeCapability: {
        const CEffectType* type = gThisGroup->GetType(index);
        if (type == nullptr)
            return kDigiErrBadIndex;
        if (data == nullptr || !FitsInt32(value))
            return kDigiErrBadArgument;
        // The answer goes through data; a selector the type does not answer gives
        // kDigiErrUnsupported.
        return type->GetCapability(static_cast<int32_t>(value), static_cast<int32_t*>(data)) ? kDigiNoErr
                                                                                               : kDigiErrUnsupported;
    }
    case kDigiNewProcess: {
        if (data == nullptr)
            return kDigiErrBadArgument;
        DigiProcessSetup* setup = static_cast<DigiProcessSetup*>(data);
        int32_t status = kDigiNoErr;
        CEffectProcess* process = gThisGroup->NewProcess(setup->typeIndex, setup->channels, setup->sampleRate, &status);
        // The handle is written back whatever status NewProcess set.
        setup->process = reinterpret_cast<DigiProcessRef>(process);
        return status;
    }
    default: return kDigiErrBadSelector;
    }
}

void FillControlInfo(const CPluginControl& control, DigiControlInfo* info)
{
    // The whole record is zeroed first, so any part not filled below reads as zero.
    std::memset(info, 0, sizeof *info);
    info->id = control.GetID();
    std::snprintf(info->name, sizeof info->name, "%s", control.GetName());
    info->continuous = control.IsContinuous() ? 1 : 0;
    info->minimum = control.Minimum();
    info->maximum = control.Maximum();
    info->step = control.Step();
    info->defaultValue = control.DefaultNumber();
    std::snprintf(info->unit, sizeof info->unit, "%s", control.Unit());
    control.GetValueText(info->valueText, sizeof info->valueText);
}

int32_t ProcessCall(int32_t selector, CEffectProcess* process, int32_t index, intptr_t value, void* data)
{
    switch (selector) {
    // The count is the result, not a status.
    case kDigiCountControls: return process->GetNumControls();
    case kDigiGetControlInfo: {
        const CPluginControl* control = process->GetControl(index);
        if (control == nullptr)
            return kDigiErrBadIndex;
        if (data == nullptr)
            return kDigiErrBadArgument;
        FillControlInfo(*control, static_cast<DigiControlInfo*>(data));
        return kDigiNoErr;
    }
    case kDigiSetControlValue:
        if (!FitsInt32(value))
            return kDigiErrBadArgument;
        return process->SetControlValue(index, static_cast<int32_t>(value));
    case kDigiGetControlValue: return process->GetControlValue(index, static_cast<int32_t*>(data));
    case kDigiGetControlDefault: return process->GetControlDefaultValue(index, static_cast<int32_t*>(data));
    case kDigiGetChunkSize:
        // A chunk id that does not fit in 32 bits cannot name a chunk, so this reports an unknown
        // chunk rather than a bad argument.
        return FitsInt32(value) ? process->GetChunkSize(static_cast<int32_t>(value), static_cast<int32_t*>(data))
                                : kDigiErrUnknownChunk;
    case kDigiGetChunk:
    case kDigiSetChunk: {
        if (!FitsInt32(value))
            return kDigiErrUnknownChunk;
        if (data == nullptr)
            return kDigiErrBadArgument;
        const DigiChunk* chunk = static_cast<const DigiChunk*>(data);
        const int32_t id = static_cast<int32_t>(value);
        // The host's size is passed on unchecked; each process method judges it against the chunk
        // id.
        return selector == kDigiGetChunk ? process->GetChunk(id, chunk->bytes, chunk->size)
                                         : process->SetChunk(id, chunk->bytes, chunk->size);
    }
    case kDigiSetSampleRate:
        // The sample rate must be positive and fit in 32 bits.
        if (value <= 0 || !FitsInt32(value))
            return kDigiErrBadArgument;
        process->SetSampleRate(static_cast<int32_t>(value));
        return kDigiNoErr;
    // A null reporter is accepted and passed on as it is.
    case kDigiSetReporter: process->SetReporter(static_cast<const DigiReporter*>(data)); return kDigiNoErr;
    case kDigiGetViewRect:
        if (data == nullptr)
            return kDigiErrBadArgument;
        process->GetViewRect(static_cast<Rect*>(data));
        return kDigiNoErr;
    case kDigiSetViewPort: process->SetViewPort(static_cast<GrafPtr>(data)); return kDigiNoErr;
    case kDigiDrawView:
        if (data == nullptr)
            return kDigiErrBadArgument;
        process->DrawView(static_cast<Rect*>(data));
        return kDigiNoErr;
    case kDigiClickView:
        if (data == nullptr)
            return kDigiErrBadArgument;
        // The point is copied out of the host's memory before the call.
        process->ClickView(*static_cast<const Point*>(data));
        return kDigiNoErr;
    case kDigiIdle:
        // Each idle call also polls the group's system events, once per process the host idles.
        process->DoIdle();
        gThisGroup->PollSystemEvents();
        return kDigiNoErr;
    default: return kDigiErrBadSelector;
    }
}

// The processing thread's selectors: no look-up in the group, no allocation.
int32_t RenderCall(int32_t selector, CEffectProcess* process, int32_t index, intptr_t value, void* data)
{
    // A process with no AudioSuite part answers kDigiErrUnsupported to all three processing
    // selectors.
    CEffectProcessAS* renderer = process->GetAudioSuiteProcess();
    if (renderer == nullptr)
        return kDigiErrUnsupported;
    const int32_t side = static_cast<int32_t>(value);
    switch (selector) {
    case kDigiConnect: {
        // Null data removes the connection instead of making one.
        if (data == nullptr)
            return renderer->Disconnect(side, index);
        const DigiConnection* connection = static_cast<const DigiConnection*>(data);
        return renderer->Connect(side, index, connection->buffer, connection->count, connection->sampleRate);
    }
    case kDigiGetConnection: {
        if (data == nullptr)
            return kDigiErrBadArgument;
        DigiConnection* out = static_cast<DigiConnection*>(data);
        if (!renderer->GetConnection(side, index, out))
            *out = DigiConnection{nullptr, -1, 0.f};
        return kDigiNoErr;
    }
    // The dispatcher routes only three selectors here, so only kDigiRender reaches the default
    // branch.
    default: return renderer->RenderAudio();
    }
}

}  // namespace

DIGI_EXPORT int32_t DigiPlugInDispatch(int32_t selector, DigiProcessRef process, int32_t index, intptr_t value,
                                       void* data)
{
    try {
        // Every selector needs the group, deletion included, so this check comes first.
        if (gThisGroup == nullptr)
            return kDigiErrNoGroup;
        if (selector == kDigiDeleteProcess)
            return gThisGroup->DeleteProcess(ProcessOf(process));
        if (selector < kDigiCountControls)
            return GroupCall(selector, index, value, data);
        if (process == nullptr)
            return kDigiErrBadProcess;
        if (selector == kDigiConnect || selector == kDigiGetConnection || selector == kDigiRender)
            return RenderCall(selector, ProcessOf(process), index, value, data);
        if (!gThisGroup->HoldsProcess(ProcessOf(process)))
            return kDigiErrBadProcess;
        return ProcessCall(selector, ProcessOf(process), index, value, data);
    } catch (const CDAEError& error) {
        return error.Code();
    } catch (...) {
        return kDigiErrUnexpected;
    }
}
