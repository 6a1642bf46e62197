// The built VST files as validator targets, driven through their dispatcher
// and processing entries as a host drives them.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "effectfacts.h"
#include "plugintarget.h"
#include "textformat.h"
#include "vsthost.h"

#ifndef QUELLIX_VST_FILES
// With no list given, the stream below yields no paths, so every VST target is still listed but
// fails with "is not built" when a test makes it.
#define QUELLIX_VST_FILES ""
#endif

namespace {

// Each call maps to one dispatcher opcode or a CVstHost helper; the file is loaded, then opened,
// before any other call, and a failed load throws with the loader's message.
class CVstTarget : public IPluginTarget {
public:
    explicit CVstTarget(const std::string& path)
    {
        std::string error;
        if (!m_Host.Load(path, &error))
            throw std::runtime_error(error);
        m_Host.Dispatch(kEffOpen);
    }

    int32_t Presets() override { return m_Host.ProgramCount(); }
    int32_t Parameters() override { return m_Host.ParameterCount(); }
    // Program, rate and block size are all sent before Resume switches the plug-in on; processing
    // is started last.
    void SetUp(int32_t preset, uint32_t rate, uint32_t blockSize) override
    {
        m_Host.SetProgram(preset);
        m_Host.Dispatch(kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        m_Host.Dispatch(kEffSetBlockSize, 0, blockSize);
        Resume();
        m_Host.Dispatch(kEffStartProcess);
    }
    void SelectPreset(int32_t preset) override { m_Host.SetProgram(preset); }
    void SetParameter(int32_t index, float value) override { m_Host.SetParameter(index, value); }
    float GetParameter(int32_t index) override { return m_Host.GetParameter(index); }
    // Each text is copied into the caller's 64-byte field, the size the validator's text buffers
    // have.
    void Texts(int32_t index, char* display, char* name, char* label) override
    {
        CopyText(display, m_Host.ParameterDisplay(index).c_str(), 64);
        CopyText(name, m_Host.ParameterName(index).c_str(), 64);
        CopyText(label, m_Host.ParameterLabel(index).c_str(), 64);
    }
    void SetSampleRate(uint32_t rate) override
    {
        m_Host.Dispatch(kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    }
    // The adding Process entry writes on top of what the outputs already hold, while
    // ProcessReplacing overwrites them; the validator's ramp-filled outputs tell the two apart.
    void Process(float** in, float** out, uint32_t samples, bool add) override
    {
        if (add)
            m_Host.Process(in, out, static_cast<int32_t>(samples));
        else
            m_Host.ProcessReplacing(in, out, static_cast<int32_t>(samples));
    }
    // A host resets a plug-in by switching it off and on.
    void Reset() override
    {
        Suspend();
        Resume();
    }
    void Suspend() override { m_Host.Dispatch(kEffMainsChanged, 0, 0); }
    void Resume() override { m_Host.Dispatch(kEffMainsChanged, 0, 1); }
    // With this, RunParts feeds a mono stream to both inputs and gives both output pointers.
    bool NeedsTwoInputs() override { return true; }  // two inputs and outputs, always

private:
    CVstHost m_Host;
};

// "…/ThinnerVst.vst/Contents/MacOS/ThinnerVst.so" gives "ThinnerVst".
std::string FileName(const std::string& path)
{
    // With no slash, the whole path is the name; the name ends at its first dot, so "a.b.so" gives
    // "a".
    const size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// The VST file of every effect, found among the files of this build named in
// QUELLIX_VST_FILES (separated by ':'); a target whose file was not built
// cannot be made.
std::vector<TargetEntry> VstTargets()
{
    std::vector<TargetEntry> targets;
    for (const EffectFacts& facts : Effects()) {
        std::string found;
        std::istringstream files(QUELLIX_VST_FILES);
        // Empty pieces, as from "::", are skipped; if two paths give the same name, the later one
        // wins.
        for (std::string path; std::getline(files, path, ':');)
            if (!path.empty() && FileName(path) == facts.vstFile)
                found = path;
        targets.push_back({facts.vstFile,
                           [found, name = std::string(facts.vstFile)] {
                               if (found.empty())
                                   throw std::runtime_error(name + " is not built");
                               return std::unique_ptr<IPluginTarget>(new CVstTarget(found));
                           },
                           facts.hasTail});
    }
    return targets;
}
