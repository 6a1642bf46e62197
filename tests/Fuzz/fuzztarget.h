// What every fuzz target shares: a body that takes one input, traps when an
// invariant fails, and says whether it refused or accepted the input; and the
// body's entry, QUELLIX_FUZZ_ENTRY("<corpus>", body), at the end of the file.
//
// In the fuzz build (cmake/QuellixFuzz.cmake) the entry is
// LLVMFuzzerTestOneInput, which runs the body on a thread with a small stack
// (smallstack.h; one thread for every input, since starting one per input
// would slow the fuzzer more than twentyfold): recursion too deep for a
// host's thread is then a crash the fuzzer sees, even where a main thread's
// 8 MB would absorb it.
//
// In the ordinary test builds (QUELLIX_FUZZ_REPLAY) the entry registers the
// body under its corpus's name, and FuzzCorpusTests replays every seed of
// tests/Fuzz/corpus/<corpus>/ through it (corpus_test.cpp). A seed's name
// says the outcome it stands for: one named "refused-…" must be refused, one
// named "accepted-…" accepted, and every body checks that what it accepts
// writes and reads back the same wherever the format has a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "smallstack.h"

enum class CFuzzOutcome { kRefused, kAccepted };

typedef CFuzzOutcome (*CFuzzBody)(const uint8_t* bytes, size_t size);

#ifdef QUELLIX_FUZZ_REPLAY

// The bodies by corpus name, filled as the program starts.
inline std::map<std::string, CFuzzBody>& FuzzBodies()
{
    static std::map<std::string, CFuzzBody> bodies;
    return bodies;
}

struct CFuzzRegistration {
    CFuzzRegistration(const char* corpus, CFuzzBody body) { FuzzBodies()[corpus] = body; }
};

#define QUELLIX_FUZZ_ENTRY(corpus, body) static const CFuzzRegistration g_FuzzRegistration(corpus, body);

#else

#define QUELLIX_FUZZ_ENTRY(corpus, body)                                     \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) \
    {                                                                        \
        static CSmallStackThread* const thread = new CSmallStackThread;     \
        thread->Run([bytes, size] { body(bytes, size); });                   \
        return 0;                                                            \
    }

#endif
