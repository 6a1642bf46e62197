// Runs work on a thread with a small stack, as hosts run plug-ins and restore
// sessions on threads whose stacks are far smaller than a main thread's 8 MB:
// recursion that the main thread would absorb overflows there and crashes the
// program, so a test or fuzzer sees it. A test that calls it starts a thread
// (tests/CMakeLists.txt: a `…Threads` suite).
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>

constexpr size_t kSmallStackBytes = 256 * 1024;

// Starts a thread with such a stack for the work and waits for it.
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

// One thread with such a stack that runs the work handed to it, one piece at
// a time, for a caller of many small pieces (a fuzzer's inputs), where
// starting a thread for each would cost more than the work. The thread lives
// as long as the process: make the object once and never destroy it.
class CSmallStackThread {
public:
    explicit CSmallStackThread(size_t stackBytes = kSmallStackBytes)
    {
        pthread_attr_t attributes;
        pthread_t thread;
        if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stackBytes) != 0 ||
            pthread_create(&thread, &attributes, &CSmallStackThread::Loop, this) != 0 || pthread_detach(thread) != 0)
            std::abort();
        pthread_attr_destroy(&attributes);
    }
    CSmallStackThread(const CSmallStackThread&) = delete;
    CSmallStackThread& operator=(const CSmallStackThread&) = delete;

    // Runs the work on the thread and waits until it is done.
    void Run(const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_pWork = &work;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_pWork == nullptr; });
    }

private:
    static void* Loop(void* argument)
    {
        CSmallStackThread& self = *static_cast<CSmallStackThread*>(argument);
        std::unique_lock<std::mutex> lock(self.m_Mutex);
        for (;;) {
            self.m_Changed.wait(lock, [&self] { return self.m_pWork != nullptr; });
            const std::function<void()>& work = *self.m_pWork;
            lock.unlock();
            work();
            lock.lock();
            self.m_pWork = nullptr;
            self.m_Changed.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    const std::function<void()>* m_pWork = nullptr;
};
