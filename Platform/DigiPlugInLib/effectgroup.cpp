/*
 * Holds the plug-in's identity, its effect types, its view-class factories keyed by name and the
 * processes the host has opened, plus the bundle reference and the exit entry kept at file scope.
 * Types are owned through unique_ptr and capped at 256. Processes are raw pointers the group
 * lists: NewProcess makes them through a type's factory, and DeleteProcess or the group's
 * destructor frees them. Initialize must run after the derived group is fully built, since it
 * reaches the program's CreateEffectTypes. CloseMachOPlugIn deletes the global group and then
 * drops the bundle.
 */
#include "effectgroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CarbonEvents.h"
#include "CoreFoundation.h"
#include "daeerror.h"
#include "effectprocess.h"
#include "effecttype.h"

// Deleting this group also deletes every process it still lists.
CEffectGroup* gThisGroup = nullptr;

namespace {

constexpr size_t kMaxTypes = 256;

// Holds at most one reference, because SetPlugInBundle releases the old one before storing the new
// one.
CFBundleRef s_PlugInBundle = nullptr;

void CopyName(char (&out)[32], const char* name)
{
    // snprintf keeps at most 31 characters and always writes the terminator, so GetInfo can copy
    // all 32 bytes; a null name becomes empty.
    std::snprintf(out, sizeof out, "%s", name != nullptr ? name : "");
}

}  // namespace

void SetPlugInBundle(CFBundleRef bundle)
{
    // Passing null only drops the current bundle, which is how CloseMachOPlugIn uses it.
    if (s_PlugInBundle != nullptr)
        CFRelease(s_PlugInBundle);
    s_PlugInBundle = bundle;
}

CFBundleRef GetPlugInBundle()
{
    return s_PlugInBundle;
}

CEffectGroup::CEffectGroup() : m_szManufacturer(), m_lManufacturerID(0), m_szProduct(), m_lProductID(0) {}

CEffectGroup::~CEffectGroup()
{
    // The destructor body runs before the members are destroyed, so the processes go before the
    // types they point to.
    for (CEffectProcess* process : m_Processes)
        delete process;
}

void CEffectGroup::Initialize()
{
    const int32_t status = CreateEffectTypes();
    // Only a negative status fails; zero or any positive return counts as success.
    if (status < 0)
        throw CDAEError(status);
}

void CEffectGroup::DefineManufacturerName(const char* name)
{
    CopyName(m_szManufacturer, name);
}

void CEffectGroup::DefineProductName(const char* name)
{
    CopyName(m_szProduct, name);
}

void CEffectGroup::GetInfo(DigiGroupInfo* info) const
{
    std::memcpy(info->manufacturerName, m_szManufacturer, sizeof m_szManufacturer);
    info->manufacturerID = m_lManufacturerID;
    std::memcpy(info->productName, m_szProduct, sizeof m_szProduct);
    info->productID = m_lProductID;
}

int32_t CEffectGroup::AddEffectType(CEffectType* type)
{
    // Ownership is taken before any check, so the type is deleted on every failure path and the
    // caller never frees it.
    std::unique_ptr<CEffectType> owned(type);
    if (type == nullptr)
        return kDigiErrBadArgument;
    // With 256 types stored, the 257th is refused and deleted.
    if (m_Types.size() == kMaxTypes)
        return kDigiErrTooManyTypes;
    m_Types.push_back(std::move(owned));
    return kDigiNoErr;
}

CEffectType* CEffectGroup::GetType(int32_t index) const
{
    // With three types, index 3 or -1 gives null.
    return index >= 0 && index < CountTypes() ? m_Types[static_cast<size_t>(index)].get() : nullptr;
}

void CEffectGroup::RegisterViewClass(const char* name, CreateViewProc create)
{
    // A null name is stored under the empty key.
    const std::string key = name != nullptr ? name : "";
    for (auto& entry : m_ViewClasses)
        if (entry.first == key) {
            entry.second = create;
            return;
        }
    m_ViewClasses.emplace_back(key, create);
}

CreateViewProc CEffectGroup::FindViewClass(const char* name) const
{
    // A null name finds nothing.
    for (const auto& entry : m_ViewClasses)
        if (name != nullptr && entry.first == name)
            return entry.second;
    return nullptr;
}

CEffectProcess* CEffectGroup::NewProcess(int32_t typeIndex, int32_t channels, int32_t sampleRate, int32_t* status)
{
    const CEffectType* type = GetType(typeIndex);
    if (type == nullptr || type->GetCreateProcessProc() == nullptr) {
        *status = type == nullptr ? kDigiErrBadIndex : kDigiErrNoProcess;
        return nullptr;
    }
    // Only 1 or 2 channels and a positive rate pass; 6 channels gives kDigiErrBadArgument before
    // the factory is called.
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        *status = kDigiErrBadArgument;
        return nullptr;
    }
    // If SetUpProcess throws (for example AddControl given null in BuildHostControls), the
    // unique_ptr deletes the process before it is ever listed.
    std::unique_ptr<CEffectProcess> process(type->GetCreateProcessProc()());
    if (process == nullptr) {
        *status = kDigiErrNoProcess;
        return nullptr;
    }
    process->SetUpProcess(type, channels, sampleRate);
    m_Processes.push_back(process.get());
    *status = kDigiNoErr;
    // The group keeps the listed pointer for cleanup, and the caller gets the same raw pointer.
    return process.release();
}

int32_t CEffectGroup::DeleteProcess(CEffectProcess* process)
{
    // An unknown or already deleted pointer gives kDigiErrBadProcess and is left untouched.
    const auto found = std::find(m_Processes.begin(), m_Processes.end(), process);
    if (found == m_Processes.end())
        return kDigiErrBadProcess;
    // The entry is erased before the delete, so the list never holds a freed pointer.
    m_Processes.erase(found);
    delete process;
    return kDigiNoErr;
}

bool CEffectGroup::HoldsProcess(const CEffectProcess* process) const
{
    return std::find(m_Processes.begin(), m_Processes.end(), process) != m_Processes.end();
}

DIGI_EXPORT void CloseMachOPlugIn()
{
    delete gThisGroup;
    // Clearing the pointer makes a second call delete nothing.
    gThisGroup = nullptr;
    SetPlugInBundle(nullptr);
}

void CEffectGroup::PollSystemEvents()
{
    EventRef event = nullptr;
    // With no event-type filter and pullEvent false, any waiting event stays in the queue, so
    // nothing is consumed.
    ReceiveNextEvent(0, nullptr, kEventDurationNoWait, false, &event);
}
