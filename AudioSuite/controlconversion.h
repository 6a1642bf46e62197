// Host control values (32-bit signed) and effect parameters (floats from 0
// to 1), converted the same way by the process, the editor bridge and the
// editor.
#pragma once

#include <cstdint>

// −2147483648 gives 0, 2147483647 gives 1: v as a float first, then
// (v + 2147483648) / 4294967295 in double, rounded to float; never −0.
float ControlValueToParameter(int32_t controlValue);

// Above 1 or not a number counts as 1, below 0 as 0; then
// floor(f · 4294967295 − 2147483648 + 0.5) in double. 0.5 gives 0.
int32_t ParameterToControlValue(float parameter);
