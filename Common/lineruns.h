// The runs of a circular delay line that a block of steps touches.
#pragma once

// Calls run(line, k, count) for the one or two runs of places that the next
// n steps (n at most size) from place index touch, of a line of size places
// at buffer: count places from line, for steps k onwards. Returns the place
// n steps on.
template <typename Run>
__attribute__((always_inline)) inline int ForLineRuns(float* buffer, int size, int index, int n, const Run& run)
{
    const int first = size - index < n ? size - index : n;
    run(buffer + index, 0, first);
    if (first < n)
        run(buffer, first, n - first);
    index += n;
    return index >= size ? index - size : index;
}
