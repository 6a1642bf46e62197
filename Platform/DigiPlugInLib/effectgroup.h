// CEffectGroup: the plug-in as the host sees it: the maker's and the
// product's identity, the effect types, the view classes registered by name,
// and every process the host has opened. A program derives its group from
// it, implements CreateEffectTypes, and stores one in gThisGroup from its
// NewMachOPlugIn; the library's CloseMachOPlugIn deletes it (and with it the
// types and the processes still open) and releases the plug-in's bundle.
//
// Threads: the host's user-interface thread; the library's dispatch lock is
// empty in this build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "customview.h"
#include "digiplugin.h"

class CEffectProcess;
class CEffectType;

class CEffectGroup {
public:
    CEffectGroup();

    // The library's set-up: creates the effect types. A failed
    // CreateEffectTypes throws its status as a CDAEError.
    virtual void Initialize();
    virtual ~CEffectGroup();

    CEffectGroup(const CEffectGroup&) = delete;
    CEffectGroup& operator=(const CEffectGroup&) = delete;

    // The program adds its types here (AddEffectType) and returns the last
    // status.
    virtual int32_t CreateEffectTypes() = 0;

    void DefineManufacturerName(const char* name);
    void DefineManufacturerID(int32_t id) { m_lManufacturerID = id; }
    void DefineProductName(const char* name);
    void DefineProductID(int32_t id) { m_lProductID = id; }
    void GetInfo(DigiGroupInfo* info) const;

    // Takes ownership of the type, also when it fails: kDigiErrBadArgument
    // for null, kDigiErrTooManyTypes beyond 256 types.
    int32_t AddEffectType(CEffectType* type);
    int32_t CountTypes() const { return static_cast<int32_t>(m_Types.size()); }
    // Null for an index that names no type.
    CEffectType* GetType(int32_t index) const;

    // A later registration under the same name replaces the earlier one.
    void RegisterViewClass(const char* name, CreateViewProc create);
    CreateViewProc FindViewClass(const char* name) const;

    // A new process of a type, made by its factory and set up, or null with
    // the reason in *status.
    CEffectProcess* NewProcess(int32_t typeIndex, int32_t channels, int32_t sampleRate, int32_t* status);
    // kDigiErrBadProcess for a process this group does not hold.
    int32_t DeleteProcess(CEffectProcess* process);
    bool HoldsProcess(const CEffectProcess* process) const;

    // The library's polling of the system event queue, without waiting (the
    // system's housekeeping, such as collecting ended child processes, runs
    // with it).
    void PollSystemEvents();

private:
    char m_szManufacturer[32];
    int32_t m_lManufacturerID;
    char m_szProduct[32];
    int32_t m_lProductID;
    std::vector<std::unique_ptr<CEffectType>> m_Types;
    std::vector<std::pair<std::string, CreateViewProc>> m_ViewClasses;
    std::vector<CEffectProcess*> m_Processes;
};

// The group of this plug-in, set by the program's NewMachOPlugIn.
extern CEffectGroup* gThisGroup;

// The plug-in's bundle: the library keeps it for resource look-ups and
// releases it on close. Takes over the caller's reference.
void SetPlugInBundle(CFBundleRef bundle);
CFBundleRef GetPlugInBundle();

#define DIGI_EXPORT extern "C" __attribute__((visibility("default")))

// The library's exit entry: deletes the group and releases the bundle.
DIGI_EXPORT void CloseMachOPlugIn();
// Every host call after NewMachOPlugIn (digiplugin.h).
DIGI_EXPORT int32_t DigiPlugInDispatch(int32_t selector, DigiProcessRef process, int32_t index, intptr_t value,
                                       void* data);
