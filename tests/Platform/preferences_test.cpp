// The preference store: values across processes, the two user scopes and
// their folders, the read-only any-user scope, files that are torn or
// malformed, writes that fail or crash, and merging with other processes.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cftest.h"

namespace {

using cftest::CRef;
using cftest::Text;
namespace fs = std::filesystem;

const char kDomain[] = "com.tarnwell.common";
const char kKey[] = "Knobs Drag Vertical";

// Each test has its own two roots; the second folder of $XDG_CONFIG_DIRS is
// never written. (The live count is not checked here: the process-wide cache
// keeps the values it read.)
class Preferences : public ::testing::Test {
protected:
    Preferences()
    {
        m_Environment.Set("XDG_CONFIG_HOME", User().c_str())
            .Set("XDG_CONFIG_DIRS", (Machine().string() + ":" + (m_Folder.Path() / "second").string()).c_str())
            .Set("QUELLIX_PREFERENCES_ANY_USER_READ_ONLY", nullptr);
    }
    fs::path User() const { return m_Folder.Path() / "home config"; }
    fs::path Machine() const { return m_Folder.Path() / "etc xdg"; }
    fs::path File(bool anyUser) const { return (anyUser ? Machine() : User()) / (std::string(kDomain) + ".plist"); }

    static CFStringRef Scope(bool anyUser) { return anyUser ? kCFPreferencesAnyUser : kCFPreferencesCurrentUser; }

    static void Set(bool anyUser, const char* key, CFPropertyListRef value)
    {
        CFPreferencesSetValue(cftest::String(key), value, CFSTR("com.tarnwell.common"), Scope(anyUser),
                              kCFPreferencesCurrentHost);
    }
    static bool Synchronize(bool anyUser)
    {
        return CFPreferencesSynchronize(CFSTR("com.tarnwell.common"), Scope(anyUser), kCFPreferencesCurrentHost);
    }
    static std::string Get(bool anyUser, const char* key = kKey)
    {
        CRef<CFPropertyListRef> value(CFPreferencesCopyValue(cftest::String(key), CFSTR("com.tarnwell.common"),
                                                             Scope(anyUser), kCFPreferencesCurrentHost));
        return Text(value);
    }

    // The probe as another process, with this process's environment.
    static cftest::CRun Probe(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), PLATFORM_PROBE);
        return cftest::Run(arguments);
    }

    CTempFolder m_Folder;
    cftest::CEnvironment m_Environment;
};

TEST_F(Preferences, AValueStoredByOneProcessIsReadByALaterOne)
{
    for (bool anyUser : {false, true}) {
        const std::string scope = anyUser ? "any" : "current";
        const std::string value = anyUser ? "no" : "yes";
        EXPECT_EQ(Probe({"prefs-set", kDomain, scope, kKey, value}).output, "stored\n") << scope;
        EXPECT_EQ(Probe({"prefs-get", kDomain, scope, kKey}).output, value + "\n") << scope;
        EXPECT_TRUE(Synchronize(anyUser));
        EXPECT_EQ(Get(anyUser), value) << scope;
        EXPECT_TRUE(fs::is_regular_file(File(anyUser))) << scope;
    }
    // The scopes keep their own values, each in its own folder.
    EXPECT_NE(cftest::ReadFile(File(false)).find("<string>yes</string>"), std::string::npos);
    EXPECT_NE(cftest::ReadFile(File(true)).find("<string>no</string>"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Folder.Path() / "second"));
}

TEST_F(Preferences, EveryKindOfValueComesBackFromTheFile)
{
    const int32_t number = -7;
    CRef<CFMutableArrayRef> list(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(list, CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberIntType, &number)));
    CFArrayAppendValue(list, kCFBooleanTrue);
    Set(false, "list", list);
    Set(false, kKey, CFSTR("yes"));
    ASSERT_TRUE(Synchronize(false));
    // Another process's view: the file read afresh.
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", kKey}).output, "yes\n");
    ASSERT_TRUE(Synchronize(false));
    CRef<CFPropertyListRef> back(CFPreferencesCopyValue(CFSTR("list"), CFSTR("com.tarnwell.common"),
                                                        kCFPreferencesCurrentUser, kCFPreferencesCurrentHost));
    EXPECT_TRUE(CFEqual(back, list));

    Set(false, "list", nullptr);
    ASSERT_TRUE(Synchronize(false));
    EXPECT_EQ(cftest::ReadFile(File(false)).find("<key>list</key>"), std::string::npos);
    EXPECT_EQ(Get(false), "yes");
}

TEST_F(Preferences, AReadOnlyAnyUserScopeFailsAndTheCurrentUserTakesTheValue)
{
    m_Environment.Set("QUELLIX_PREFERENCES_ANY_USER_READ_ONLY", "1");
    // As the service stores a value: any user first, then the current user.
    Set(true, kKey, CFSTR("yes"));
    EXPECT_FALSE(Synchronize(true));
    EXPECT_EQ(Get(true), "<null>") << "a value that was not stored must not read back";
    Set(false, kKey, CFSTR("yes"));
    EXPECT_TRUE(Synchronize(false));
    EXPECT_FALSE(fs::exists(Machine()));
    // Child processes inherit the switch.
    EXPECT_EQ(Probe({"prefs-set", kDomain, "any", kKey, "no"}).output, "failed\n");
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", kKey}).output, "yes\n");
}

// Counts the opens of a file from when the object is made, by whatever
// process (inotify). Closes are watched too: the kernel merges an event with
// the same one queued just before it.
class COpenCount {
public:
    explicit COpenCount(const fs::path& file) : m_iFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(inotify_add_watch(m_iFd, file.c_str(), IN_OPEN | IN_CLOSE), 0) << file;
    }
    ~COpenCount() { close(m_iFd); }
    COpenCount(const COpenCount&) = delete;
    COpenCount& operator=(const COpenCount&) = delete;

    // The opens so far: the kernel queues each event before open returns.
    int Opens()
    {
        alignas(inotify_event) char events[4096];
        ssize_t got;
        while ((got = read(m_iFd, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                m_iOpens += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_iOpens;
    }

private:
    int m_iFd;
    int m_iOpens = 0;
};

// The service reads a preference as the probe does: it synchronises the
// domain, then copies the value. The first synchronisation of a domain reads
// its file once; each later one reads it again.
TEST_F(Preferences, AFirstSynchronisationReadsTheFileOnce)
{
    for (bool anyUser : {false, true}) {
        const std::string scope = anyUser ? "any" : "current";
        cftest::WriteFile(File(anyUser),
                          cftest::PropertyListXml("<dict><key>Knobs Drag Vertical</key><string>yes</string></dict>"));
        COpenCount file(File(anyUser));
        EXPECT_EQ(Probe({"prefs-get", kDomain, scope, kKey}).output, "yes\n") << scope;
        EXPECT_EQ(file.Opens(), 1) << scope;
        EXPECT_TRUE(Synchronize(anyUser));
        EXPECT_EQ(Get(anyUser), "yes") << scope;
        EXPECT_EQ(file.Opens(), 2) << scope;
        EXPECT_TRUE(Synchronize(anyUser));
        EXPECT_EQ(file.Opens(), 3) << scope;
    }
}

TEST_F(Preferences, ASynchronisationWithNothingToWriteCreatesNothing)
{
    for (bool anyUser : {false, true}) {
        EXPECT_TRUE(Synchronize(anyUser));
        EXPECT_EQ(Get(anyUser), "<null>");
        EXPECT_TRUE(Synchronize(anyUser));
    }
    EXPECT_EQ(Probe({"prefs-get", kDomain, "any", kKey}).output, "<absent>\n");
    EXPECT_FALSE(fs::exists(User()));
    EXPECT_FALSE(fs::exists(Machine()));
}

// count keys "Key 0", "Key 1"... with their numbers as text.
std::string Entries(CFIndex count)
{
    std::string entries;
    for (CFIndex i = 0; i < count; ++i)
        entries += "<key>Key " + std::to_string(i) + "</key><string>" + std::to_string(i) + "</string>";
    return entries;
}

TEST_F(Preferences, FilesThatDoNotReadAsADictionaryReadAsAbsentAndAreKept)
{
    const std::string good = cftest::PropertyListXml(
        "<dict><key>Knobs Drag Vertical</key><string>yes</string><key>Other</key><string>kept</string></dict>");
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"torn", good.substr(0, good.size() / 2)},
        {"not a property list", "Knobs Drag Vertical=yes\n"},
        {"array root", cftest::PropertyListXml("<array><string>yes</string></array>")},
        {"binary form", std::string("bplist00\x08\x09", 10)},
        {"too large", cftest::PropertyListXml("<dict><key>Pad</key><string>" +
                                              std::string(static_cast<size_t>(kQuellixPropertyListMaxBytes), ' ') +
                                              "</string></dict>")},
        {"too many keys", cftest::PropertyListXml("<dict>" + Entries(kQuellixPropertyListMaxKeys + 1) + "</dict>")},
    };
    for (const auto& c : cases) {
        cftest::WriteFile(File(false), c.bytes);
        EXPECT_TRUE(Synchronize(false)) << c.name;
        EXPECT_EQ(Get(false), "<null>") << c.name;
        Set(false, kKey, CFSTR("no"));
        EXPECT_FALSE(Synchronize(false)) << c.name;
        EXPECT_EQ(cftest::ReadFile(File(false)), c.bytes) << c.name;
        EXPECT_EQ(Probe({"prefs-set", kDomain, "current", kKey, "no"}).output, "failed\n") << c.name;
        EXPECT_EQ(cftest::ReadFile(File(false)), c.bytes) << c.name;
    }
    // An empty file holds nothing to lose: it is written.
    cftest::WriteFile(File(false), "");
    Set(false, kKey, CFSTR("no"));
    EXPECT_TRUE(Synchronize(false));
    EXPECT_EQ(Get(false), "no");
}

TEST_F(Preferences, AFailedOrCrashedWriteLeavesTheFileAsItWas)
{
    ASSERT_EQ(Probe({"prefs-set", kDomain, "current", kKey, "yes"}).output, "stored\n");
    const std::string before = cftest::ReadFile(File(false));
    const std::string longer(400, 'x');

    // The disk is full after 100 bytes: the write fails, says so and cleans up.
    EXPECT_EQ(Probe({"prefs-set", kDomain, "current", "Other", longer, "100"}).output, "failed\n");
    EXPECT_EQ(cftest::ReadFile(File(false)), before);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(User()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"com.tarnwell.common.plist", "com.tarnwell.common.plist.lock"}));

    // The process dies in the middle of the write.
    const cftest::CRun crashed = Probe({"prefs-set", kDomain, "current", "Other", longer, "crash"});
    ASSERT_TRUE(WIFSIGNALED(crashed.status));
    EXPECT_EQ(WTERMSIG(crashed.status), SIGXFSZ);
    EXPECT_EQ(cftest::ReadFile(File(false)), before);
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", kKey}).output, "yes\n");

    // A folder that cannot be made: nothing stored, nothing reported stored.
    cftest::WriteFile(m_Folder.Path() / "plain file", "");
    m_Environment.Set("XDG_CONFIG_HOME", (m_Folder.Path() / "plain file" / "config").c_str());
    Set(false, kKey, CFSTR("no"));
    EXPECT_FALSE(Synchronize(false));
}

// A change that would take the file past the reader's limit of keys is not
// stored: the file stays as it was, and still reads.
TEST_F(Preferences, AStorePastTheLimitOfKeysFailsAndKeepsTheFile)
{
    const std::string full = cftest::PropertyListXml("<dict>" + Entries(kQuellixPropertyListMaxKeys) + "</dict>");
    cftest::WriteFile(File(false), full);
    ASSERT_TRUE(Synchronize(false));
    Set(false, kKey, CFSTR("yes"));
    EXPECT_FALSE(Synchronize(false));
    EXPECT_EQ(cftest::ReadFile(File(false)), full);
    EXPECT_EQ(Get(false), "<null>");
    EXPECT_EQ(Get(false, "Key 0"), "0");
    // Changing a key it holds is stored.
    Set(false, "Key 0", CFSTR("changed"));
    EXPECT_TRUE(Synchronize(false));
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", "Key 0"}).output, "changed\n");
}

// A value whose file would be past the size limit is not stored: the file
// could not be read again.
TEST_F(Preferences, AStorePastTheSizeLimitFailsAndKeepsTheFile)
{
    Set(false, "Key 0", CFSTR("kept"));
    ASSERT_TRUE(Synchronize(false));
    const std::string before = cftest::ReadFile(File(false));
    Set(false, kKey, cftest::String(std::string(static_cast<size_t>(kQuellixPropertyListMaxBytes), 'x')));
    EXPECT_FALSE(Synchronize(false));
    EXPECT_EQ(cftest::ReadFile(File(false)), before);
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", "Key 0"}).output, "kept\n");
}

// Whatever sits at the lock's path in place of a regular file (a link
// someone planted, a folder, a pipe) is neither followed nor used: the store
// is refused with nothing changed, the link's target is never made or
// touched, and once the path is clear the store works again.
TEST_F(Preferences, ALockPathThatIsNotARegularFileRefusesTheStore)
{
    Set(false, kKey, CFSTR("yes"));
    ASSERT_TRUE(Synchronize(false));
    const std::string before = cftest::ReadFile(File(false));
    const fs::path lock = File(false).string() + ".lock";
    const fs::path target = m_Folder.Path() / "target";
    const fs::path existing = m_Folder.Path() / "existing";
    cftest::WriteFile(existing, "someone else's\n");
    struct {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"link to a new file", [&] { fs::create_symlink(target, lock); }},
        {"link to a file", [&] { fs::create_symlink(existing, lock); }},
        {"folder", [&] { fs::create_directory(lock); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        fs::remove(lock);
        c.place();
        Set(false, kKey, CFSTR("no"));
        EXPECT_FALSE(Synchronize(false)) << c.name;
        EXPECT_EQ(Get(false), "yes") << c.name;
        EXPECT_EQ(cftest::ReadFile(File(false)), before) << c.name;
        EXPECT_FALSE(fs::exists(target)) << c.name;
        EXPECT_EQ(cftest::ReadFile(existing), "someone else's\n") << c.name;
        EXPECT_EQ(Probe({"prefs-set", kDomain, "current", kKey, "no"}).output, "failed\n") << c.name;
    }
    fs::remove(lock);
    Set(false, kKey, CFSTR("no"));
    EXPECT_TRUE(Synchronize(false));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", kKey}).output, "no\n");
}

TEST_F(Preferences, StoringKeepsTheKeysOtherProcessesStored)
{
    Set(false, "Mine", CFSTR("1"));
    // Another process stores its key after this one read the file.
    ASSERT_EQ(Probe({"prefs-set", kDomain, "current", "Theirs", "2"}).output, "stored\n");
    ASSERT_TRUE(Synchronize(false));
    EXPECT_EQ(Get(false, "Mine"), "1");
    EXPECT_EQ(Get(false, "Theirs"), "2");
    EXPECT_EQ(Probe({"prefs-get", kDomain, "current", "Mine"}).output, "1\n");
}

TEST_F(Preferences, ProcessesStoringAtOnceLoseNoKey)
{
    constexpr int kProcesses = 8;
    std::vector<cftest::CChild> children;
    for (int i = 0; i < kProcesses; ++i)
        children.push_back(cftest::Start(
            {PLATFORM_PROBE, "prefs-set", kDomain, "current", "Key " + std::to_string(i), std::to_string(i)}));
    std::vector<std::string> results;
    for (cftest::CChild& child : children)
        results.push_back(cftest::Finish(child).output);
    ASSERT_TRUE(Synchronize(false));
    for (int i = 0; i < kProcesses; ++i) {
        EXPECT_EQ(results[static_cast<size_t>(i)], "stored\n") << i;
        EXPECT_EQ(Get(false, ("Key " + std::to_string(i)).c_str()), std::to_string(i));
    }
}

TEST_F(Preferences, UnsupportedDomainsAndScopesDoNothing)
{
    for (CFStringRef domain : {CFSTR("../escape"), CFSTR(".hidden"), CFSTR("a/b"), CFSTR(""),
                               kCFPreferencesAnyApplication, kCFPreferencesCurrentApplication}) {
        CFPreferencesSetValue(CFSTR("k"), CFSTR("v"), domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost);
        EXPECT_FALSE(CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost))
            << Text(domain);
        EXPECT_EQ(CFPreferencesCopyValue(CFSTR("k"), domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost),
                  nullptr);
    }
    EXPECT_FALSE(CFPreferencesSynchronize(CFSTR("com.tarnwell.common"), CFSTR("someone"), kCFPreferencesCurrentHost));
    // A value that is not a property list is not taken.
    CRef<CFURLRef> url = cftest::FileURL("/tmp", true);
    Set(false, kKey, url);
    EXPECT_EQ(Get(false), "<null>");
    EXPECT_TRUE(Synchronize(false));
    EXPECT_FALSE(fs::exists(User()));
}

}  // namespace
