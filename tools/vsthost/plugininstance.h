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
// through the host controls, whose names and units are the ones the
// AudioSuite library gives hosts ("TW0002", "dB").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A parameter as a host shows it.
struct CParameterText {
    std::string name;
    std::string display;  // the current value
    std::string label;    // its unit
};

class CPluginInstance {
public:
    virtual ~CPluginInstance() = default;

    virtual std::string EffectName() = 0;
    virtual int32_t ProgramCount() = 0;
    virtual std::string ProgramNameIndexed(int32_t program) = 0;
    virtual void SetProgram(int32_t program) = 0;
    virtual std::string ProgramName() = 0;
    virtual int32_t ParameterCount() = 0;
    // A value from 0 to 1.
    virtual void SetParameter(int32_t index, float value) = 0;
    virtual CParameterText ParameterText(int32_t index) = 0;
    // A word on what the parameter texts are, when the format shows them in
    // a way of its own; empty otherwise.
    virtual std::string ParameterNote() { return ""; }
    // Ready for blocks of this many channels (1 or 2) at the rate, of at most
    // blockSize frames; programs and parameters are set after Start. False
    // with a message when the plug-in cannot run so.
    virtual bool Start(int32_t sampleRate, int32_t channels, int32_t blockSize, std::string* error) = 0;
    virtual void Stop() = 0;
    // The delay in samples the plug-in reports to hosts once started; −1 when
    // its format reports none.
    virtual int32_t ReportedDelay() = 0;
    // True when the reported delay is the effect's own; false when the
    // format reports one value for every effect.
    virtual bool ReportsOwnDelay() = 0;
    // One block of interleaved audio of at most the started block size. False
    // with a message when the plug-in reports an error.
    virtual bool Process(const float* input, float* output, int32_t frames, std::string* error) = 0;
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

// A new instance, or null with a message in *error. A bundle named without
// an effect, or with one it does not hold, gets a message that lists the
// effects it holds.
std::unique_ptr<CPluginInstance> OpenPlugin(const std::string& plugin, std::string* error);

// The plug-ins a name stands for: an AudioSuite bundle without a type stands
// for each of its types, an Audio Unit bundle for each of its components,
// anything else for itself.
std::vector<std::string> ExpandPlugin(const std::string& plugin, std::string* error);

// A name for files made from a plug-in: "ThinnerVst", "SuitePlugin-twnt",
// "Quellix-twnt".
std::string PluginStem(const std::string& plugin);
