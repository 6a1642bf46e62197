// A stand-in for the dialog helper, which the editor's launch tests put in
// place of the helper in their copies of SuitePlugin's bundle: it appends one
// line to the file that $QUELLIX_DIALOG_HELPER_LOG names, its process id and
// its arguments separated by tabs, with a single write, and exits; when
// $QUELLIX_DIALOG_HELPER_HOLD names a file, only once that file exists (or
// the tests' patience has passed, waitfor.h), so a test knows when it ends.
// That the variables arrive also shows that the host's environment was passed
// on.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "waitfor.h"

int main(int argc, char** argv)
{
    const char* log = std::getenv("QUELLIX_DIALOG_HELPER_LOG");
    if (log == nullptr)
        return 1;
    std::string line = std::to_string(getpid());
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    line += "\n";
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    if (const char* hold = std::getenv("QUELLIX_DIALOG_HELPER_HOLD"))
        WaitFor([hold] { return access(hold, F_OK) == 0; });
    return written ? 0 : 1;
}
