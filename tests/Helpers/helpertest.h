// Helpers of the helper-program tests: the built product tree, copies of its
// bundles under a folder whose path has spaces, programs run as real
// processes with their standard output and error kept, and the pages the help
// viewer was asked to open.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LaunchServices.h"
#include "runprogram.h"
#include "servicetest.h"

namespace helpertest {

namespace fs = std::filesystem;
using servicetest::CEventScript;
using servicetest::CLaunchRecord;
using servicetest::CPreferenceFolders;

const fs::path kProductTree = QUELLIX_PRODUCT_TREE;
const fs::path kSuitePlugin = kProductTree / "SuitePlugin.bundle";
const fs::path kHelpLauncherApp = kProductTree / "HelpLauncher.app";
const fs::path kDialogHelperPath = fs::path("Contents") / "MacOS" / "DialogHelper.app" / "Contents" / "MacOS" / "DialogHelper";
const fs::path kHelpLauncherPath = fs::path("Contents") / "MacOS" / "HelpLauncher";

// A scratch folder with a path that has spaces: <temp>/quellix-XXXXXX/Audio Plug-Ins.
class CSpacedFolder {
public:
    CSpacedFolder() { fs::create_directories(Path()); }
    fs::path Path() const { return m_Folder.Path() / "Audio Plug-Ins"; }

    // A copy of the built bundle (folder) in this folder, under its own name
    // or the one given; its real path.
    fs::path Copy(const fs::path& built, const std::string& name = "") const
    {
        const fs::path copy = Path() / (name.empty() ? built.filename() : fs::path(name));
        fs::copy(built, copy, fs::copy_options::recursive);
        return fs::canonical(copy);
    }

private:
    CTempFolder m_Folder;
};

// The program's own first line: every argument, the program's path included,
// each followed by a space.
inline std::string EchoLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += argument + " ";
    return line;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The help book of a bundle's resources, in the folder given.
inline fs::path HelpBook(const fs::path& bundle, const std::string& folder)
{
    return fs::canonical(bundle) / "Contents" / "Resources" / folder;
}

// What each run of a program has of its own: preference folders, a Launch
// Services record with a help viewer, and an event script when steps are
// given.
class CRunScope {
public:
    explicit CRunScope(const std::string& steps = "")
    {
        if (!steps.empty())
            m_Script.emplace(m_Scratch.Path(), steps);
    }

    CPreferenceFolders preferences;
    CLaunchRecord record;

private:
    CTempFolder m_Scratch;
    std::optional<CEventScript> m_Script;
};

// The help viewer was asked for this page alone, or for none when it is empty.
inline void ExpectOpened(const CLaunchRecord& record, const fs::path& page)
{
    const std::vector<std::string> opened = record.Opened();
    if (page.empty())
        EXPECT_TRUE(opened.empty()) << opened.front();
    else
        EXPECT_EQ(opened, std::vector<std::string>{page.string()});
}

// This process's standard output and error go to files while the object
// lives, and with them those of every program started meanwhile.
class COutputToFiles {
public:
    COutputToFiles()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            m_Saved[fd - 1] = dup(fd);
            const int file = open(File(fd).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(file, fd);
            close(file);
        }
    }
    ~COutputToFiles() { Restore(); }
    COutputToFiles(const COutputToFiles&) = delete;
    COutputToFiles& operator=(const COutputToFiles&) = delete;

    // Back to the old standard output and error.
    void Restore()
    {
        if (m_Saved[0] < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            dup2(m_Saved[fd - 1], fd);
            close(m_Saved[fd - 1]);
            m_Saved[fd - 1] = -1;
        }
    }
    std::string Output() const { return cftest::ReadFile(File(1)); }
    std::string Errors() const { return cftest::ReadFile(File(2)); }

private:
    fs::path File(int fd) const { return m_Folder.Path() / (fd == 1 ? "output" : "errors"); }

    CTempFolder m_Folder;
    int m_Saved[2] = {-1, -1};
};

// Starts the application with the arguments through Launch Services as the
// AudioSuite editor starts DialogHelper (a new instance, not added to the
// recent items), and waits for it.
inline CRun LaunchAndWait(const fs::path& application, const std::vector<std::string>& arguments)
{
    FSRef reference;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(application.c_str()), &reference, nullptr) != noErr)
        return CRun();
    cftest::CRef<CFMutableArrayRef> argv(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    for (const std::string& argument : arguments)
        CFArrayAppendValue(argv, cftest::String(argument));
    const LSApplicationParameters parameters = {
        0, kLSLaunchNewInstance | kLSLaunchDontAddToRecents, &reference, nullptr, nullptr, argv, nullptr};
    ProcessSerialNumber process = {0, kNoProcess};
    COutputToFiles files;
    const OSStatus status = LSOpenApplication(&parameters, &process);
    CRun run;
    if (status == noErr)
        waitpid(static_cast<pid_t>(process.lowLongOfPSN), &run.status, 0);
    files.Restore();
    run.output = files.Output();
    run.errors = files.Errors();
    return run;
}

// The wait status of a child this process launched through Launch Services:
// waited for here, or as the record says when a later call of Launch
// Services reaped it first; -1 when neither knows it.
inline int WaitForLaunched(pid_t pid, const CLaunchRecord& record)
{
    int status = -1;
    if (waitpid(pid, &status, 0) == pid)
        return status;
    for (const CLaunchRecordEntry& entry : record.Entries())
        if (entry.event == "exit" && entry.Get("pid") == std::to_string(pid))
            return std::stoi(entry.Get("wait-status"));
    return -1;
}

// The launches in the record.
inline std::vector<CLaunchRecordEntry> Launches(const CLaunchRecord& record)
{
    std::vector<CLaunchRecordEntry> launches;
    for (const CLaunchRecordEntry& entry : record.Entries())
        if (entry.event == "launch")
            launches.push_back(entry);
    return launches;
}

}  // namespace helpertest
