// One effect instance in any plug-in format, as the renderer and the demo
// use it: a format is a loader behind these operations.
//
// A plug-in is named by
//   - a VST file (…/ThinnerVst.vst/Contents/MacOS/ThinnerVst.so), or
//   - an AudioSuite bundle and one of its effect types, "…/SuitePlugin.bundle:twnt", or
//   - an Audio Unit bundle and the subtype of one of its components,
//     "…/Quellix.component:twnt".
// An AudioSuite host selects no programs: a type has one, the settings a new
// process opens with (its effect's first preset); its parameters are set
// through the host controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPluginInstance {
public:
    virtual ~CPluginInstance() = default;

    virtual std::string EffectName() = 0;
    virtual int32_t ProgramCount() = 0;
    virtual void SetProgram(int32_t program) = 0;
    virtual std::string ProgramName() = 0;
    virtual int32_t ParameterCount() = 0;
    // A value from 0 to 1.
    virtual void SetParameter(int32_t index, float value) = 0;
    // Ready for blocks at this rate, of at most this many frames; programs
    // and parameters are set after Start.
    virtual void Start(float sampleRate, int32_t blockSize) = 0;
    virtual void Stop() = 0;
    // The delay in samples the plug-in reports to hosts once started; −1 when
    // its format reports none.
    virtual int32_t ReportedDelay() = 0;
    // Interleaved audio of 1 or 2 channels in blocks of blockSize frames.
    virtual std::vector<float> Render(const std::vector<float>& input, int32_t channels, int32_t blockSize) = 0;
    // Opens the editor in a window, draws it whole and writes what it shows
    // as a PNG file. False with an empty *error for a plug-in that shows no
    // editor of its own through this host (a VST file, whose editor comes
    // from the central bundle; an Audio Unit component), which is what this
    // default answers; false with a message when writing fails.
    virtual bool WriteEditorPicture(const std::string& /*path*/, std::string* error)
    {
        error->clear();
        return false;
    }
};

// A new instance, or null with a message in *error.
std::unique_ptr<CPluginInstance> OpenPlugin(const std::string& plugin, std::string* error);

// The plug-ins a name stands for: an AudioSuite bundle without a type stands
// for each of its types, an Audio Unit bundle for each of its components,
// anything else for itself.
std::vector<std::string> ExpandPlugin(const std::string& plugin, std::string* error);

// A name for files made from a plug-in: "ThinnerVst", "SuitePlugin-twnt",
// "Quellix-twnt".
std::string PluginStem(const std::string& plugin);
