// A small host for an AudioSuite plug-in bundle, shared by the tests, the
// renderer, the demo and the validator.
//
// CSuiteHost loads the bundle's code (dlopen, local symbols), opens the
// plug-in with NewMachOPlugIn and its bundle, lists its effect types and
// closes it with CloseMachOPlugIn. CSuiteProcess is one process of a type:
// controls, the settings chunk, the sample rate and blocks rendered through
// connected buffers, with or without the master bypass. Everything goes
// through the plug-in's three C entries.
//
// One image holds one plug-in: a file already opened by another host in this
// process is refused (copy the file for a second, independent image).
// Processes must be closed before their host unloads. Rendering allocates
// nothing; reports from the plug-in (values, touches, releases) are recorded
// per process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channelblocks.h"
#include "digiplugin.h"

class CSuiteHost {
public:
    CSuiteHost();
    ~CSuiteHost();

    CSuiteHost(const CSuiteHost&) = delete;
    CSuiteHost& operator=(const CSuiteHost&) = delete;

    // path: the bundle folder, or its code Contents/MacOS/<name>.so. False
    // with a message when the code cannot be loaded, lacks an entry, or the
    // plug-in does not open (its status is in OpenStatus).
    bool Load(const std::string& path, std::string* error);
    void Unload();
    bool IsLoaded() const { return m_pLibrary != nullptr; }
    int32_t OpenStatus() const { return m_lOpenStatus; }
    const std::string& BundlePath() const { return m_BundlePath; }

    int32_t Dispatch(int32_t selector, DigiProcessRef process = nullptr, int32_t index = 0, intptr_t value = 0,
                     void* data = nullptr) const;

    DigiGroupInfo GroupInfo() const;
    int32_t TypeCount() const;
    DigiTypeInfo TypeInfo(int32_t index) const;
    // The index of the type with this id, or −1.
    int32_t FindType(int32_t typeID) const;
    // False when the type does not answer the selector.
    bool Capability(int32_t typeIndex, int32_t selector, int32_t* answer) const;

private:
    void* m_pLibrary;
    CFBundleRef m_pBundle;
    std::string m_BundlePath;
    std::string m_CodePath;
    int32_t m_lOpenStatus;
    CloseMachOPlugInProc m_pClose;
    DigiPlugInDispatchProc m_pDispatch;
};

class CSuiteProcess {
public:
    // The highest rate a process takes: the connections carry the rate as a
    // 32-bit float, which rounds any higher whole rate up to 2^31, beyond
    // the process's 32-bit signed rate.
    static constexpr int32_t kMaxSampleRate = 2147483583;

    struct CReport {
        int32_t what;  // kDigiReportValue, kDigiReportTouch, kDigiReportRelease
        int32_t control;
        int32_t value;
    };

    explicit CSuiteProcess(const CSuiteHost& host);
    ~CSuiteProcess();

    CSuiteProcess(const CSuiteProcess&) = delete;
    CSuiteProcess& operator=(const CSuiteProcess&) = delete;

    // A new process of the type (channels 1 or 2, whole hertz from 1 to
    // kMaxSampleRate); replaces one this object held. False with a message
    // on failure: a rate outside that range is refused before the plug-in
    // sees it.
    bool Open(int32_t typeIndex, int32_t channels, int32_t sampleRate, std::string* error);
    void Close();
    bool IsOpen() const { return m_pProcess != nullptr; }
    DigiProcessRef Ref() const { return m_pProcess; }
    int32_t Call(int32_t selector, int32_t index = 0, intptr_t value = 0, void* data = nullptr) const;

    // Controls, numbered from 1: 1 the master bypass, i + 2 parameter i.
    int32_t ControlCount() const;
    DigiControlInfo ControlInfo(int32_t index) const;
    int32_t SetControl(int32_t index, int32_t value) const;
    int32_t Control(int32_t index) const;
    int32_t ControlDefault(int32_t index) const;
    int32_t ParameterCount() const { return ControlCount() - 1; }
    // A parameter as a value from 0 to 1, through the library's map.
    void SetParameter(int32_t index, float value) const;
    float GetParameter(int32_t index) const;
    void SetBypass(bool bypass) const;

    // The chunk 'elck' in a buffer whose host header (bytes 4 to 55) is
    // filled with headerByte; empty when the process gives none.
    std::vector<uint8_t> GetChunk(uint8_t headerByte = 0) const;
    int32_t SetChunk(const std::vector<uint8_t>& chunk) const;

    // The process's rate (whole hertz) and the rate of the connections made
    // from now on; a rate outside 1 to kMaxSampleRate is refused with
    // kDigiErrBadArgument and changes nothing.
    int32_t SetSampleRate(int32_t hertz);
    int32_t Connect(int32_t side, int32_t index, float* buffer, int32_t count) const;
    int32_t Disconnect(int32_t side, int32_t index) const;
    // A null buffer and count −1 for an absent connection.
    DigiConnection Connection(int32_t side, int32_t index) const;
    // Connects channels inputs and outputs (1: the mono road, 2: stereo),
    // removes connections 1 of a mono block, and renders frames samples.
    // Returns what the render call returns.
    int32_t Render(float* const* in, float* const* out, int32_t channels, int32_t frames) const;

    std::vector<CReport> m_Reports;

private:
    static void Report(void* user, int32_t what, int32_t control, int32_t value);

    const CSuiteHost& m_Host;
    DigiProcessRef m_pProcess;
    float m_fRate;
};

// Runs interleaved audio (1 or 2 channels) through an open process block by
// block, stereo or mono as the audio is, in buffers made once.
class CSuiteBlockRenderer {
public:
    CSuiteBlockRenderer(const CSuiteProcess& process, int32_t channels, int32_t blockSize);
    // At most blockSize interleaved frames; what the process's render call
    // returns (the frames rendered, 0 when it rendered nothing).
    int32_t Render(const float* input, float* output, int32_t frames);

private:
    const CSuiteProcess& m_Process;
    int32_t m_lChannels;
    CChannelBlocks m_Blocks;
};

// A whole signal through a CSuiteBlockRenderer in blocks of blockSize frames.
std::vector<float> RenderInterleaved(const CSuiteProcess& process, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize);
