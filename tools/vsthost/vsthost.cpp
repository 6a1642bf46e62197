/*
 * Loads a VST 2.4 plug-in library, makes one instance through its entry point and forwards typed
 * calls to that instance's dispatcher and processing functions. Load must succeed before any call
 * that touches the effect. Unload runs at the start of Load and in the destructor, and it closes
 * the instance before the library is released. While the entry point runs, a thread-local pointer
 * stands in for the host, because the record's user field is not set yet. CVstBlockRenderer splits
 * interleaved frames into per-channel buffers, runs the replacing entry and joins the result back.
 */
#include "vsthost.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Default for m_lVersionAnswer, and the answer the callback gives when it finds no host at all.
constexpr intptr_t kHostVstVersion = 2400;
// Text buffers given to the plug-in: far more than any name needs, so a
// plug-in that writes past the official lengths does no harm.
constexpr size_t kTextBuffer = 256;

typedef AEffect* (*PluginEntry)(audioMasterCallback);

// The host whose Load is running: the version query comes before the record.
thread_local CVstHost* t_pLoading = nullptr;

}  // namespace

CVstHost::CVstHost() : m_lVersionAnswer(kHostVstVersion), m_pLibrary(nullptr), m_pEffect(nullptr) {}

CVstHost::~CVstHost()
{
    Unload();
}

bool CVstHost::Load(const std::string& path, std::string* error)
{
    // Reloading the same host first releases the previous instance and library, so neither is
    // leaked.
    Unload();
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        *error = "no such file: " + path;
        return false;
    }
    // dlopen would wait for a writer on a named pipe, or read a device.
    if (!S_ISREG(info.st_mode)) {
        *error = "not a plug-in library: " + path + " (not a regular file)";
        return false;
    }
    // dlopen searches the library path for a name without a slash; a
    // plug-in file is always a path, from the current folder when relative.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves every symbol now, so a library with unresolved symbols fails here with
    // dlerror's reason. RTLD_LOCAL keeps its symbols from resolving those of libraries loaded
    // later.
    m_pLibrary = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_pLibrary == nullptr) {
        const char* reason = dlerror();
        *error = "not a plug-in library: " + path + (reason != nullptr ? std::string(" (") + reason + ")" : "");
        return false;
    }
    PluginEntry entry = reinterpret_cast<PluginEntry>(dlsym(m_pLibrary, "VSTPluginMain"));
    // The older names: ours on the Mac, and the first Linux one.
    for (const char* name : {"main_macho", "main"})
        if (entry == nullptr)
            entry = reinterpret_cast<PluginEntry>(dlsym(m_pLibrary, name));
    if (entry == nullptr) {
        // No effect exists yet, so this only releases the library handle.
        Unload();
        *error = "not a VST plug-in (no VSTPluginMain): " + path;
        return false;
    }
    // The plug-in may query the host version inside its entry function, before user is set.
    // Clearing the pointer afterwards stops a later callback with a null user on this thread from
    // reaching this host.
    t_pLoading = this;
    AEffect* effect = entry(Callback);
    t_pLoading = nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic) {
        // m_pEffect is still null, so a rejected record is never sent kEffClose; only the library
        // is released.
        Unload();
        *error = "the plug-in gave no valid instance: " + path;
        return false;
    }
    m_pEffect = effect;
    // From here on the callback finds this host through user rather than t_pLoading.
    m_pEffect->user = this;
    return true;
}

void CVstHost::Unload()
{
    if (m_pEffect != nullptr) {
        // The instance must be closed before dlclose, because its dispatcher is code inside the
        // library.
        Dispatch(kEffClose);
        m_pEffect = nullptr;
    }
    if (m_pLibrary != nullptr) {
        dlclose(m_pLibrary);
        m_pLibrary = nullptr;
    }
}

intptr_t CVstHost::Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
    // Prefers the record's user, then the host being loaded; it is null when neither is set, and
    // the events are then dropped.
    CVstHost* host = effect != nullptr && effect->user != nullptr ? static_cast<CVstHost*>(effect->user) : t_pLoading;
    switch (opcode) {
    case kHostVersion:
        return host != nullptr ? host->m_lVersionAnswer : kHostVstVersion;
    case kHostAutomate:
    case kHostBeginEdit:
    case kHostEndEdit:
        if (host != nullptr)
            host->m_Events.push_back(CHostEvent{opcode, index, opcode == kHostAutomate ? opt : 0.f});
        // Begin and end edit answer 1, automate answers 0.
        return opcode == kHostAutomate ? 0 : 1;
    default:
        return 0;
    }
}

intptr_t CVstHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Only valid after a successful Load; m_pEffect is used without a check.
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

// Stop undoes only the last two steps; the matching kEffClose is sent by Unload.
void CVstHost::Start(float sampleRate, int32_t blockSize)
{
    Dispatch(kEffOpen);
    Dispatch(kEffSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(kEffSetBlockSize, 0, blockSize);
    Dispatch(kEffMainsChanged, 0, 1);
    Dispatch(kEffStartProcess);
}

void CVstHost::Stop()
{
    Dispatch(kEffStopProcess);
    Dispatch(kEffMainsChanged, 0, 0);
}

std::string CVstHost::Text(int32_t opcode, int32_t index, intptr_t value)
{
    // Zeroed, so a plug-in that writes nothing yields an empty string.
    char text[kTextBuffer] = {};
    Dispatch(opcode, index, value, text);
    // Terminates even a buffer the plug-in filled to the end.
    text[kTextBuffer - 1] = '\0';
    return text;
}

std::string CVstHost::EffectName()
{
    return Text(kEffGetEffectName);
}

std::string CVstHost::VendorString()
{
    return Text(kEffGetVendorString);
}

std::string CVstHost::ProductString()
{
    return Text(kEffGetProductString);
}

int32_t CVstHost::VendorVersion()
{
    return static_cast<int32_t>(Dispatch(kEffGetVendorVersion));
}

int32_t CVstHost::PlugCategory()
{
    return static_cast<int32_t>(Dispatch(kEffGetPlugCategory));
}

void CVstHost::SetProgram(int32_t program)
{
    Dispatch(kEffSetProgram, 0, program);
}

int32_t CVstHost::GetProgram()
{
    return static_cast<int32_t>(Dispatch(kEffGetProgram));
}

std::string CVstHost::ProgramName()
{
    return Text(kEffGetProgramName);
}

std::string CVstHost::ProgramNameIndexed(int32_t program)
{
    return Text(kEffGetProgramNameIndexed, program);
}

std::string CVstHost::ParameterName(int32_t index)
{
    return Text(kEffGetParamName, index);
}

std::string CVstHost::ParameterLabel(int32_t index)
{
    return Text(kEffGetParamLabel, index);
}

std::string CVstHost::ParameterDisplay(int32_t index)
{
    return Text(kEffGetParamDisplay, index);
}

void CVstHost::SetParameter(int32_t index, float value)
{
    m_pEffect->setParameter(m_pEffect, index, value);
}

float CVstHost::GetParameter(int32_t index)
{
    return m_pEffect->getParameter(m_pEffect, index);
}

void CVstHost::ProcessReplacing(float** inputs, float** outputs, int32_t frames)
{
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

void CVstHost::Process(float** inputs, float** outputs, int32_t frames)
{
    m_pEffect->process(m_pEffect, inputs, outputs, frames);
}

// The buffer counts come from the record's numInputs and numOutputs, so the host must already be
// loaded.
CVstBlockRenderer::CVstBlockRenderer(CVstHost& host, int32_t channels, int32_t blockSize)
    : m_Host(host), m_Blocks(channels, blockSize, host.Effect()->numInputs, host.Effect()->numOutputs)
{
}

void CVstBlockRenderer::Render(const float* input, float* output, int32_t frames)
{
    m_Blocks.Split(input, frames);
    // frames must not exceed the blockSize the buffers were made for.
    m_Host.ProcessReplacing(m_Blocks.Inputs(), m_Blocks.Outputs(), frames);
    m_Blocks.Join(output, frames);
}

std::vector<float> RenderInterleaved(CVstHost& host, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize)
{
    CVstBlockRenderer renderer(host, channels, blockSize);
    return RenderWhole(renderer, input, channels, blockSize);
}
