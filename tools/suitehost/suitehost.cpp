/*
 * Hosts an AudioSuite plug-in by opening its code with dlopen and talking to it through three
 * exported entries. CSuiteHost works out the bundle and code from a path, runs the plug-in's open
 * entry on the bundle, and forwards every query through the dispatch entry. CSuiteProcess wraps
 * one process made through that dispatch and adds the process handle to each call. A process holds
 * a reference to its host, so the host must stay loaded while processes exist. Rendering connects
 * the channel buffers to the process before each render call, and CSuiteBlockRenderer and
 * RenderInterleaved run interleaved signals through that in blocks.
 */
#include "suitehost.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "CoreFoundation.h"

namespace {

// Bytes from kHeaderStart up to but not including kHeaderEnd of a fetched chunk are prefilled by
// GetChunk before the plug-in writes into it.
constexpr size_t kHeaderStart = 4;
constexpr size_t kHeaderEnd = 56;

// The images opened by a host in this process: a second NewMachOPlugIn on
// the same image would replace the first host's group.
std::mutex s_OpenLock;
// Guarded by s_OpenLock; Load inserts a library handle and Unload erases it.
std::set<void*> s_OpenImages;

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // No slash gives ".", a leading lone slash gives "/": "/a" gives "/" and "a/b/c" gives "a/b".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b/c" gives "c"; a path with no slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bundle and its code: X.bundle gives X.bundle/Contents/MacOS/X.so; a
// file in X.bundle/Contents/MacOS gives X.bundle; any other file is its own
// folder's.
void BundleAndCode(std::string path, std::string* bundle, std::string* code)
{
    // Trailing slashes are dropped so "X.bundle/" is treated like "X.bundle", while "/" stays as
    // it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (IsFolder(path)) {
        std::string name = LastComponent(path);
        // Keeps the name up to its last dot, so "Gain.bundle" gives "Gain"; a name without a dot
        // stays whole.
        name = name.substr(0, name.rfind('.'));
        *bundle = path;
        *code = path + "/Contents/MacOS/" + name + ".so";
        return;
    }
    *code = path;
    // "/p/X.bundle/Contents/MacOS/X.so" gives the bundle "/p/X.bundle"; "/p/lib.so" gives "/p".
    const std::string macos = Parent(path), contents = Parent(macos);
    *bundle = LastComponent(macos) == "MacOS" && LastComponent(contents) == "Contents" ? Parent(contents) : macos;
}

}  // namespace

CSuiteHost::CSuiteHost()
    : m_pLibrary(nullptr),
      m_pBundle(nullptr),
      m_lOpenStatus(kDigiErrNoGroup),
      m_pClose(nullptr),
      m_pDispatch(nullptr)
{
}

CSuiteHost::~CSuiteHost()
{
    Unload();
}

bool CSuiteHost::Load(const std::string& path, std::string* error)
{
    // Any previous plug-in is unloaded first. A failed open entry returns false but keeps the
    // library loaded, with the status in m_lOpenStatus.
    Unload();
    BundleAndCode(path, &m_BundlePath, &m_CodePath);
    struct stat info;
    // A missing file gets its own message rather than dlopen's.
    if (stat(m_CodePath.c_str(), &info) != 0) {
        *error = "no such file: " + m_CodePath;
        return false;
    }
    // The code stays mapped after the host lets go of it, as a host keeps a
    // plug-in's code once opened: what the image gave away (its service's
    // reference to its own bundle) lives as long as the process.
    void* library = dlopen(m_CodePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char* reason = dlerror();
        *error = "not a plug-in library: " + m_CodePath + (reason != nullptr ? std::string(" (") + reason + ")" : "");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(s_OpenLock);
        // dlopen hands back the same handle for an image already loaded, so a repeated handle
        // means another host has it, and this call's extra reference is dropped with dlclose.
        if (!s_OpenImages.insert(library).second) {
            dlclose(library);
            *error = "already open in this process: " + m_CodePath;
            return false;
        }
    }
    m_pLibrary = library;
    auto open = reinterpret_cast<NewMachOPlugInProc>(dlsym(library, kDigiNewPlugInEntry));
    m_pClose = reinterpret_cast<CloseMachOPlugInProc>(dlsym(library, kDigiClosePlugInEntry));
    m_pDispatch = reinterpret_cast<DigiPlugInDispatchProc>(dlsym(library, kDigiDispatchEntry));
    // Any missing entry fails the load, and Unload releases the image and takes it out of
    // s_OpenImages.
    if (open == nullptr || m_pClose == nullptr || m_pDispatch == nullptr) {
        Unload();
        *error = "not an AudioSuite plug-in (an entry is missing): " + m_CodePath;
        return false;
    }

    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<const UInt8*>(m_BundlePath.c_str()),
                                                           static_cast<CFIndex>(m_BundlePath.size()), true);
    // The bundle reference is passed to the open entry and kept until Unload releases it.
    m_pBundle = CFBundleCreate(kCFAllocatorDefault, url);
    if (url != nullptr)
        CFRelease(url);
    m_lOpenStatus = open(m_pBundle);
    if (m_lOpenStatus != kDigiNoErr) {
        *error = "the plug-in did not open (status " + std::to_string(m_lOpenStatus) + "): " + m_CodePath;
        return false;
    }
    return true;
}

void CSuiteHost::Unload()
{
    // Does nothing when no library is loaded; the close entry runs before the bundle is released
    // and the image is closed, and the status goes back to kDigiErrNoGroup.
    if (m_pLibrary == nullptr)
        return;
    if (m_pClose != nullptr)
        m_pClose();
    if (m_pBundle != nullptr)
        CFRelease(m_pBundle);
    {
        std::lock_guard<std::mutex> guard(s_OpenLock);
        s_OpenImages.erase(m_pLibrary);
    }
    dlclose(m_pLibrary);
    m_pLibrary = nullptr;
    m_pBundle = nullptr;
    m_pClose = nullptr;
    m_pDispatch = nullptr;
    m_lOpenStatus = kDigiErrNoGroup;
}

int32_t CSuiteHost::Dispatch(int32_t selector, DigiProcessRef process, int32_t index, intptr_t value,
                             void* data) const
{
    // With no dispatch entry every call gives kDigiErrNoGroup.
    return m_pDispatch != nullptr ? m_pDispatch(selector, process, index, value, data) : kDigiErrNoGroup;
}

DigiGroupInfo CSuiteHost::GroupInfo() const
{
    DigiGroupInfo info = {};
    // The dispatch status is ignored, so a failed call gives the zeroed info.
    Dispatch(kDigiGetGroupInfo, nullptr, 0, 0, &info);
    return info;
}

int32_t CSuiteHost::TypeCount() const
{
    const int32_t count = Dispatch(kDigiCountTypes);
    // A negative result becomes 0.
    return count > 0 ? count : 0;
}

DigiTypeInfo CSuiteHost::TypeInfo(int32_t index) const
{
    DigiTypeInfo info = {};
    Dispatch(kDigiGetTypeInfo, nullptr, index, 0, &info);
    return info;
}

int32_t CSuiteHost::FindType(int32_t typeID) const
{
    // Asks for the count and each type's info again on every step; -1 when no type has the ID.
    for (int32_t i = 0; i < TypeCount(); ++i)
        if (TypeInfo(i).typeID == typeID)
            return i;
    return -1;
}

bool CSuiteHost::Capability(int32_t typeIndex, int32_t selector, int32_t* answer) const
{
    // The plug-in's answer goes to *answer, and the return only tells whether the call gave
    // kDigiNoErr.
    return Dispatch(kDigiGetTypeCapability, nullptr, typeIndex, selector, answer) == kDigiNoErr;
}

CSuiteProcess::CSuiteProcess(const CSuiteHost& host) : m_Host(host), m_pProcess(nullptr), m_fRate(0.f) {}

CSuiteProcess::~CSuiteProcess()
{
    Close();
}

bool CSuiteProcess::Open(int32_t typeIndex, int32_t channels, int32_t sampleRate, std::string* error)
{
    Close();
    // Rates outside 1 to kMaxSampleRate are rejected before the plug-in is asked.
    if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
        *error = "an AudioSuite process takes rates from 1 to " + std::to_string(kMaxSampleRate) + " Hz, not " +
                 std::to_string(sampleRate) + " Hz";
        return false;
    }
    DigiProcessSetup setup = {typeIndex, channels, sampleRate, nullptr};
    const int32_t status = m_Host.Dispatch(kDigiNewProcess, nullptr, 0, 0, &setup);
    // A process counts as made only when the status is kDigiNoErr and a handle was written into
    // the setup.
    if (status != kDigiNoErr || setup.process == nullptr) {
        *error = "no process of type " + std::to_string(typeIndex) + " (status " + std::to_string(status) + ")";
        return false;
    }
    m_pProcess = setup.process;
    m_fRate = static_cast<float>(sampleRate);
    // The reporter's user pointer is this object, so reports land in m_Reports, and the object
    // must outlive the process; the status of this call is not checked.
    DigiReporter reporter = {Report, this};
    Call(kDigiSetReporter, 0, 0, &reporter);
    return true;
}

void CSuiteProcess::Close()
{
    // Deletes the process through the host, and clearing the handle makes a second Close do
    // nothing.
    if (m_pProcess != nullptr)
        m_Host.Dispatch(kDigiDeleteProcess, m_pProcess);
    m_pProcess = nullptr;
}

int32_t CSuiteProcess::Call(int32_t selector, int32_t index, intptr_t value, void* data) const
{
    return m_Host.Dispatch(selector, m_pProcess, index, value, data);
}

void CSuiteProcess::Report(void* user, int32_t what, int32_t control, int32_t value)
{
    // Appends each report in arrival order.
    static_cast<CSuiteProcess*>(user)->m_Reports.push_back(CReport{what, control, value});
}

int32_t CSuiteProcess::ControlCount() const
{
    const int32_t count = Call(kDigiCountControls);
    return count > 0 ? count : 0;
}

DigiControlInfo CSuiteProcess::ControlInfo(int32_t index) const
{
    DigiControlInfo info = {};
    Call(kDigiGetControlInfo, index, 0, &info);
    return info;
}

int32_t CSuiteProcess::SetControl(int32_t index, int32_t value) const
{
    return Call(kDigiSetControlValue, index, value);
}

int32_t CSuiteProcess::Control(int32_t index) const
{
    int32_t value = 0;
    Call(kDigiGetControlValue, index, 0, &value);
    return value;
}

int32_t CSuiteProcess::ControlDefault(int32_t index) const
{
    int32_t value = 0;
    Call(kDigiGetControlDefault, index, 0, &value);
    return value;
}

void CSuiteProcess::SetParameter(int32_t index, float value) const
{
    // Parameters sit two above control indices, past control 1 used for bypass, so parameter 0 is
    // control 2; the value is converted over the range 0 to 1.
    SetControl(index + 2, DigiValueToControlValue(value, 0.0, 1.0));
}

float CSuiteProcess::GetParameter(int32_t index) const
{
    // Reads the control two above the parameter index and converts it back over the range 0 to 1.
    return static_cast<float>(DigiControlValueToValue(Control(index + 2), 0.0, 1.0));
}

void CSuiteProcess::SetBypass(bool bypass) const
{
    SetControl(1, bypass ? 1 : 0);
}

std::vector<uint8_t> CSuiteProcess::GetChunk(uint8_t headerByte) const
{
    int32_t size = 0;
    // A failed size query or a negative size gives an empty vector.
    if (Call(kDigiGetChunkSize, 0, kDigiControlsChunk, &size) != kDigiNoErr || size < 0)
        return {};
    std::vector<uint8_t> chunk(static_cast<size_t>(size), 0);
    // The header range is filled with headerByte only when the chunk reaches kHeaderEnd bytes; the
    // rest stays zero until the plug-in writes it.
    if (chunk.size() >= kHeaderEnd)
        std::fill(chunk.begin() + kHeaderStart, chunk.begin() + kHeaderEnd, headerByte);
    DigiChunk buffer = {chunk.data(), size};
    if (Call(kDigiGetChunk, 0, kDigiControlsChunk, &buffer) != kDigiNoErr)
        return {};
    return chunk;
}

int32_t CSuiteProcess::SetChunk(const std::vector<uint8_t>& chunk) const
{
    DigiChunk buffer = {const_cast<uint8_t*>(chunk.data()), static_cast<int32_t>(chunk.size())};
    return Call(kDigiSetChunk, 0, kDigiControlsChunk, &buffer);
}

int32_t CSuiteProcess::SetSampleRate(int32_t hertz)
{
    // An out-of-range rate is refused without calling the plug-in and leaves m_fRate unchanged,
    // while an accepted rate is stored before the call even if the plug-in then rejects it.
    if (hertz < 1 || hertz > kMaxSampleRate)
        return kDigiErrBadArgument;
    m_fRate = static_cast<float>(hertz);
    return Call(kDigiSetSampleRate, 0, hertz);
}

int32_t CSuiteProcess::Connect(int32_t side, int32_t index, float* buffer, int32_t count) const
{
    // Each connection carries the current m_fRate, so connections made after SetSampleRate use the
    // new rate.
    DigiConnection connection = {buffer, count, m_fRate};
    return Call(kDigiConnect, index, side, &connection);
}

int32_t CSuiteProcess::Disconnect(int32_t side, int32_t index) const
{
    // The same selector with no connection data disconnects the slot.
    return Call(kDigiConnect, index, side, nullptr);
}

DigiConnection CSuiteProcess::Connection(int32_t side, int32_t index) const
{
    // A null buffer and count -1 remain when the call fails.
    DigiConnection connection = {nullptr, -1, 0.f};
    Call(kDigiGetConnection, index, side, &connection);
    return connection;
}

int32_t CSuiteProcess::Render(float* const* in, float* const* out, int32_t channels, int32_t frames) const
{
    // Only two channel slots are handled: each slot below channels gets its input with frames
    // samples and its output with count 0, and the other slots are disconnected, so a mono render
    // leaves slot 1 unconnected.
    for (int32_t ch = 0; ch < 2; ++ch) {
        if (ch < channels) {
            Connect(kDigiInput, ch, in[ch], frames);
            Connect(kDigiOutput, ch, out[ch], 0);
        } else {
            Disconnect(kDigiInput, ch);
            Disconnect(kDigiOutput, ch);
        }
    }
    return Call(kDigiRender);
}

CSuiteBlockRenderer::CSuiteBlockRenderer(const CSuiteProcess& process, int32_t channels, int32_t blockSize)
    : m_Process(process), m_lChannels(channels), m_Blocks(channels, blockSize)
{
}

int32_t CSuiteBlockRenderer::Render(const float* input, float* output, int32_t frames)
{
    // Split fills both input buffers even for mono, but Render connects only the first channels;
    // the whole block is joined whatever the render result.
    m_Blocks.Split(input, frames);
    const int32_t rendered = m_Process.Render(m_Blocks.Inputs(), m_Blocks.Outputs(), m_lChannels, frames);
    m_Blocks.Join(output, frames);
    return rendered;
}

std::vector<float> RenderInterleaved(const CSuiteProcess& process, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize)
{
    // A renderer is made per call, and the per-block render results are not passed back.
    CSuiteBlockRenderer renderer(process, channels, blockSize);
    return RenderWhole(renderer, input, channels, blockSize);
}
