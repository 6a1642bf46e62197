/*
 * Implements the base filter: reference counting and interface lookup, default do-nothing effect
 * behaviour that subclasses override, and the stored presets. The working preset m_Preset holds
 * the parameters a filter processes with. SetParameter, SetPreset and Copy change it and then call
 * the virtual ActivatePreset. The stored presets in m_pPresets are read into it or written from it
 * by copying. That array is resized only by building a new one and handing it to ReplacePresets,
 * which frees the old.
 */
#include "filter.h"

#include <cstring>

#include "regionlock.h"
#include "textformat.h"
#include "twassert.h"

CFilter::CFilter()
    : m_pdTempo(nullptr),
      m_dwSampleRate(48000),
      m_fSampleRate(48000.f),
      m_dwBlockSize(512),
      m_dwChannels(2),
      m_lPreset(0),
      m_pPresets(nullptr),
      m_lPresetCount(0),
      m_Region(nullptr),
      m_lRefCount(1)
{
    // The region is created here and freed in the destructor, so it lives exactly as long as the
    // object.
    MPCreateCriticalRegion(&m_Region);
}

CFilter::~CFilter()
{
    MPDeleteCriticalRegion(m_Region);
    delete[] m_pPresets;
}

int32_t CFilter::QueryInterface(const _GUID& id, void** out)
{
    // Any of the three ids yields the same object as an IAudioEffect and adds a reference that the
    // caller must release.
    if (id == IID_IUnknown || id == IID_Object || id == IID_AudioEffect) {
        *out = static_cast<IAudioEffect*>(this);
        AddRef();
        return 0;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

int32_t CFilter::AddRef()
{
    CRegionLock lock(m_Region);
    // The count starts at 1 for the creator.
    return ++m_lRefCount;
}

int32_t CFilter::Release()
{
    int32_t count;
    {
        CRegionLock lock(m_Region);
        count = --m_lRefCount;
    }
    // Destroyed only after the region is left: the destructor deletes it.
    if (count == 0)
        delete this;
    return count;
}

CFilter* CFilter::Clone()
{
    return nullptr;
}

CFilter* CFilter::Create()
{
    return nullptr;
}

const char* CFilter::GetName()
{
    return "CFilter";
}

void CFilter::Walk(int32_t) {}

void CFilter::GetEffectName(char* out)
{
    std::strcpy(out, "Stinkin' no name filter");
}

int32_t CFilter::GetUniqueID()
{
    return 0;
}

int32_t CFilter::GetParameterCount()
{
    return m_Preset.GetParameterCount();
}

void CFilter::GetParameterLabel(int32_t, char*) {}
void CFilter::GetParameterDisplay(int32_t, char*) {}
void CFilter::GetParameterName(int32_t, char*) {}

bool CFilter::ProcessBlock(float**, float**, uint32_t, bool)
{
    return false;
}

int32_t CFilter::Reset()
{
    return 0;
}

void CFilter::StartProcess() {}
void CFilter::StopProcess() {}

void CFilter::Delete()
{
    delete this;
}

void CFilter::ActivatePreset() {}

void CFilter::SetParameter(int32_t index, float value)
{
    m_Preset.SetParameter(index, value);
    // Every parameter write re-derives the processing state at once; a subclass's ActivatePreset
    // takes the region itself.
    ActivatePreset();
}

float CFilter::GetParameter(int32_t index)
{
    return m_Preset.GetParameter(index);
}

int32_t CFilter::SetSampleRate(uint32_t hertz)
{
    // The rate is only stored: state derived from it changes at the next ActivatePreset, such as
    // after SetParameter, SetPreset or Copy.
    m_dwSampleRate = hertz;
    m_fSampleRate = static_cast<float>(hertz);
    return 0;
}

int32_t CFilter::SetChannels(uint32_t channels)
{
    m_dwChannels = channels;
    return 0;
}

int32_t CFilter::SetBlockSize(uint32_t samples)
{
    m_dwBlockSize = samples;
    return 0;
}

int32_t CFilter::GrowBlockSize(uint32_t samples)
{
    return SetBlockSize(samples);
}

bool CFilter::Copy(IAudioEffect* source)
{
    // A source that is not a CFilter copies nothing and gives false.
    CFilter* filter = dynamic_cast<CFilter*>(source);
    return filter != nullptr && Copy(filter);
}

bool CFilter::Copy(CFilter* source)
{
    // Rate, channels and block size are set before the preset is activated, so ActivatePreset sees
    // the source's sample rate.
    SetSampleRate(source->m_dwSampleRate);
    SetChannels(source->m_dwChannels);
    SetBlockSize(source->m_dwBlockSize);
    m_Preset.CopyPreset(&source->m_Preset);
    ActivatePreset();
    return true;
}

void CFilter::SetTempoReference(double* tempo)
{
    m_pdTempo = tempo;
}

uint32_t CFilter::GetLatency()
{
    return 0;
}

void CFilter::ReplacePresets(CFilterPreset* presets, int32_t count)
{
    // Takes ownership of presets, which is null for a count of 0, and frees the array it replaces.
    delete[] m_pPresets;
    m_pPresets = presets;
    m_lPresetCount = count;
}

int32_t CFilter::AddPreset(const char* name)
{
    const int32_t index = m_lPresetCount;
    // The new array has one more slot; the existing presets are copied in, and ReplacePresets
    // frees the old array.
    CFilterPreset* presets = new CFilterPreset[index + 1];
    for (int32_t i = 0; i < index; ++i)
        presets[i].CopyPreset(&m_pPresets[i]);
    presets[index].SetName(name);
    // The new preset gets the working preset's parameter count with all values 0; Init leaves the
    // name just set.
    presets[index].Init(m_Preset.GetParameterCount());
    ReplacePresets(presets, index + 1);
    return index;
}

void CFilter::RemovePreset(int32_t lPreset)
{
    TW_ASSERT(lPreset >= 0);
    // A negative index is caught only by the assertion; one at or past the end is ignored.
    if (lPreset >= m_lPresetCount)
        return;
    const int32_t count = m_lPresetCount - 1;
    // Removing the only preset leaves a null array and a count of 0.
    CFilterPreset* presets = count > 0 ? new CFilterPreset[count] : nullptr;
    for (int32_t i = 0, j = 0; i < m_lPresetCount; ++i)
        if (i != lPreset)
            presets[j++].CopyPreset(&m_pPresets[i]);
    ReplacePresets(presets, count);
}

void CFilter::SetPresetCount(int32_t count)
{
    if (count < 0)
        count = 0;
    // Every stored preset is discarded; the new ones are named "Init" and have all values 0.
    CFilterPreset* presets = count > 0 ? new CFilterPreset[count] : nullptr;
    for (int32_t i = 0; i < count; ++i)
        presets[i].Init(GetParameterCount());
    ReplacePresets(presets, count);
}

void CFilter::SetPreset(int32_t index)
{
    if (index < 0 || index >= m_lPresetCount)
        return;
    m_lPreset = index;
    // The stored preset is copied into the working one, so later parameter changes leave the
    // stored preset as it was until WritePreset.
    m_Preset.CopyPreset(&m_pPresets[index]);
    ActivatePreset();
}

void CFilter::WritePreset(int32_t index)
{
    if (index >= 0 && index < m_lPresetCount)
        m_pPresets[index].CopyPreset(&m_Preset);
}

int32_t CFilter::CreatePreset(int32_t index, const char* name, const float* values)
{
    if (index < 0 || index >= m_lPresetCount)
        return 0;
    CFilterPreset& preset = m_pPresets[index];
    preset.SetName(name);
    const int32_t count = GetParameterCount();
    // Copies up to the smaller of the filter's and the preset's parameter counts; values must hold
    // at least that many.
    for (int32_t i = 0; i < count && i < preset.GetParameterCount(); ++i)
        preset.SetParameter(i, values[i]);
    return 1;
}

int32_t CFilter::SetPresetName(int32_t index, const char* name)
{
    if (index < 0 || index >= m_lPresetCount)
        return 0;
    m_pPresets[index].SetName(name);
    return 1;
}

void CFilter::SetPresetName(const char* name)
{
    m_Preset.SetName(name);
}

void CFilter::GetPresetName(char* out)
{
    std::strcpy(out, m_Preset.m_szName);
}

int32_t CFilter::GetPresetNameIndexed(int32_t index, char* out)
{
    if (index < 0 || index >= m_lPresetCount)
        return 0;
    std::strcpy(out, m_pPresets[index].m_szName);
    return 1;
}

int32_t CFilter::SetPresetParameter(int32_t preset, int32_t parameter, float value)
{
    if (preset < 0 || preset >= m_lPresetCount)
        return 0;
    m_pPresets[preset].SetParameter(parameter, value);
    return 1;
}

float CFilter::GetPresetParameterIndexed(int32_t preset, int32_t parameter)
{
    if (preset < 0 || preset >= m_lPresetCount)
        return 0.f;
    return m_pPresets[preset].GetParameter(parameter);
}
