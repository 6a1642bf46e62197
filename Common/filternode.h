// One filter installed in a container: the filter it owns and its branch.
// Copying a node clones its filter (null when the filter cannot be cloned).
#pragma once

#include <cstdint>

class CFilter;

struct CFilterNode {
    CFilterNode() = default;
    CFilterNode(const CFilterNode& other);
    CFilterNode& operator=(const CFilterNode& other);
    ~CFilterNode();

    int32_t m_lFilterParams = 0;   // parameter count of the filter
    int32_t m_lChannel = 0;        // branch; negative takes the filter out of processing
    CFilter* m_pFilter = nullptr;  // owned, disposed of with Delete
};
