/*
 * Wraps the reverb model as a filter with six normalised parameters whose names, labels and
 * defaults are tables indexed by the parameter enum. The model exists only from StartProcess to
 * StopProcess; until then ActivatePreset returns early and the values wait in the preset, and
 * StartProcess pushes them into the new model. ProcessBlock hands both channels to the model,
 * replacing or mixing onto the output.
 */
#include "reverb.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "revmodel.h"
#include "textformat.h"

namespace {

const char* const kNames[CReverb::kParamCount] = {"Mode", "Room size", "Damping", "Width", "Wet level", "Dry level"};
const char* const kLabels[CReverb::kParamCount] = {"mode", "size", "%", "%", "dB", "dB"};
const float kDefaults[CReverb::kParamCount] = {0.f, 0.5f, 0.5f, 1.f, 0.44f, 0.95f};

// Guards the table lookups; any other index leaves out untouched.
bool IsParam(int32_t index)
{
    return index >= 0 && index < CReverb::kParamCount;
}

}  // namespace

CReverb::CReverb() : m_pModel(nullptr)
{
    m_Preset.Init(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, kDefaults[i]);
    // No model exists yet, so this returns at once; the defaults reach a model only through
    // StartProcess.
    ActivatePreset();
}

CReverb::~CReverb()
{
    // Frees the model, under the region, if one is running.
    StopProcess();
}

CFilter* CReverb::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CReverb::Create()
{
    return new CReverb;
}

void CReverb::GetEffectName(char* out)
{
    std::strcpy(out, "Reverb");
}

int32_t CReverb::GetUniqueID()
{
    return FourCharCode("TWrv");
}

int32_t CReverb::GetParameterCount()
{
    return kParamCount;
}

void CReverb::GetParameterLabel(int32_t index, char* out)
{
    if (IsParam(index))
        std::strcpy(out, kLabels[index]);
}

void CReverb::GetParameterName(int32_t index, char* out)
{
    if (IsParam(index))
        std::strcpy(out, kNames[index]);
}

void CReverb::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    switch (index) {
    case kParamMode:
        std::strcpy(out, v < 0.5f ? "Normal" : "Freeze");
        break;
    case kParamRoomSize:
        // The default 0.5 reads 0.840, the room size the model stores for it.
        FormatText(out, "%0.3f", v * 0.28f + 0.7f);
        break;
    case kParamDamping:
    case kParamWidth:
        // The default damping 0.5 shows 50.
        FormatText(out, "%d", TruncClamp(v * 100.f, INT32_MIN, INT32_MAX));
        break;
    case kParamWet:
    case kParamDry:
        FormatText(out, "%0.3f", v);
        break;
    default:
        break;
    }
}

bool CReverb::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    if (m_pModel == nullptr)
        return true;
    // Block sizes stay far below the model's 32-bit count.
    const int32_t n = TruncClamp(samples, 0, INT32_MAX);
    // A skip of 1 means contiguous channel buffers; add chooses mixing onto the output over
    // replacing it.
    if (add)
        m_pModel->processmix(in[0], in[1], out[0], out[1], n, 1);
    else
        m_pModel->processreplace(in[0], in[1], out[0], out[1], n, 1);
    return true;
}

int32_t CReverb::Reset()
{
    CRegionLock lock(m_Region);
    if (m_pModel != nullptr)
        m_pModel->mute();  // keeps a frozen tail
    return 1;
}

void CReverb::StartProcess()
{
    CRegionLock lock(m_Region);
    if (m_pModel != nullptr)
        return;  // a running model keeps its tail
    // A new model starts from its own built-in settings, so the preset's values are applied at
    // once.
    m_pModel = new revmodel;
    ActivatePreset();
}

void CReverb::StopProcess()
{
    CRegionLock lock(m_Region);
    delete m_pModel;
    m_pModel = nullptr;
}

void CReverb::Delete()
{
    delete this;
}

void CReverb::ActivatePreset()
{
    CRegionLock lock(m_Region);
    if (m_pModel == nullptr)
        return;
    // Every setter but setdry recomputes the model's derived gains from all stored values, so the
    // order of these calls does not change the result.
    m_pModel->setmode(GetParameter(kParamMode));
    m_pModel->setroomsize(GetParameter(kParamRoomSize));
    m_pModel->setdamp(GetParameter(kParamDamping));
    m_pModel->setwet(GetParameter(kParamWet));
    m_pModel->setdry(GetParameter(kParamDry));
    m_pModel->setwidth(GetParameter(kParamWidth));
}
