// Breaks an invariant with the library's assertion, linked with the VST
// files' report: the run must end in the C library's standard report.
#include "twassert.h"

int main(int argc, char**)
{
    TW_ASSERT(argc == 0);
    return 0;
}
