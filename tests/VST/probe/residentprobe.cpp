// Runs a program as its child and reports the child's peak resident size
// (wait4's ru_maxrss) on standard error as "peak resident: N KB", then exits
// with the child's status (1 when a signal ended it).
//
// A test cannot measure this by forking the program itself: a forked child
// starts with its parent's pages, and the kernel counts them into the
// child's peak. This program is small when it forks.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: VstResidentProbe PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return 1;
    std::fprintf(stderr, "peak resident: %ld KB\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
