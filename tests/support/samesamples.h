// Renderings compared sample for sample. Some filters draw from the
// process-wide random sequence (rand()), so every rendering that is compared
// starts that sequence from the same point.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

// What render() returns, rendered with rand()'s sequence started from seed 1.
template <class Render>
auto RenderSeeded(Render&& render)
{
    std::srand(1);
    return render();
}

// Success when both hold the same samples; else how many differ and where
// the first one is.
inline testing::AssertionResult SameSamples(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return testing::AssertionFailure() << a.size() << " samples against " << b.size();
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && differing++ == 0)
            first = i;
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " of " << a.size() << " samples differ, the first at "
                                       << first << ": " << a[first] << " against " << b[first];
}
