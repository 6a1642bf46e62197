// Watches every thread a test program starts. A test that starts one must
// carry the CTest label `threads`, which selects it for the ThreadSanitizer
// stage of the test command: its program is declared with THREADS in
// tests/CMakeLists.txt (QUELLIX_THREAD_TESTS is then 1) and its suite's name
// ends in "Threads". A test that starts a thread without both fails here, so
// none can miss that stage unnoticed.
//
// The program's own pthread_create, exported, comes first in symbol lookup,
// so it sees every start, std::thread's included, and hands each on to the
// next definition (the sanitizer's, or the C library's).
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <string>

#ifndef QUELLIX_THREAD_TESTS
#error "QUELLIX_THREAD_TESTS is set by quellix_test in tests/CMakeLists.txt"
#endif

namespace {

// "FilterThreads", or "Effects/Threads" of an instantiated parameterised suite.
bool IsThreadsSuite(const char* suite)
{
    const std::string name(suite);
    const std::string ending = "Threads";
    return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

void CheckLabel()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return;  // outside any test
    if (!QUELLIX_THREAD_TESTS)
        ADD_FAILURE() << "this test starts a thread, but its program is not declared with THREADS in "
                         "tests/CMakeLists.txt, so the ThreadSanitizer stage would never run it";
    else if (!IsThreadsSuite(test->test_suite_name()))
        ADD_FAILURE() << "this test starts a thread, but its suite " << test->test_suite_name()
                      << " does not end in \"Threads\", so it lacks the CTest label threads and the "
                         "ThreadSanitizer stage would never run it";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    CheckLabel();
    return next(thread, attributes, start, argument);
}
