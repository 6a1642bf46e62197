// Waiting for what another process does: a condition polled until it holds,
// with one patience for every test and test program.
#pragma once

#include <chrono>
#include <thread>

// How long anything a test waits for may take: a child process starting and
// writing, on a loaded machine and in the sanitizer builds.
constexpr std::chrono::seconds kPatience{20};

// True once the condition holds, polled every 5 ms; false when kPatience has
// passed first.
template <class Condition>
bool WaitFor(Condition&& condition)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
