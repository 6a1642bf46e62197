// Another program run to its end as a real process, no shell between: what
// it wrote on its standard output and error, and how it ended.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tempfolder.h"

struct CRun {
    std::string output;
    std::string errors;  // or why the program could not start
    int status = -1;     // the wait status; -1 when it did not start

    int ExitStatus() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs the program (the first argument: a path, or a name looked up on
// $PATH) with the rest as its arguments and this process's environment, and
// waits for it.
inline CRun RunProgram(const std::vector<std::string>& arguments)
{
    CTempFolder scratch;
    const std::string output = (scratch.Path() / "output").string(), errors = (scratch.Path() / "errors").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    CRun run;
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        run.errors = arguments[0] + " cannot start: " + std::strerror(started);
        return run;
    }
    waitpid(pid, &run.status, 0);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    run.output = read(output);
    run.errors = read(errors);
    return run;
}
