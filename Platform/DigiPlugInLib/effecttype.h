// CEffectType: one effect a group offers the host, with its ids, name,
// channels, its answers to the host's capability selectors and the factory
// the library calls for each new process of the type. The group owns its
// types.
//
// A capability is a host selector the type answers: AddCapability answers 1,
// SetCapabilityAnswer any value. Selectors the type was never given are not
// supported. At most 32 selectors.
#pragma once

#include <cstdint>

class CEffectProcess;

// Makes a new process of a type; null when none could be made.
typedef CEffectProcess* (*CreateProcessProc)();

class CEffectType {
public:
    // typeID: the effect's four-character id; productID: the second id; the
    // third argument is kept for the type and has no effect here.
    CEffectType(int32_t typeID, int32_t productID, int32_t options);
    virtual ~CEffectType();

    CEffectType(const CEffectType&) = delete;
    CEffectType& operator=(const CEffectType&) = delete;

    // At most 31 characters are kept.
    void DefineTypeName(const char* name);
    void SetCapabilityAnswer(int32_t selector, int32_t answer);
    void AddCapability(int32_t selector);
    // Inputs and outputs of the type; also answers selector 29.
    void DefineChannels(int32_t inputs, int32_t outputs, int32_t options);
    void SetCreateProcessProc(CreateProcessProc create) { m_pCreate = create; }

    int32_t GetTypeID() const { return m_lTypeID; }
    int32_t GetProductID() const { return m_lProductID; }
    int32_t GetOptions() const { return m_lOptions; }
    const char* GetName() const { return m_szName; }
    int32_t GetInputs() const { return m_lInputs; }
    int32_t GetOutputs() const { return m_lOutputs; }
    int32_t GetChannelOptions() const { return m_lChannelOptions; }
    CreateProcessProc GetCreateProcessProc() const { return m_pCreate; }
    // False when the type does not answer the selector.
    bool GetCapability(int32_t selector, int32_t* answer) const;

private:
    enum : int32_t { kMaxCapabilities = 32 };
    struct Capability {
        int32_t selector;
        int32_t answer;
    };

    int32_t m_lTypeID;
    int32_t m_lProductID;
    int32_t m_lOptions;
    char m_szName[32];
    int32_t m_lInputs;
    int32_t m_lOutputs;
    int32_t m_lChannelOptions;
    CreateProcessProc m_pCreate;
    Capability m_Capabilities[kMaxCapabilities];
    int32_t m_lCapabilityCount;
};

// A type whose processes render audio through CEffectProcessAS. It supports
// selector 7 and answers selector 21 with the third argument.
class CEffectTypeAS : public CEffectType {
public:
    CEffectTypeAS(int32_t typeID, int32_t productID, int32_t options);
};
