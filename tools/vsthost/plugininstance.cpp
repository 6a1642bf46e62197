#include "plugininstance.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "QuellixScreen.h"
#include "auhost.h"
#include "suitehost.h"
#include "vsthost.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An Audio Unit bundle: a folder named *.component.
bool IsUnitBundle(const std::string& path)
{
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::string extension = ".component";
    return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0 &&
           IsFolder(name);
}

// "bundle:abcd" gives the bundle and the type's code; false for anything else.
bool SplitSuiteType(const std::string& plugin, std::string* bundle, OSType* code)
{
    const size_t colon = plugin.rfind(':');
    if (colon == std::string::npos || plugin.size() - colon - 1 != 4 || !IsFolder(plugin.substr(0, colon)))
        return false;
    *bundle = plugin.substr(0, colon);
    *code = TextCode(plugin.substr(colon + 1));
    return true;
}

// One host per bundle in this process, shared by its instances: an image
// holds one plug-in.
std::shared_ptr<CSuiteHost> SuiteHost(const std::string& bundle, std::string* error)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<CSuiteHost>> hosts;
    std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<CSuiteHost> host = hosts[bundle].lock();
    if (host == nullptr) {
        host = std::make_shared<CSuiteHost>();
        if (!host->Load(bundle, error))
            return nullptr;
        hosts[bundle] = host;
    }
    return host;
}

class CVstInstance : public CPluginInstance {
public:
    bool Load(const std::string& path, std::string* error) { return m_Host.Load(path, error); }

    std::string EffectName() override { return m_Host.EffectName(); }
    int32_t ProgramCount() override { return m_Host.ProgramCount(); }
    void SetProgram(int32_t program) override { m_Host.SetProgram(program); }
    std::string ProgramName() override { return m_Host.ProgramName(); }
    int32_t ParameterCount() override { return m_Host.ParameterCount(); }
    void SetParameter(int32_t index, float value) override { m_Host.SetParameter(index, value); }
    void Start(float sampleRate, int32_t blockSize) override { m_Host.Start(sampleRate, blockSize); }
    void Stop() override { m_Host.Stop(); }
    int32_t ReportedDelay() override { return m_Host.Effect()->initialDelay; }
    std::vector<float> Render(const std::vector<float>& input, int32_t channels, int32_t blockSize) override
    {
        return RenderInterleaved(m_Host, input, channels, blockSize);
    }

private:
    CVstHost m_Host;
};

class CSuiteInstance : public CPluginInstance {
public:
    CSuiteInstance(std::shared_ptr<CSuiteHost> host, int32_t type)
        : m_pHost(std::move(host)), m_lType(type), m_Process(*m_pHost)
    {
    }
    bool Open(int32_t sampleRate, std::string* error) { return m_Process.Open(m_lType, 2, sampleRate, error); }

    std::string EffectName() override { return m_pHost->TypeInfo(m_lType).name; }
    int32_t ProgramCount() override { return 1; }
    void SetProgram(int32_t) override {}
    std::string ProgramName() override { return "as opened"; }
    int32_t ParameterCount() override { return m_Process.ParameterCount(); }
    void SetParameter(int32_t index, float value) override { m_Process.SetParameter(index, value); }
    // A new process at the rate, as a host makes one for a session.
    void Start(float sampleRate, int32_t) override
    {
        std::string ignored;
        Open(static_cast<int32_t>(sampleRate), &ignored);
    }
    void Stop() override {}
    int32_t ReportedDelay() override { return -1; }
    std::vector<float> Render(const std::vector<float>& input, int32_t channels, int32_t blockSize) override
    {
        return RenderInterleaved(m_Process, input, channels, blockSize);
    }
    // The view in a window of its own (any pointer names a window on the
    // process's screen), drawn whole; the picture is the editor's frame.
    bool WriteEditorPicture(const std::string& path, std::string* error) override
    {
        GrafPort port = {&port};
        m_Process.Call(kDigiSetViewPort, 0, 0, &port);
        Rect frame = {0, 0, 0, 0};
        m_Process.Call(kDigiGetViewRect, 0, 0, &frame);
        Rect area = {0, 0, static_cast<int16_t>(frame.bottom - frame.top), frame.right};
        m_Process.Call(kDigiDrawView, 0, 0, &area);
        const bool written = QuellixScreenWriteWindowPNG(&port, frame.left, frame.top, frame.right, frame.bottom,
                                                         path.c_str()) == 0;
        m_Process.Call(kDigiSetViewPort, 0, 0, nullptr);
        QuellixScreenForgetWindow(&port);
        if (!written)
            *error = "no editor picture written to " + path;
        return written;
    }

private:
    std::shared_ptr<CSuiteHost> m_pHost;  // before the process, which it outlives
    int32_t m_lType;
    CSuiteProcess m_Process;
};

// An Audio Unit component: the factory presets are its programs; Start sets
// both stream formats to stereo at the rate, the slice size to the block
// size and initialises, as a host does before rendering.
class CUnitPluginInstance : public CPluginInstance {
public:
    CUnitPluginInstance(std::shared_ptr<CUnitBundle> bundle, const CUnitComponent& component)
        : m_pBundle(std::move(bundle)), m_Component(component)
    {
    }
    bool Open(std::string* error)
    {
        OSStatus status = noErr;
        if (m_Unit.Open(m_Component, &status))
            return true;
        *error = "cannot open " + m_Component.name + ": status " + std::to_string(status);
        return false;
    }

    std::string EffectName() override { return m_Component.name; }
    int32_t ProgramCount() override { return static_cast<int32_t>(m_Unit.FactoryPresets().size()); }
    void SetProgram(int32_t program) override { m_Unit.SetPreset(program); }
    std::string ProgramName() override { return m_Unit.PresentPreset().second; }
    int32_t ParameterCount() override { return static_cast<int32_t>(m_Unit.ParameterList().size()); }
    void SetParameter(int32_t index, float value) override
    {
        m_Unit.SetParameter(static_cast<AudioUnitParameterID>(index), value);
    }
    void Start(float sampleRate, int32_t blockSize) override
    {
        m_Unit.Uninitialize();
        m_Unit.Start(sampleRate, 2, static_cast<UInt32>(blockSize));
    }
    void Stop() override { m_Unit.Uninitialize(); }
    // The latency property in whole samples at the stream's rate.
    int32_t ReportedDelay() override
    {
        Float64 seconds = 0.0, rate = 0.0;
        if (m_Unit.Get(kAudioUnitProperty_Latency, &seconds) != noErr ||
            m_Unit.Get(kAudioUnitProperty_SampleRate, &rate, kAudioUnitScope_Output) != noErr)
            return -1;
        return static_cast<int32_t>(seconds * rate + 0.5);
    }
    std::vector<float> Render(const std::vector<float>& input, int32_t channels, int32_t blockSize) override
    {
        if (channels != 2) {
            m_Unit.Uninitialize();
            Float64 rate = 44100.0;
            m_Unit.Get(kAudioUnitProperty_SampleRate, &rate, kAudioUnitScope_Output);
            m_Unit.Start(rate, static_cast<UInt32>(channels), static_cast<UInt32>(blockSize));
        }
        return RenderInterleaved(m_Unit, input, channels, blockSize);
    }

private:
    std::shared_ptr<CUnitBundle> m_pBundle;  // before the unit, which it outlives
    CUnitComponent m_Component;
    CUnitInstance m_Unit;
};

}  // namespace

std::unique_ptr<CPluginInstance> OpenPlugin(const std::string& plugin, std::string* error)
{
    std::string bundle;
    OSType code = 0;
    if (!SplitSuiteType(plugin, &bundle, &code)) {
        std::unique_ptr<CVstInstance> instance(new CVstInstance);
        if (!instance->Load(plugin, error))
            return nullptr;
        return instance;
    }
    if (IsUnitBundle(bundle)) {
        std::shared_ptr<CUnitBundle> units = SharedUnitBundle(bundle, error);
        if (units == nullptr)
            return nullptr;
        const CUnitComponent* component = units->Find(code);
        if (component == nullptr) {
            *error = "no component '" + CodeText(code) + "' in " + bundle;
            return nullptr;
        }
        std::unique_ptr<CUnitPluginInstance> instance(new CUnitPluginInstance(units, *component));
        if (!instance->Open(error))
            return nullptr;
        return instance;
    }
    std::shared_ptr<CSuiteHost> host = SuiteHost(bundle, error);
    if (host == nullptr)
        return nullptr;
    const int32_t type = host->FindType(static_cast<int32_t>(code));
    if (type < 0) {
        *error = "no effect type '" + CodeText(code) + "' in " + bundle;
        return nullptr;
    }
    std::unique_ptr<CSuiteInstance> instance(new CSuiteInstance(host, type));
    if (!instance->Open(44100, error))
        return nullptr;
    return instance;
}

std::vector<std::string> ExpandPlugin(const std::string& plugin, std::string* error)
{
    if (!IsFolder(plugin))
        return {plugin};
    if (IsUnitBundle(plugin)) {
        std::shared_ptr<CUnitBundle> units = SharedUnitBundle(plugin, error);
        if (units == nullptr)
            return {};
        std::vector<std::string> plugins;
        for (const CUnitComponent& component : units->Components())
            plugins.push_back(plugin + ":" + CodeText(component.description.componentSubType));
        return plugins;
    }
    std::shared_ptr<CSuiteHost> host = SuiteHost(plugin, error);
    if (host == nullptr)
        return {};
    std::vector<std::string> plugins;
    for (int32_t i = 0; i < host->TypeCount(); ++i)
        plugins.push_back(plugin + ":" + CodeText(static_cast<OSType>(host->TypeInfo(i).typeID)));
    return plugins;
}

std::string PluginStem(const std::string& plugin)
{
    std::string bundle;
    OSType code = 0;
    const bool suite = SplitSuiteType(plugin, &bundle, &code);
    std::string name = suite ? bundle : plugin;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const size_t slash = name.rfind('/');
    name = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = name.find('.');
    name = dot == std::string::npos ? name : name.substr(0, dot);
    return suite ? name + "-" + CodeText(code) : name;
}
