// One host-visible control of a container: a normalised value that drives up
// to kMapsPerControl parameter maps, with a name, a unit label and a display
// type (see CFilterWrap::GetParameterDisplay).
#pragma once

#include <cstdint>

enum : int32_t {
    kMapsPerControl = 12,
    kControlTextSize = 20,  // 19 characters and the NUL
};

// Display types of a control; k >= 0 shows the filter display of map entry k.
enum : int32_t {
    kDisplayPercent = -3,
    kDisplayFrequency = -2,
    kDisplayLevel = -1,
};

struct CControlParam {
    int32_t m_lMaps[kMapsPerControl] = {};
    int32_t m_lMapCount = 0;
    float m_fValue = 0.f;  // current value; adapters read it directly
    char m_szName[kControlTextSize] = {};
    char m_szLabel[kControlTextSize] = {};
    int32_t m_lDisplayType = 0;
};
