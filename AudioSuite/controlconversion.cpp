#include "controlconversion.h"

#include "digiplugin.h"

float ControlValueToParameter(int32_t controlValue)
{
    const float value = static_cast<float>(controlValue);
    const float parameter = static_cast<float>((static_cast<double>(value) + 2147483648.0) / 4294967295.0);
    return parameter == 0.f ? 0.f : parameter;
}

// The library's map of a control from 0 to 1 is this conversion, step for
// step, so a parameter control written from a float reads back as its
// control value.
int32_t ParameterToControlValue(float parameter)
{
    return DigiValueToControlValue(parameter, 0.0, 1.0);
}
