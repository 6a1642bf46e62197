// The VST files report a broken invariant with the C library's standard
// assertion report, which also names the function. It is called directly,
// so the report stays whether or not the build defines NDEBUG.
#undef NDEBUG
#include <cassert>

#include "twassert.h"

void TWAssertFailed(const char* expression, const char* file, unsigned line, const char* function)
{
    __assert_fail(expression, file, line, function);
}
