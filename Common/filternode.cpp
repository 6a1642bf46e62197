/*
 * Gives a node value semantics over the filter it owns: copying clones the filter, and destruction
 * deletes it.
 */
#include "filternode.h"

#include "filter.h"

CFilterNode::CFilterNode(const CFilterNode& other)
    : m_lFilterParams(other.m_lFilterParams),
      m_lChannel(other.m_lChannel),
      m_pFilter(other.m_pFilter != nullptr ? other.m_pFilter->Clone() : nullptr)
{
}

CFilterNode& CFilterNode::operator=(const CFilterNode& other)
{
    if (this != &other) {
        // The clone is made first, so the old filter is disposed of only once the copy exists; the
        // base Clone gives null, which leaves the node empty.
        CFilter* clone = other.m_pFilter != nullptr ? other.m_pFilter->Clone() : nullptr;
        if (m_pFilter != nullptr)
            m_pFilter->Delete();
        m_pFilter = clone;
        m_lFilterParams = other.m_lFilterParams;
        m_lChannel = other.m_lChannel;
    }
    return *this;
}

CFilterNode::~CFilterNode()
{
    if (m_pFilter != nullptr)
        m_pFilter->Delete();
}
