/*
 * Keeps the process-wide AVX2 choice in one relaxed atomic flag, set at load from the processor
 * and the environment, and reset by TWSetUseAvx2.
 */
#include "vectorpath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

bool ProcessorHasAvx2()
{
#if TW_HAVE_AVX2_BUILD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool ChoiceAtLoad()
{
    const char* path = std::getenv("QUELLIX_VECTOR_PATH");
    // Only the exact text "default" forces the baseline build.
    const bool forcedDefault = path != nullptr && std::strcmp(path, "default") == 0;
    return ProcessorHasAvx2() && !forcedDefault;
}

std::atomic<bool> g_bUseAvx2{ChoiceAtLoad()};

}  // namespace

bool TWUseAvx2()
{
    return g_bUseAvx2.load(std::memory_order_relaxed);
}

bool TWSetUseAvx2(bool bAvx2)
{
    g_bUseAvx2.store(bAvx2 && ProcessorHasAvx2(), std::memory_order_relaxed);
    return TWUseAvx2();
}
