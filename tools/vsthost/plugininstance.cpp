/*
 * Turns a plug-in name into one of three CPluginInstance classes, each forwarding the interface to
 * its format's host. A name that does not split as folder:code loads as a VST file; a split name
 * picks an Audio Unit component when the folder is a *.component bundle and an AudioSuite effect
 * type otherwise. AudioSuite hosts are cached per bundle as weak pointers and Audio Unit bundles
 * come from SharedUnitBundle; each instance keeps its shared pointer, so a bundle stays loaded
 * while any instance of it lives. Start builds the block renderer that Process uses, so Process
 * needs a successful Start first. A bundle named without a usable effect gets a message listing
 * its effects, and ExpandPlugin and PluginStem split names the same way.
 */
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
    // stat follows symbolic links, so a link to a folder counts as one; a missing path is false.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An Audio Unit bundle: a folder named *.component.
bool IsUnitBundle(const std::string& path)
{
    std::string name = path;
    // Trailing slashes go, keeping one character so that "/" stays: "Q.component/" still matches
    // the extension.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::string extension = ".component";
    return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0 &&
           IsFolder(name);
}

// "bundle:abcd" gives the bundle and the text after the colon; false for
// a name whose part before its last colon is no folder.
bool SplitBundleName(const std::string& plugin, std::string* bundle, std::string* code)
{
    // The last colon splits, so colons earlier in the bundle's path are kept; when the part before
    // it is no folder, the name is a file, and "bundle:" gives an empty code.
    const size_t colon = plugin.rfind(':');
    if (colon == std::string::npos || !IsFolder(plugin.substr(0, colon)))
        return false;
    *bundle = plugin.substr(0, colon);
    *code = plugin.substr(colon + 1);
    return true;
}

// One host per bundle in this process, shared by its instances: an image
// holds one plug-in.
std::shared_ptr<CSuiteHost> SuiteHost(const std::string& bundle, std::string* error)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<CSuiteHost>> hosts;
    std::lock_guard<std::mutex> guard(lock);
    // A missing entry is created empty, and an expired one locks to null; either way the bundle
    // loads anew.
    std::shared_ptr<CSuiteHost> host = hosts[bundle].lock();
    if (host == nullptr) {
        host = std::make_shared<CSuiteHost>();
        // A failed load returns before caching, so the next call tries again; the lock is held
        // through Load, so loads of different bundles wait on each other too.
        if (!host->Load(bundle, error))
            return nullptr;
        // The map holds weak pointers only, so the host is destroyed when its last instance goes,
        // and its entry stays behind, expired.
        hosts[bundle] = host;
    }
    return host;
}

// The effects a bundle holds: each one's name as a plug-in ("bundle:twnt")
// and its effect's name. False with a message when the bundle does not load.
struct CBundleEffect {
    std::string plugin;
    std::string name;
};
bool BundleEffects(const std::string& bundle, std::vector<CBundleEffect>* effects, std::string* error)
{
    effects->clear();
    // A *.component folder is read as Audio Unit components; any other folder is tried as an
    // AudioSuite bundle.
    if (IsUnitBundle(bundle)) {
        std::shared_ptr<CUnitBundle> units = SharedUnitBundle(bundle, error);
        if (units == nullptr)
            return false;
        for (const CUnitComponent& component : units->Components())
            effects->push_back({bundle + ":" + CodeText(component.description.componentSubType), component.name});
        return true;
    }
    std::shared_ptr<CSuiteHost> host = SuiteHost(bundle, error);
    if (host == nullptr)
        return false;
    for (int32_t i = 0; i < host->TypeCount(); ++i) {
        const DigiTypeInfo info = host->TypeInfo(i);
        effects->push_back({bundle + ":" + CodeText(static_cast<OSType>(info.typeID)), info.name});
    }
    return true;
}

// A message that begins with what went wrong and lists the bundle's effects.
std::string ListingBundle(const std::string& problem, const std::string& bundle)
{
    std::vector<CBundleEffect> effects;
    std::string error;
    // When the bundle itself does not load, its load error is returned in place of the problem.
    if (!BundleEffects(bundle, &effects, &error))
        return error;
    std::string message = problem + "; name one of its effects:";
    for (const CBundleEffect& effect : effects)
        message += "\n  " + effect.plugin + "  (" + effect.name + ")";
    return message;
}

class CVstInstance : public CPluginInstance {
public:
    bool Load(const std::string& path, std::string* error) { return m_Host.Load(path, error); }

    std::string EffectName() override { return m_Host.EffectName(); }
    int32_t ProgramCount() override { return m_Host.ProgramCount(); }
    std::string ProgramNameIndexed(int32_t program) override { return m_Host.ProgramNameIndexed(program); }
    void SetProgram(int32_t program) override { m_Host.SetProgram(program); }
    std::string ProgramName() override { return m_Host.ProgramName(); }
    int32_t ParameterCount() override { return m_Host.ParameterCount(); }
    void SetParameter(int32_t index, float value) override { m_Host.SetParameter(index, value); }
    CParameterText ParameterText(int32_t index) override
    {
        return {m_Host.ParameterName(index), m_Host.ParameterDisplay(index), m_Host.ParameterLabel(index)};
    }
    bool Start(int32_t sampleRate, int32_t channels, int32_t blockSize, std::string*) override
    {
        // Start here reports no failure, so this always answers true; each Start replaces the
        // renderer.
        m_Host.Start(static_cast<float>(sampleRate), blockSize);
        m_pRenderer.reset(new CVstBlockRenderer(m_Host, channels, blockSize));
        return true;
    }
    void Stop() override { m_Host.Stop(); }
    // Read from the effect's own structure, so each VST effect reports its own value.
    int32_t ReportedDelay() override { return m_Host.Effect()->initialDelay; }
    bool ReportsOwnDelay() override { return true; }
    bool Process(const float* input, float* output, int32_t frames, std::string*) override
    {
        m_pRenderer->Render(input, output, frames);
        return true;
    }

private:
    CVstHost m_Host;
    std::unique_ptr<CVstBlockRenderer> m_pRenderer;
};

class CSuiteInstance : public CPluginInstance {
public:
    CSuiteInstance(std::shared_ptr<CSuiteHost> host, int32_t type)
        : m_pHost(std::move(host)), m_lType(type), m_Process(*m_pHost)
    {
    }
    // The process always opens with two channels; Start's channel count goes only to the renderer.
    bool Open(int32_t sampleRate, std::string* error) { return m_Process.Open(m_lType, 2, sampleRate, error); }

    std::string EffectName() override { return m_pHost->TypeInfo(m_lType).name; }
    int32_t ProgramCount() override { return 1; }
    std::string ProgramNameIndexed(int32_t) override { return ProgramName(); }
    void SetProgram(int32_t) override {}
    std::string ProgramName() override { return "as opened"; }
    int32_t ParameterCount() override { return m_Process.ParameterCount(); }
    void SetParameter(int32_t index, float value) override { m_Process.SetParameter(index, value); }
    CParameterText ParameterText(int32_t index) override
    {
        // Parameter n's texts come from control n + 2, while SetParameter hands n to the process
        // unshifted.
        const DigiControlInfo info = m_Process.ControlInfo(index + 2);
        return {info.name, info.valueText, info.unit};
    }
    std::string ParameterNote() override
    {
        return "AudioSuite hosts see the library's control names and unit; the values are the parameters from 0 to 1.\n"
               "The effect's own names and displays show through its VST file or Audio Unit component.";
    }
    // A new process at the rate, as a host makes one for a session; it is
    // stereo, and a mono signal takes its mono road.
    bool Start(int32_t sampleRate, int32_t channels, int32_t blockSize, std::string* error) override
    {
        // The old renderer goes first, since it refers to the process that Open opens again.
        m_pRenderer.reset();
        if (!Open(sampleRate, error))
            return false;
        m_pRenderer.reset(new CSuiteBlockRenderer(m_Process, channels, blockSize));
        return true;
    }
    // The process stays as it is; the next Start opens a new one.
    void Stop() override {}
    int32_t ReportedDelay() override { return -1; }
    bool ReportsOwnDelay() override { return false; }
    bool Process(const float* input, float* output, int32_t frames, std::string* error) override
    {
        const int32_t rendered = m_pRenderer->Render(input, output, frames);
        // Render answers how many frames it rendered; anything short of the block is an error.
        if (rendered == frames)
            return true;
        *error = EffectName() + " rendered " + std::to_string(rendered) + " of a block of " + std::to_string(frames) +
                 " frames";
        return false;
    }
    // The view in a window of its own (any pointer names a window on the
    // process's screen), drawn whole; the picture is the editor's frame.
    bool WriteEditorPicture(const std::string& path, std::string* error) override
    {
        // The port's first field points at itself, and its address names the window for both the
        // view and QuellixScreen; it lives on the stack, so the view port is cleared and the
        // window forgotten before returning.
        GrafPort port = {&port};
        m_Process.Call(kDigiSetViewPort, 0, 0, &port);
        Rect frame = {0, 0, 0, 0};
        m_Process.Call(kDigiGetViewRect, 0, 0, &frame);
        // Rect runs top, left, bottom, right: the view is drawn from the top at the frame's
        // height, out to frame.right; a frame {20, 0, 220, 300} draws {0, 0, 200, 300}.
        Rect area = {0, 0, static_cast<int16_t>(frame.bottom - frame.top), frame.right};
        m_Process.Call(kDigiDrawView, 0, 0, &area);
        // The frame's own coordinates on the window are written; 0 means written.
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
    std::unique_ptr<CSuiteBlockRenderer> m_pRenderer;  // after the process, which it uses
};

// An Audio Unit component: the factory presets are its programs; Start sets
// both stream formats to the channels at the rate, the slice size to the
// block size and initialises, as a host does before rendering.
class CUnitPluginInstance : public CPluginInstance {
public:
    CUnitPluginInstance(std::shared_ptr<CUnitBundle> bundle, const CUnitComponent& component)
        : m_pBundle(std::move(bundle)), m_Component(component)
    {
    }
    bool Open(std::string* error)
    {
        OSStatus status = noErr;
        // status is filled only when opening fails, for the message.
        if (m_Unit.Open(m_Component, &status))
            return true;
        *error = "cannot open " + m_Component.name + ": status " + std::to_string(status);
        return false;
    }

    std::string EffectName() override { return m_Component.name; }
    // A component with no factory presets has no programs, so a loop over programs runs no times.
    int32_t ProgramCount() override { return static_cast<int32_t>(m_Unit.FactoryPresets().size()); }
    std::string ProgramNameIndexed(int32_t program) override
    {
        const std::vector<std::pair<SInt32, std::string>> presets = m_Unit.FactoryPresets();
        const size_t index = static_cast<size_t>(program);
        // An index out of range names no program and gives an empty string.
        return program >= 0 && index < presets.size() ? presets[index].second : std::string();
    }
    void SetProgram(int32_t program) override { m_Unit.SetPreset(program); }
    std::string ProgramName() override { return m_Unit.PresentPreset().second; }
    int32_t ParameterCount() override { return static_cast<int32_t>(m_Unit.ParameterList().size()); }
    void SetParameter(int32_t index, float value) override
    {
        // The index is used as the parameter ID, not as a position in ParameterList.
        m_Unit.SetParameter(static_cast<AudioUnitParameterID>(index), value);
    }
    CParameterText ParameterText(int32_t index) override
    {
        const AudioUnitParameterID id = static_cast<AudioUnitParameterID>(index);
        CUnitParameter parameter = {};
        m_Unit.ParameterInfo(id, &parameter);
        return {parameter.cfName, m_Unit.ParameterString(id, nullptr), parameter.unitName};
    }
    bool Start(int32_t sampleRate, int32_t channels, int32_t blockSize, std::string* error) override
    {
        // The renderer goes before the unit is uninitialised, and uninitialising first lets a unit
        // started before take new stream formats.
        m_pRenderer.reset();
        m_Unit.Uninitialize();
        const OSStatus status = m_Unit.Start(static_cast<Float64>(sampleRate), static_cast<UInt32>(channels),
                                             static_cast<UInt32>(blockSize));
        if (status != noErr) {
            *error = "cannot start " + m_Component.name + " at " + std::to_string(sampleRate) + " Hz with " +
                     std::to_string(channels) + " channels: status " + std::to_string(status);
            return false;
        }
        m_pRenderer.reset(new CUnitBlockRenderer(m_Unit, channels, blockSize));
        return true;
    }
    void Stop() override { m_Unit.Uninitialize(); }
    // The latency property in whole samples at the stream's rate.
    int32_t ReportedDelay() override
    {
        Float64 seconds = 0.0, rate = 0.0;
        if (m_Unit.Get(kAudioUnitProperty_Latency, &seconds) != noErr ||
            m_Unit.Get(kAudioUnitProperty_SampleRate, &rate, kAudioUnitScope_Output) != noErr)
            return -1;
        // Rounded to the nearest sample: 0.0029 s at 44100 Hz is 127.89 + 0.5, which truncates to
        // 128.
        return static_cast<int32_t>(seconds * rate + 0.5);
    }
    // The format's latency is one fixed time for every component.
    bool ReportsOwnDelay() override { return false; }
    bool Process(const float* input, float* output, int32_t frames, std::string* error) override
    {
        const OSStatus status = m_pRenderer->Render(input, output, frames);
        if (status == noErr)
            return true;
        *error = m_Component.name + " failed to render: status " + std::to_string(status);
        return false;
    }

private:
    std::shared_ptr<CUnitBundle> m_pBundle;  // before the unit, which it outlives
    CUnitComponent m_Component;
    CUnitInstance m_Unit;
    std::unique_ptr<CUnitBlockRenderer> m_pRenderer;  // after the unit, which it uses
};

}  // namespace

std::unique_ptr<CPluginInstance> OpenPlugin(const std::string& plugin, std::string* error)
{
    std::string bundle, code;
    // A name that does not split is a bundle named alone when it is a folder, and a VST file
    // otherwise.
    if (!SplitBundleName(plugin, &bundle, &code)) {
        if (IsFolder(plugin)) {
            *error = ListingBundle(plugin + " is a bundle", plugin);
            return nullptr;
        }
        std::unique_ptr<CVstInstance> instance(new CVstInstance);
        if (!instance->Load(plugin, error))
            return nullptr;
        return instance;
    }
    if (IsUnitBundle(bundle)) {
        std::shared_ptr<CUnitBundle> units = SharedUnitBundle(bundle, error);
        if (units == nullptr)
            return nullptr;
        // A code that names no component is answered with the bundle's listing, not just a
        // failure.
        const CUnitComponent* component = units->Find(TextCode(code));
        if (component == nullptr) {
            *error = ListingBundle("no component '" + code + "' in " + bundle, bundle);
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
    // Only a four-character code is looked up; any other length goes straight to the listing
    // message.
    const int32_t type = code.size() == 4 ? host->FindType(static_cast<int32_t>(TextCode(code))) : -1;
    if (type < 0) {
        *error = ListingBundle("no effect type '" + code + "' in " + bundle, bundle);
        return nullptr;
    }
    std::unique_ptr<CSuiteInstance> instance(new CSuiteInstance(host, type));
    // Opened at 44100 Hz, so that names, parameters and the editor answer before Start; Start then
    // opens a new process at its own rate.
    if (!instance->Open(44100, error))
        return nullptr;
    return instance;
}

std::vector<std::string> ExpandPlugin(const std::string& plugin, std::string* error)
{
    // A file, or a name with a code (the whole of which is no folder), stands for itself
    // unchecked; OpenPlugin reports any problem later.
    if (!IsFolder(plugin))
        return {plugin};
    std::vector<CBundleEffect> effects;
    // An empty list means failure, with the reason in *error.
    if (!BundleEffects(plugin, &effects, error))
        return {};
    std::vector<std::string> plugins;
    for (const CBundleEffect& effect : effects)
        plugins.push_back(effect.plugin);
    return plugins;
}

std::string PluginStem(const std::string& plugin)
{
    std::string bundle, code;
    // For a split name the bundle gives the stem and the code is appended:
    // "…/SuitePlugin.bundle:twnt" ends as "SuitePlugin-twnt".
    const bool inBundle = SplitBundleName(plugin, &bundle, &code);
    std::string name = inBundle ? bundle : plugin;
    // Trailing slashes go, as in IsUnitBundle, so a bundle named with a final slash gets its
    // folder's name.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const size_t slash = name.rfind('/');
    name = slash == std::string::npos ? name : name.substr(slash + 1);
    // Cut at the first dot, so "My.Plug.so" gives "My".
    const size_t dot = name.find('.');
    name = dot == std::string::npos ? name : name.substr(0, dot);
    return inBundle ? name + "-" + code : name;
}
