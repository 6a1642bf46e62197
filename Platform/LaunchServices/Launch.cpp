/*
 * Starts child programs and keeps the record of calls. Spawn and ReapFinishedChildren share one
 * list of process ids behind a mutex. Spawn adds an id once posix_spawn succeeds, and each reap
 * polls every listed id without blocking and drops those that have ended. FindOnPath walks $PATH
 * for an executable file. Record appends one escaped line to the file the record variable names,
 * reopening that file for each line.
 */
#include "Launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

extern char** environ;

namespace {

const char kRecordVariable[] = "QUELLIX_LAUNCH_RECORD";

// Children started here and not yet reaped, once per process. Built on first
// use and never destroyed.
struct CChildren {
    std::mutex lock;
    std::vector<pid_t> pids;
};

CChildren& Children()
{
    static CChildren* const children = new CChildren;
    return *children;
}

// Backslash is doubled so that an escaped tab, a backslash then t, cannot be confused with a
// literal backslash followed by t; the value a, tab, b becomes a\tb.
std::string Escaped(const std::string& value)
{
    std::string text;
    for (char c : value) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += c;
        }
    }
    return text;
}

}  // namespace

int ls::Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t* pid)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closes every descriptor from 3 up in the child, leaving standard input, output and error
    // open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    // SIGKILL and SIGSTOP are taken out of the reset set because their handling cannot be changed.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Held across posix_spawn so that the new id is in the list before another thread's
    // ReapFinishedChildren can look at it.
    std::lock_guard<std::mutex> guard(Children().lock);
    const int error = posix_spawn(pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        Children().pids.push_back(*pid);
    return error;
}

void ls::ReapFinishedChildren()
{
    CChildren& children = Children();
    std::lock_guard<std::mutex> guard(children.lock);
    auto finished = [](pid_t pid) {
        int status;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        // A test that waits for a child reads here how it ended when a call
        // of ours reaped it first.
        if (result == pid)
            Record("exit", {{"pid", std::to_string(pid)}, {"wait-status", std::to_string(status)}});
        // The id is dropped when it was reaped just now, or when ECHILD says it is no longer this
        // process's child; a result of 0 means it still runs, so it stays.
        return result == pid || (result < 0 && errno == ECHILD);
    };
    children.pids.erase(std::remove_if(children.pids.begin(), children.pids.end(), finished), children.pids.end());
}

std::string ls::FindOnPath(const std::string& name)
{
    const char* variable = std::getenv("PATH");
    std::string path = variable != nullptr ? variable : "/bin:/usr/bin";
    // The <= lets a trailing colon yield a last empty entry. "/bin::/usr/bin" gives /bin, then an
    // empty entry that is skipped, then /usr/bin.
    for (size_t start = 0; start <= path.size();) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos)
            colon = path.size();
        const std::string folder = path.substr(start, colon - start);
        start = colon + 1;
        // An empty or relative entry would run a program from the current folder.
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        struct stat info;
        // The candidate must be a regular file the caller may execute, so a folder of that name is
        // passed over.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

bool ls::IsRecording()
{
    const char* file = std::getenv(kRecordVariable);
    return file != nullptr && *file != '\0';
}

void ls::Record(const std::string& event, const CFields& fields)
{
    if (!IsRecording())
        return;
    std::string line = event;
    for (const auto& field : fields)
        line += "\t" + field.first + "=" + Escaped(field.second);
    line += "\n";
    // O_CLOEXEC keeps the record file out of programs started later.
    const int fd = open(std::getenv(kRecordVariable), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // The result is ignored, so recording never changes the outcome of the call that records.
    const ssize_t wrote = write(fd, line.data(), line.size());
    (void)wrote;
    close(fd);
}
