// Two builds of the vector code (spectral stage, compander curve, reverb,
// tone remover) and the choice between them.
//
// On x86-64 (GCC or Clang) each function whose body runs through
// RunVectorPath is compiled twice, for the processor's baseline instruction
// set and for AVX2, and the AVX2 build runs when the processor has AVX2. Both
// perform the same IEEE operations in the same order (no fused multiply-add:
// -ffp-contract=off), so they give the same floats.
//
// QUELLIX_VECTOR_PATH=default in the environment, read once when the library
// loads, makes the process run the baseline build, as a processor without
// AVX2 does; the test command runs the suite both ways. The choice is a
// relaxed atomic flag: reading it costs a load, and nothing here allocates or
// locks.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define TW_HAVE_AVX2_BUILD 1
#else
#define TW_HAVE_AVX2_BUILD 0
#endif

// Marks the lambda that RunVectorPath runs, so that all of it is compiled
// into each build.
#define TW_VECTOR_BODY __attribute__((always_inline))

// Whether the AVX2 build runs. False where there is none, and before the
// library's static initialisation (the baseline build gives the same floats).
bool TWUseAvx2();

// Selects the build for the whole process, for tests that compare the two:
// the AVX2 build only where the processor has it. Returns whether it runs.
bool TWSetUseAvx2(bool bAvx2);

#if TW_HAVE_AVX2_BUILD
template <typename Body>
__attribute__((target("avx2"), noinline)) void TWRunAvx2(const Body& body)
{
    body();
}
#endif

// Runs body() in the build in force.
template <typename Body>
__attribute__((always_inline)) inline void RunVectorPath(const Body& body)
{
#if TW_HAVE_AVX2_BUILD
    if (TWUseAvx2()) {
        TWRunAvx2(body);
        return;
    }
#endif
    body();
}
