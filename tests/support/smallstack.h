// Runs work on a thread of its own with a small stack, as hosts run plug-ins
// and restore sessions on threads whose stacks are far smaller than a main
// thread's 8 MB: recursion that the main thread would absorb overflows there
// and crashes the program, so a test or fuzzer sees it. A test that calls it
// starts a thread (tests/CMakeLists.txt: a `…Threads` suite).
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <functional>

constexpr size_t kSmallStackBytes = 256 * 1024;

inline void RunOnSmallStack(const std::function<void()>& work, size_t stackBytes = kSmallStackBytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stackBytes) != 0)
        std::abort();
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    pthread_t thread;
    if (pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) != 0 ||
        pthread_join(thread, nullptr) != 0)
        std::abort();
    pthread_attr_destroy(&attributes);
}
