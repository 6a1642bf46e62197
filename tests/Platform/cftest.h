// Helpers of the platform tests: CF references that release themselves, texts
// of CF objects, a fixture that proves every object made was released, and
// small file helpers.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFoundation.h"
#include "tempfolder.h"

namespace cftest {

// Owns one reference and releases it at the end of the scope.
template <typename T>
class CRef {
public:
    explicit CRef(T object = nullptr) : m_Object(object) {}
    ~CRef() { Reset(); }
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;
    CRef(CRef&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    T Get() const { return m_Object; }
    operator T() const { return m_Object; }
    void Reset(T object = nullptr)
    {
        if (m_Object != nullptr)
            CFRelease(m_Object);
        m_Object = object;
    }
    // The place for a Copy call's result.
    T* Out()
    {
        Reset();
        return &m_Object;
    }

private:
    T m_Object;
};

inline CRef<CFStringRef> String(const std::string& text)
{
    return CRef<CFStringRef>(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

// The UTF-8 text of a string, or "<null>".
inline std::string Text(CFTypeRef string)
{
    if (string == nullptr || CFGetTypeID(string) != CFStringGetTypeID())
        return "<null>";
    const char* text = CFStringGetCStringPtr(static_cast<CFStringRef>(string), kCFStringEncodingUTF8);
    return text != nullptr ? text : "<null>";
}

// The path of a file URL, or "<null>".
inline std::string Path(CFURLRef url)
{
    CRef<CFStringRef> path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
    return Text(path);
}

inline CRef<CFURLRef> FileURL(const std::string& path, bool isDirectory)
{
    return CRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<CFIndex>(path.size()), isDirectory));
}

inline CRef<CFDataRef> Data(const std::string& bytes)
{
    return CRef<CFDataRef>(
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size())));
}

inline std::string Bytes(CFDataRef data)
{
    const UInt8* bytes = CFDataGetBytePtr(data);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(CFDataGetLength(data)))
                            : std::string();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or, with null, unsets) environment variables for the life of the
// object and puts the old values back afterwards.
class CEnvironment {
public:
    CEnvironment() = default;
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;
    ~CEnvironment()
    {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    CEnvironment& Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        m_Saved.emplace_back(name, std::make_pair(old != nullptr, std::string(old != nullptr ? old : "")));
        if (value != nullptr)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
        return *this;
    }

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_Saved;
};

// What a program printed on standard output and its wait status.
struct CRun {
    std::string output;
    int status = -1;
};

// A program started with its standard output on a pipe.
struct CChild {
    pid_t pid = -1;
    int output = -1;  // read end of the pipe
};

// Starts a program with the arguments (no shell) and this process's
// environment; Finish collects it. Several may run at once.
inline CChild Start(const std::vector<std::string>& arguments)
{
    CChild child;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    child.output = out[0];
    return child;
}

// Reads the child's output to its end and waits for it.
inline CRun Finish(CChild child)
{
    CRun run;
    if (child.output < 0)
        return run;
    char buffer[4096];
    for (ssize_t got; (got = read(child.output, buffer, sizeof(buffer))) > 0;)
        run.output.append(buffer, static_cast<size_t>(got));
    close(child.output);
    if (child.pid > 0)
        waitpid(child.pid, &run.status, 0);
    return run;
}

// Runs a program with the arguments (no shell) and this process's
// environment, and waits for it.
inline CRun Run(const std::vector<std::string>& arguments)
{
    return Finish(Start(arguments));
}

// An XML property list around the body.
inline std::string PropertyListXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// Every test of this fixture ends with as many live CF objects as it began
// with: whatever a call copied or created was released.
class CLiveObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { m_lLiveAtStart = QuellixCFGetLiveObjectCount(); }
    void TearDown() override
    {
        EXPECT_EQ(QuellixCFGetLiveObjectCount(), m_lLiveAtStart) << "CF objects left unreleased";
    }

private:
    CFIndex m_lLiveAtStart = 0;
};

}  // namespace cftest
