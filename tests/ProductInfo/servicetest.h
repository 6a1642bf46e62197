// Helpers of the service tests: the service loaded from a bundle's code (code
// linked into the test program is image 0 and finds no bundle), the build
// stamp of this build, scratch preference folders, the Launch Services record with a
// stand-in help viewer on $PATH, an event script for a run, and a count of the
// dialog's 'iend' events.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Carbon.h"
#include "carbontest.h"
#include "cftest.h"
#include "launchrecord.h"
#include "productinfo.h"

namespace servicetest {

namespace fs = std::filesystem;
using cftest::CEnvironment;

constexpr char kCommonDomainFile[] = "com.tarnwell.common.plist";
constexpr char kProductName[] = "Tarnwell Audio Quellix for Mac";

// Whether a deliverable's build stamp (yymmdd) is this build's: the day the
// build recorded (QUELLIX_BUILD_DAY holds "yyyy-mm-dd"; a deliverable's stamp
// is compiled again when it changes), or the day after it, which a build that
// runs past midnight stamps on what it compiles after the record was made.
inline testing::AssertionResult IsThisBuildsStamp(int32_t stamp)
{
    std::tm day{};
    if (std::sscanf(cftest::ReadFile(QUELLIX_BUILD_DAY).c_str(), "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday) != 3)
        return testing::AssertionFailure() << "no build day in " << QUELLIX_BUILD_DAY;
    day.tm_year -= 1900;
    day.tm_mon -= 1;
    const auto yymmdd = [](const std::tm& d) { return d.tm_year % 100 * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday; };
    const int32_t recorded = yymmdd(day);
    const time_t noon = timegm(&day) + 12 * 3600;
    std::tm next{};
    const time_t nextNoon = noon + 24 * 3600;
    gmtime_r(&nextNoon, &next);
    if (stamp == recorded || stamp == yymmdd(next))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stamp " << stamp << ", build day " << recorded;
}

// The service of the bundle's code (the code stays loaded), or null.
inline CProductInfo* LoadService(const fs::path& bundle)
{
    CFBundleRef object = carbontest::CreateBundle(bundle);
    auto get = reinterpret_cast<GetLibProductInfoProc>(
        CFBundleGetFunctionPointerForName(object, CFSTR("GetLibProductInfo")));
    if (object != nullptr)
        CFRelease(object);
    // The test knows the class behind the interface; its vtable is the image's.
    return get != nullptr ? static_cast<CProductInfo*>(get()) : nullptr;
}

// A copy of a built service bundle's code, as folder/name/Contents/MacOS/
// <stem>.so (the folder's name without extension), with no resources; the
// platform library is found as the one already loaded.
inline fs::path CopyServiceCode(const fs::path& built, const fs::path& folder, const std::string& name)
{
    const fs::path bundle = folder / name;
    const fs::path macos = bundle / "Contents" / "MacOS";
    fs::create_directories(macos);
    const fs::path code = *fs::directory_iterator(built / "Contents" / "MacOS");
    fs::copy_file(code, macos / (fs::path(name).stem().string() + ".so"));
    return bundle;
}

// The dialog's resources of a built bundle, copied into another bundle.
inline void CopyResources(const fs::path& built, const fs::path& bundle)
{
    fs::copy(built / "Contents" / "Resources", bundle / "Contents" / "Resources", fs::copy_options::recursive);
}

// Preference folders in a scratch folder: current user and any user.
class CPreferenceFolders {
public:
    CPreferenceFolders()
    {
        m_Environment.Set("XDG_CONFIG_HOME", CurrentUser().c_str())
            .Set("XDG_CONFIG_DIRS", AnyUser().c_str())
            .Set("QUELLIX_PREFERENCES_ANY_USER_READ_ONLY", nullptr);
    }
    fs::path CurrentUser() const { return m_Folder.Path() / "user"; }
    fs::path AnyUser() const { return m_Folder.Path() / "machine"; }
    // Any user's store refuses writes, as for an ordinary user.
    void MakeAnyUserReadOnly() { m_Environment.Set("QUELLIX_PREFERENCES_ANY_USER_READ_ONLY", "1"); }

    // A property list with the knob key (the value's XML) in the folder.
    static void WriteKnob(const fs::path& folder, const std::string& valueXml)
    {
        cftest::WriteFile(folder / kCommonDomainFile,
                          cftest::PropertyListXml("<dict><key>Knobs Drag Vertical</key>" + valueXml + "</dict>"));
    }
    // The knob's text in the folder's file, "<none>" without one.
    static std::string Knob(const fs::path& folder)
    {
        const std::string file = cftest::ReadFile(folder / kCommonDomainFile);
        const std::string start = "<key>Knobs Drag Vertical</key>";
        const size_t at = file.find(start);
        if (at == std::string::npos)
            return "<none>";
        const size_t open = file.find("<string>", at);
        const size_t close = file.find("</string>", open);
        return open == std::string::npos || close == std::string::npos ? "<not text>"
                                                                         : file.substr(open + 8, close - open - 8);
    }

private:
    CTempFolder m_Folder;
    CEnvironment m_Environment;
};

// The Launch Services record, with a help viewer (an xdg-open that does
// nothing) on $PATH. Opens are recorded, never started.
class CLaunchRecord {
public:
    CLaunchRecord()
    {
        const fs::path viewer = m_Folder.Path() / "bin" / "xdg-open";
        cftest::WriteFile(viewer, "#!/bin/sh\nexit 0\n");
        fs::permissions(viewer, fs::perms::owner_all);
        m_Environment.Set("QUELLIX_LAUNCH_RECORD", Path().c_str()).Set("PATH", (m_Folder.Path() / "bin").c_str());
    }
    fs::path Path() const { return m_Folder.Path() / "record.txt"; }
    // The help viewer goes missing.
    void RemoveViewer() { fs::remove(m_Folder.Path() / "bin" / "xdg-open"); }
    // The items opened so far, in order.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> items;
        for (const CLaunchRecordEntry& entry : ReadLaunchRecord(Path().string()))
            if (entry.event == "open")
                items.push_back(entry.Get("item"));
        return items;
    }
    std::vector<CLaunchRecordEntry> Entries() const { return ReadLaunchRecord(Path().string()); }

private:
    CTempFolder m_Folder;
    CEnvironment m_Environment;
};

// An event script in a file of the folder, named by the Carbon stand-in's
// variable while the object lives.
class CEventScript {
public:
    CEventScript(const fs::path& folder, const std::string& steps)
    {
        const fs::path file = folder / "script.txt";
        cftest::WriteFile(file, steps);
        m_Environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, file.c_str());
    }

private:
    CEnvironment m_Environment;
};

// Counts the 'twev'/'iend' events on the application target and quits the
// event loop at each, as the dialog helper does.
class CInfoEndCounter {
public:
    CInfoEndCounter()
    {
        const EventTypeSpec infoEnd = {kTWEventClass, kTWEventInfoEnd};
        InstallApplicationEventHandler(Count, 1, &infoEnd, this, &m_Handler);
    }
    ~CInfoEndCounter() { RemoveEventHandler(m_Handler); }
    CInfoEndCounter(const CInfoEndCounter&) = delete;
    CInfoEndCounter& operator=(const CInfoEndCounter&) = delete;
    int Count() const { return m_lCount; }

private:
    static OSStatus Count(EventHandlerCallRef, EventRef, void* userData)
    {
        ++static_cast<CInfoEndCounter*>(userData)->m_lCount;
        QuitApplicationEventLoop();
        return eventNotHandledErr;
    }

    EventHandlerRef m_Handler = nullptr;
    int m_lCount = 0;
};

inline ControlRef DialogControl(const char (&signature)[5], SInt32 id)
{
    return carbontest::ControlOf(FrontWindow(), signature, id);
}

}  // namespace servicetest
