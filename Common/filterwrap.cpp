#include "filterwrap.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"
#include "twassert.h"

CFilterWrap::CFilterWrap()
    : m_lUniqueID(0),
      m_lFilterCount(0),
      m_lControlCount(0),
      m_lParamCount(0),
      m_pfScratch{nullptr, nullptr},
      m_szEffectName("Construct-A-Filter"),
      m_bProcessing(false),
      m_bOnlyStereo(false),
      m_pfInputCopy{nullptr, nullptr}
{
}

// The nodes, members of this object, are destroyed after this body, the last
// installed first.
CFilterWrap::~CFilterWrap()
{
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        delete[] m_pfScratch[ch];
        delete[] m_pfInputCopy[ch];
    }
}

CFilter* CFilterWrap::Create()
{
    return new CFilterWrap;
}

void CFilterWrap::GetEffectName(char* out)
{
    std::strcpy(out, m_szEffectName);
}

int32_t CFilterWrap::GetUniqueID()
{
    return m_lUniqueID;
}

int32_t CFilterWrap::GetParameterCount()
{
    return m_lControlCount;
}

void CFilterWrap::GetParameterLabel(int32_t index, char* out)
{
    std::strcpy(out, IsControlIndex(index) ? m_Controls[index].m_szLabel : "");
}

void CFilterWrap::GetParameterName(int32_t index, char* out)
{
    std::strcpy(out, IsControlIndex(index) ? m_Controls[index].m_szName : "");
}

void CFilterWrap::GetParameterDisplay(int32_t index, char* out)
{
    out[0] = '\0';
    if (!IsControlIndex(index))
        return;
    const float v = GetParameter(index);
    const CControlParam& control = m_Controls[index];
    switch (control.m_lDisplayType) {
    case kDisplayPercent:
        FormatText(out, "%d", TruncClamp(v * 100.f, INT32_MIN, INT32_MAX));
        break;
    case kDisplayFrequency: {
        // 10 Hz at 0 rising to half the sample rate at 1.
        const float decades = m_fSampleRate / 20.f;
        const float exponent = static_cast<float>(v * std::log10(static_cast<double>(decades))) + 1.f;
        const float hertz = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
        FormatText(out, "%.2f", hertz);
        break;
    }
    case kDisplayLevel: {
        const float power = v * v;
        FormatLevel(out, power);
        break;
    }
    default:
        if (control.m_lDisplayType >= 0 && control.m_lDisplayType < control.m_lMapCount &&
            control.m_lDisplayType < kMapsPerControl) {
            const int32_t map = control.m_lMaps[control.m_lDisplayType];
            if (CFilter* filter = MappedFilter(map))
                filter->GetParameterDisplay(m_Maps[map].m_lParam, out);
        }
        break;
    }
}

CFilter* CFilterWrap::MappedFilter(int32_t map)
{
    if (map < 0 || map >= m_lParamCount)
        return nullptr;
    const int32_t node = m_Maps[map].m_lFilter;
    return node >= 0 && node < m_lFilterCount ? m_Nodes[node].m_pFilter : nullptr;
}

bool CFilterWrap::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    if (samples > m_dwBlockSize || m_pfScratch[0] == nullptr)
        GrowBlockSize(samples > m_dwBlockSize ? samples : m_dwBlockSize);
    if (!m_bProcessing)
        StartProcess();

    // An input channel that is also an output channel is copied before the
    // outputs are cleared or written; a missing input channel stays missing.
    float* source[MAX_CHANNELS];
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        source[ch] = in[ch];
        if (in[ch] != nullptr && (in[ch] == out[0] || in[ch] == out[1])) {
            std::memcpy(m_pfInputCopy[ch], in[ch], sizeof(float) * samples);
            source[ch] = m_pfInputCopy[ch];
        }
    }
    TW_ASSERT_TEXT(samples <= m_dwBlockSize, "dwSamples <= m_dwBlockSize");

    if (!add)
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
            if (out[ch] != nullptr)
                std::memset(out[ch], 0, sizeof(float) * samples);

    int32_t active = 0;
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        if (m_Nodes[i].m_lChannel >= 0)
            ++active;

    if (active == 0) {
        // An empty chain passes the input through, replacing even in add mode.
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
            if (source[ch] != nullptr && out[ch] != nullptr)
                std::memmove(out[ch], source[ch], sizeof(float) * samples);
        return true;
    }
    RunBranches(source, out, samples);
    return true;
}

// Each branch, in ascending order of its number, runs as one serial chain:
// the first filter reads the source, middle ones work scratch to scratch, and
// the last adds into the output, so parallel branches are summed.
void CFilterWrap::RunBranches(float** source, float** out, uint32_t samples)
{
    float* scratch[MAX_CHANNELS];
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        scratch[ch] = source[ch] != nullptr ? m_pfScratch[ch] : nullptr;

    int32_t branch = -1;
    for (;;) {
        bool found = false;
        int32_t next = 0;
        for (int32_t i = 0; i < m_lFilterCount; ++i) {
            const int32_t channel = m_Nodes[i].m_lChannel;
            if (channel > branch && (!found || channel < next)) {
                next = channel;
                found = true;
            }
        }
        if (!found)
            return;
        branch = next;

        CFilter* chain[kMaxFilters] = {};
        int32_t length = 0;
        for (int32_t i = 0; i < m_lFilterCount; ++i)
            if (m_Nodes[i].m_lChannel == branch)
                chain[length++] = m_Nodes[i].m_pFilter;

        if (length == 1) {
            chain[0]->ProcessBlock(source, out, samples, true);
            continue;
        }
        chain[0]->ProcessBlock(source, scratch, samples, false);
        for (int32_t i = 1; i < length - 1; ++i)
            chain[i]->ProcessBlock(scratch, scratch, samples, false);
        chain[length - 1]->ProcessBlock(scratch, out, samples, true);
    }
}

int32_t CFilterWrap::Reset()
{
    CRegionLock lock(m_Region);
    if (!m_bProcessing)
        StartProcess();
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->Reset();
    return 1;
}

void CFilterWrap::StartProcess()
{
    CRegionLock lock(m_Region);
    m_bProcessing = true;
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->StartProcess();
}

void CFilterWrap::StopProcess()
{
    CRegionLock lock(m_Region);
    m_bProcessing = false;
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->StopProcess();
}

void CFilterWrap::Delete()
{
    delete this;
}

void CFilterWrap::ActivatePreset()
{
    CRegionLock lock(m_Region);
    // Fixed maps first, so a parameter that a control also drives ends at the
    // control's value.
    for (int32_t i = 0; i < m_lParamCount; ++i) {
        const CParamMap& map = m_Maps[i];
        if (map.m_lControl < 0)
            if (CFilter* filter = MappedFilter(i))
                filter->SetParameter(map.m_lParam, map.m_fValue);
    }
    for (int32_t c = 0; c < m_lControlCount; ++c) {
        CControlParam& control = m_Controls[c];
        const float v = m_Preset.GetParameter(c);
        control.m_fValue = v;
        // Host values outside [0, 1], infinities and NaN reach no filter:
        // every filter parameter stays within its map's range.
        const float unit = ClampUnit(v);
        const int32_t count = control.m_lMapCount < kMapsPerControl ? control.m_lMapCount : kMapsPerControl;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t m = control.m_lMaps[k];
            if (CFilter* filter = MappedFilter(m)) {
                const CParamMap& map = m_Maps[m];
                filter->SetParameter(map.m_lParam, map.m_fMin + (map.m_fMax - map.m_fMin) * unit);
            }
        }
    }
}

void CFilterWrap::SetParameter(int32_t index, float value)
{
    CFilter::SetParameter(index, value);
    CRegionLock lock(m_Region);
    if (IsControlIndex(index))
        m_Controls[index].m_fValue = value;
}

// A rate change re-activates every filter's working values, so coefficients
// follow the new rate whatever order the host adapter uses.
int32_t CFilterWrap::SetSampleRate(uint32_t hertz)
{
    CRegionLock lock(m_Region);
    CFilter::SetSampleRate(hertz);
    for (int32_t i = 0; i < m_lFilterCount; ++i) {
        CFilter* filter = m_Nodes[i].m_pFilter;
        const bool changed = hertz != filter->m_dwSampleRate;
        filter->SetSampleRate(hertz);
        if (changed)
            filter->ActivatePreset();
    }
    return 1;
}

int32_t CFilterWrap::SetChannels(uint32_t channels)
{
    CFilter::SetChannels(channels);
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->SetChannels(channels);
    return 1;
}

// Buffers and size change together under the region, so a block never sees
// scratch shorter than m_dwBlockSize. Each filter is set up afresh for the
// size.
int32_t CFilterWrap::SetBlockSize(uint32_t samples)
{
    CRegionLock lock(m_Region);
    ReplaceBuffers(samples);
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->SetBlockSize(samples);
    return 1;
}

// The same buffers for a longer block in mid-stream, while every filter keeps
// what it holds. The filters grow first and the container's own size is
// stored last: should memory run out part-way, the size stays, so the next
// longer block grows again instead of reaching a filter that did not grow.
int32_t CFilterWrap::GrowBlockSize(uint32_t samples)
{
    CRegionLock lock(m_Region);
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->GrowBlockSize(samples);
    ReplaceBuffers(samples);
    return 1;
}

void CFilterWrap::ReplaceBuffers(uint32_t samples)
{
    // All new buffers first: a failed allocation leaves the old ones and the
    // old size in place.
    std::unique_ptr<float[]> scratch[MAX_CHANNELS], copies[MAX_CHANNELS];
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        scratch[ch].reset(new float[samples]);
        copies[ch].reset(new float[samples]);
    }
    CFilter::SetBlockSize(samples);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        delete[] m_pfScratch[ch];
        delete[] m_pfInputCopy[ch];
        m_pfScratch[ch] = scratch[ch].release();
        m_pfInputCopy[ch] = copies[ch].release();
    }
}

bool CFilterWrap::Copy(CFilter* source)
{
    CFilterWrap* wrap = dynamic_cast<CFilterWrap*>(source);
    if (wrap == nullptr)
        return false;
    CFilter::Copy(source);

    m_lControlCount = wrap->m_lControlCount;
    m_lParamCount = wrap->m_lParamCount;
    std::memcpy(m_szEffectName, wrap->m_szEffectName, sizeof(m_szEffectName));
    for (int32_t i = 0; i < kMaxParamMaps; ++i)
        m_Maps[i] = wrap->m_Maps[i];
    for (int32_t i = 0; i < kMaxControls; ++i)
        m_Controls[i] = wrap->m_Controls[i];

    for (int32_t i = 0; i < wrap->m_lFilterCount; ++i) {
        m_Nodes[i] = wrap->m_Nodes[i];
        if (m_Nodes[i].m_pFilter == nullptr)
            return false;
        m_lFilterCount = i + 1;
    }
    return true;
}

void CFilterWrap::SetTempoReference(double* tempo)
{
    for (int32_t i = 0; i < m_lFilterCount; ++i)
        m_Nodes[i].m_pFilter->SetTempoReference(tempo);
}

// Parallel branches are summed into one output, so the host has to wait for
// the slowest; a branch's filters run one after the other, so theirs add up.
uint32_t CFilterWrap::GetLatency()
{
    CRegionLock lock(m_Region);
    uint64_t slowest = 0;
    for (int32_t first = 0; first < m_lFilterCount; ++first) {
        const int32_t branch = m_Nodes[first].m_lChannel;
        bool seen = branch < 0;
        for (int32_t i = 0; i < first && !seen; ++i)
            seen = m_Nodes[i].m_lChannel == branch;
        if (seen)
            continue;
        uint64_t sum = 0;
        for (int32_t i = first; i < m_lFilterCount; ++i)
            if (m_Nodes[i].m_lChannel == branch)
                sum += m_Nodes[i].m_pFilter->GetLatency();
        if (sum > slowest)
            slowest = sum;
    }
    return slowest < UINT32_MAX ? static_cast<uint32_t>(slowest) : UINT32_MAX;
}

void CFilterWrap::SetOnlyStereo(bool onlyStereo)
{
    m_bOnlyStereo = onlyStereo;
}

bool CFilterWrap::IsOnlyStereo()
{
    return m_bOnlyStereo;
}

CFilter* CFilterWrap::InstallFilter(CFilter* filter, bool makeControls, int32_t channel)
{
    if (channel < 0)
        channel = 0;
    CFilter* clone = filter->Clone();
    if (clone == nullptr)
        return nullptr;

    CRegionLock lock(m_Region);
    const int32_t params = clone->GetParameterCount();
    const bool fits = m_lFilterCount < kMaxFilters && params >= 0 && m_lParamCount + params <= kMaxParamMaps &&
                      (!makeControls || m_lControlCount + params <= kMaxControls);
    if (!fits) {
        clone->Delete();
        return nullptr;
    }

    const int32_t base = m_lParamCount;
    const int32_t node = m_lFilterCount;
    m_Nodes[node].m_lFilterParams = params;
    m_Nodes[node].m_lChannel = channel;
    m_Nodes[node].m_pFilter = clone;

    for (int32_t j = 0; j < params; ++j) {
        CParamMap& map = m_Maps[base + j];
        map.m_lFilter = node;
        map.m_lParam = j;
        map.m_fMin = 0.f;
        map.m_fMax = 1.f;
        map.m_fValue = clone->GetParameter(j);
        map.m_lControl = -1;
        if (makeControls) {
            const int32_t c = AllocateParameter();
            map.m_lControl = c;
            CControlParam& control = m_Controls[c];
            control.m_lMaps[0] = base + j;
            control.m_lMapCount = 1;
            control.m_fValue = map.m_fValue;
            control.m_lDisplayType = 0;
            clone->GetParameterLabel(j, control.m_szLabel);
            clone->GetParameterName(j, control.m_szName);
        }
    }
    m_lParamCount += params;
    m_lFilterCount += 1;

    clone->SetBlockSize(m_dwBlockSize);
    if (m_bProcessing)
        clone->StartProcess();
    return clone;
}

int32_t CFilterWrap::AllocateParameter()
{
    if (m_lControlCount >= kMaxControls)
        return -1;
    m_Preset.AddParameter();
    for (int32_t i = 0; i < m_lPresetCount; ++i)
        m_pPresets[i].AddParameter();
    return m_lControlCount++;
}

int32_t CFilterWrap::SetControlName(int32_t lControlID, const char* name, const char* label)
{
    TW_ASSERT_TEXT(lControlID >= 0 && lControlID < m_lControlCount, "lControlID < m_lControlCount");
    CopyText(m_Controls[lControlID].m_szName, name, kControlTextSize);
    CopyText(m_Controls[lControlID].m_szLabel, label, kControlTextSize);
    return 1;
}

CControlParam* CFilterWrap::GetControlParam(int32_t lControlID)
{
    TW_ASSERT_TEXT(lControlID >= 0 && lControlID < m_lControlCount, "lControlID < m_lControlCount");
    return &m_Controls[lControlID];
}

CParamMap* CFilterWrap::GetParamMap(int32_t lParamID)
{
    TW_ASSERT_TEXT(lParamID >= 0 && lParamID < m_lParamCount, "lParamID < m_lParamCount");
    return &m_Maps[lParamID];
}

CFilterNode* CFilterWrap::GetFilterNode(int32_t lFilterID)
{
    TW_ASSERT_TEXT(lFilterID >= 0 && lFilterID < m_lFilterCount, "lFilterID < m_lFilterCount");
    return &m_Nodes[lFilterID];
}

void CFilterWrap::SetFilterChannel(int32_t lFilterID, int32_t channel)
{
    TW_ASSERT_TEXT(lFilterID >= 0 && lFilterID < m_lFilterCount, "lFilterID < m_lFilterCount");
    m_Nodes[lFilterID].m_lChannel = channel;
}
