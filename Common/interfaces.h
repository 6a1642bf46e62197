// COM-style interfaces of every audio-processing object, and their ids.
// QueryInterface returns 0 or E_NOINTERFACE; each class says what its other
// operations return. Indexes are 32-bit signed everywhere.
#pragma once

#include <cstdint>

// The standard 16-byte interface id, compared byte for byte.
struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(_GUID) == 16, "an interface id is 16 bytes");

bool operator==(const _GUID& a, const _GUID& b);

enum : int32_t { E_NOINTERFACE = static_cast<int32_t>(0x80004002u) };

extern const _GUID IID_IUnknown;      // {00000000-0000-0000-C000-000000000046}
extern const _GUID IID_Object;        // {4BF1EFA0-A73A-42A2-90D9-D84D06A83F93}
extern const _GUID IID_AudioEffect;   // {A21D7831-E258-4666-A9BC-1990B0BCAF32}

class IUnknown {
public:
    virtual int32_t QueryInterface(const _GUID& id, void** out) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual ~IUnknown() {}
};

class CFilter;

class IObject : public IUnknown {
public:
    virtual CFilter* Clone() = 0;
    virtual CFilter* Create() = 0;
    virtual const char* GetName() = 0;
    virtual void Walk(int32_t depth) = 0;
    ~IObject() override {}
};

// What a host adapter may call on an effect. Two channel pointers per side
// (left, right; null is an absent channel); samples are 32-bit floats.
class IAudioEffect : public IObject {
public:
    virtual void GetEffectName(char* out) = 0;
    virtual int32_t GetUniqueID() = 0;
    virtual int32_t GetParameterCount() = 0;
    virtual void GetParameterLabel(int32_t index, char* out) = 0;
    virtual void GetParameterDisplay(int32_t index, char* out) = 0;
    virtual void GetParameterName(int32_t index, char* out) = 0;
    virtual bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) = 0;
    virtual int32_t Reset() = 0;
    virtual void StartProcess() = 0;
    virtual void StopProcess() = 0;
    virtual void Delete() = 0;
    virtual void ActivatePreset() = 0;
    virtual void SetParameter(int32_t index, float value) = 0;
    virtual float GetParameter(int32_t index) = 0;
    virtual int32_t SetSampleRate(uint32_t hertz) = 0;
    virtual int32_t SetChannels(uint32_t channels) = 0;
    virtual int32_t SetBlockSize(uint32_t samples) = 0;
    virtual bool Copy(IAudioEffect* source) = 0;
    ~IAudioEffect() override {}
};
