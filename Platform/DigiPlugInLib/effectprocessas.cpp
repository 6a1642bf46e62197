/*
 * Keeps the host's buffer connections for an audio process in two fixed member arrays, one per
 * side, all reached through Find. Connect fills an entry and marks it connected, Disconnect resets
 * it, and the getters return only connected entries. Because the arrays are members, no connection
 * allocates.
 */
#include "effectprocessas.h"

CEffectProcessAS::CEffectProcessAS() {}

CEffectProcessAS::~CEffectProcessAS() {}

CConnection* CEffectProcessAS::Find(int32_t side, int32_t index)
{
    // Any other side, or an index outside 0 to kDigiMaxConnections-1, gives null; callers turn
    // that into kDigiErrBadIndex, null or false.
    if (index < 0 || index >= kDigiMaxConnections || (side != kDigiInput && side != kDigiOutput))
        return nullptr;
    return side == kDigiInput ? &m_Inputs[index] : &m_Outputs[index];
}

CConnection* CEffectProcessAS::GetInputConnection(int32_t index)
{
    CConnection* connection = Find(kDigiInput, index);
    // An in-range entry that was never connected, or was disconnected, reads as null.
    return connection != nullptr && connection->m_bConnected ? connection : nullptr;
}

CConnection* CEffectProcessAS::GetOutputConnection(int32_t index)
{
    CConnection* connection = Find(kDigiOutput, index);
    return connection != nullptr && connection->m_bConnected ? connection : nullptr;
}

int32_t CEffectProcessAS::Connect(int32_t side, int32_t index, float* buffer, int32_t count, float sampleRate)
{
    CConnection* connection = Find(side, index);
    if (connection == nullptr)
        return kDigiErrBadIndex;
    // Connecting an entry that is already connected overwrites it, and the buffer is not owned.
    connection->m_pBuffer = buffer;
    connection->m_lCount = count;
    connection->m_fRate = sampleRate;
    connection->m_bConnected = true;
    return kDigiNoErr;
}

int32_t CEffectProcessAS::Disconnect(int32_t side, int32_t index)
{
    CConnection* connection = Find(side, index);
    if (connection == nullptr)
        return kDigiErrBadIndex;
    *connection = CConnection();
    return kDigiNoErr;
}

bool CEffectProcessAS::GetConnection(int32_t side, int32_t index, DigiConnection* out) const
{
    // The const_cast lets the const query share Find; the entry is only read.
    const CConnection* connection = const_cast<CEffectProcessAS*>(this)->Find(side, index);
    if (connection == nullptr || !connection->m_bConnected)
        return false;
    *out = DigiConnection{connection->m_pBuffer, connection->m_lCount, connection->m_fRate};
    return true;
}
