// CVstHost: a small host for one instance of a VST 2.4 plug-in file, shared
// by the renderer, the demo and the tests.
//
// Load opens the file (dlopen, local symbols; a name without a slash is a
// file in the current folder, never one the library path finds), finds
// "VSTPluginMain" (or "main_macho", or the older Linux "main"), creates an
// instance with this host's callback and checks the record. The typed helpers below wrap the record's dispatcher; the
// destructor closes the instance and releases the file. Several hosts may
// load the same file: the file is loaded once and each gets its own instance.
//
// The callback answers the version query with 2400 (or m_lVersionAnswer),
// records automation and edit brackets per instance, and answers every other
// request with 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aeffect.h"
#include "channelblocks.h"

class CVstHost {
public:
    // A call the plug-in made to the host: automate, begin or end edit.
    struct CHostEvent {
        int32_t m_lOpcode;
        int32_t m_lIndex;
        float m_fValue;
    };

    CVstHost();
    ~CVstHost();

    CVstHost(const CVstHost&) = delete;
    CVstHost& operator=(const CVstHost&) = delete;

    // False with a message in *error when the file is missing, is no loadable
    // library, has no entry, or the entry gives no valid record.
    bool Load(const std::string& path, std::string* error);
    // Closes the instance and releases the file; Load may follow.
    void Unload();

    AEffect* Effect() const { return m_pEffect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.f);

    // open, sample rate, block size, mains on, start process.
    void Start(float sampleRate, int32_t blockSize);
    // stop process, mains off.
    void Stop();

    std::string EffectName();
    std::string VendorString();
    std::string ProductString();
    int32_t VendorVersion();
    int32_t PlugCategory();
    int32_t UniqueID() const { return m_pEffect->uniqueID; }
    int32_t ProgramCount() const { return m_pEffect->numPrograms; }
    int32_t ParameterCount() const { return m_pEffect->numParams; }

    void SetProgram(int32_t program);
    int32_t GetProgram();
    std::string ProgramName();
    std::string ProgramNameIndexed(int32_t program);
    std::string ParameterName(int32_t index);
    std::string ParameterLabel(int32_t index);
    std::string ParameterDisplay(int32_t index);
    void SetParameter(int32_t index, float value);
    float GetParameter(int32_t index);

    void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    // The deprecated accumulating entry.
    void Process(float** inputs, float** outputs, int32_t frames);

    // Answer to the plug-in's version query while Load runs.
    intptr_t m_lVersionAnswer;
    std::vector<CHostEvent> m_Events;

private:
    static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);
    std::string Text(int32_t opcode, int32_t index = 0, intptr_t value = 0);

    void* m_pLibrary;
    AEffect* m_pEffect;
};

// Runs interleaved audio (1 or 2 channels) through a started instance block
// by block with the replacing entry, in buffers made once: one per input and
// output of the plug-in (at least two each). A mono signal feeds both inputs
// and is taken from the left output.
class CVstBlockRenderer {
public:
    CVstBlockRenderer(CVstHost& host, int32_t channels, int32_t blockSize);
    // At most blockSize interleaved frames.
    void Render(const float* input, float* output, int32_t frames);

private:
    CVstHost& m_Host;
    CChannelBlocks m_Blocks;
};

// A whole signal through a CVstBlockRenderer in blocks of blockSize frames.
std::vector<float> RenderInterleaved(CVstHost& host, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize);
