// One filter parameter of a container and where its value comes from: a
// control (m_lControl >= 0), mapped linearly from [0, 1] onto [m_fMin, m_fMax]
// (an inverted range is allowed), or the fixed m_fValue (m_lControl < 0).
#pragma once

#include <cstdint>

struct CParamMap {
    int32_t m_lFilter = 0;   // installed filter (node)
    int32_t m_lParam = 0;    // parameter within that filter
    float m_fMin = 0.f;      // filter value at control value 0
    float m_fMax = 0.f;      // filter value at control value 1
    float m_fValue = 0.f;    // fixed value when no control drives the map
    int32_t m_lControl = 0;  // driving control, negative for none
};
