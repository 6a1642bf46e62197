// The library's own assertion report, used by every deliverable but the VST files.
#include "twassert.h"

#include <cstdio>
#include <cstdlib>

void TWAssertFailed(const char* expression, const char* file, unsigned line, const char*)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", file, line, expression);
    std::fflush(stderr);
    std::abort();
}
