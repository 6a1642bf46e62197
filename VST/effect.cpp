/*
 * Connects the effect held in m_Effect to the host through AudioEffectX, forwarding callbacks to
 * it; most callbacks first reject null buffers or bad counts. The constructor copies the counts,
 * unique ID and latency into the record, attaches an editor when fpRoutine gives a depot, and
 * passes on the starting rate and block size. Parameter and program changes are then reported to
 * that editor.
 */
#include "effect.h"

#include <cstring>


namespace {

constexpr const char* kVendor = "Tarnwell, Inc.";
constexpr int32_t kVendorVersion = 1000;
constexpr int32_t kStereo = 2;

}  // namespace

CEffect::CEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 0, 0), m_Effect(), m_pDepot(nullptr), m_pNotify(nullptr)
{
    // Both the base's fields and the cEffect record the host reads get the counts.
    numPrograms = cEffect.numPrograms = m_Effect.m_lPresetCount;
    numParams = cEffect.numParams = m_Effect.GetParameterCount();

    // The editor is stored directly: the central object owns it, and whether
    // the record announces it is the editor's business.
    if (fpRoutine != nullptr) {
        // With no routine or a null depot, editor and m_pNotify stay null and the Notify calls do
        // nothing.
        m_pDepot = fpRoutine(this, kPlugDepotProduct);
        if (m_pDepot != nullptr) {
            CPlugEditor* depotEditor = m_pDepot->GetEditor();
            editor = depotEditor;
            m_pNotify = depotEditor;
        }
    }

    // Selects the first preset; its notification reaches an editor only if one was attached above.
    setProgram(0);

    setNumInputs(kStereo);
    setNumOutputs(kStereo);
    hasVu(true);
    canProcessReplacing(true);
    setUniqueID(m_Effect.m_lUniqueID);
    // Hosts that compensate plug-in delay read this once, with the record;
    // the effect's delay is fixed by its chain, whatever its settings.
    setInitialDelay(static_cast<int32_t>(m_Effect.GetLatency()));

    // The start values until the host sends its own; the effect keeps its
    // default of two channels.
    if (blockSize != 0)
        m_Effect.SetBlockSize(static_cast<uint32_t>(blockSize));
    if (sampleRate != 0.f)
        m_Effect.SetSampleRate(RateToHertz(sampleRate));
    // Resets the effect once the starting rate and block size are in place.
    resume();
}

CEffect::~CEffect()
{
    if (m_pDepot != nullptr)
        m_pDepot->ReleaseDepot();
    // The central object has disposed of the editor; the base must not.
    editor = nullptr;
    m_pNotify = nullptr;
}

void CEffect::suspend()
{
    m_Effect.Reset();
    AudioEffectX::resume();
}

void CEffect::resume()
{
    m_Effect.Reset();
    AudioEffectX::resume();
}

void CEffect::setSampleRate(float rate)
{
    // The base's copy is kept too; the effect gets the rate through RateToHertz.
    sampleRate = rate;
    m_Effect.SetSampleRate(RateToHertz(rate));
}

void CEffect::setBlockSize(int32_t frames)
{
    // Zero or negative sizes are ignored, leaving the previous size in the base and the effect.
    if (frames <= 0)
        return;
    blockSize = frames;
    m_Effect.SetBlockSize(static_cast<uint32_t>(frames));
}

void CEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (inputs == nullptr || outputs == nullptr || sampleFrames <= 0)
        return;
    // The flag is false here and true in process, telling ProcessBlock which of the two calls it
    // serves.
    m_Effect.ProcessBlock(inputs, outputs, static_cast<uint32_t>(sampleFrames), false);
}

void CEffect::process(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (inputs == nullptr || outputs == nullptr || sampleFrames <= 0)
        return;
    m_Effect.ProcessBlock(inputs, outputs, static_cast<uint32_t>(sampleFrames), true);
}

void CEffect::setParameter(int32_t index, float value)
{
    m_Effect.SetParameter(index, value);
    NotifyParameter(index, value);
}

float CEffect::getParameter(int32_t index)
{
    return m_Effect.GetParameter(index);
}

void CEffect::setProgram(int32_t program)
{
    // Only negative indexes are rejected here.
    if (program < 0)
        return;
    curProgram = program;
    m_Effect.SetPreset(program);
    NotifyProgram();
}

void CEffect::setProgramName(char* name)
{
    if (name != nullptr)
        m_Effect.SetPresetName(name);
}

void CEffect::getProgramName(char* name)
{
    if (name != nullptr)
        m_Effect.GetPresetName(name);
}

void CEffect::getParameterLabel(int32_t index, char* text)
{
    if (text != nullptr)
        m_Effect.GetParameterLabel(index, text);
}

void CEffect::getParameterDisplay(int32_t index, char* text)
{
    if (text != nullptr)
        m_Effect.GetParameterDisplay(index, text);
}

void CEffect::getParameterName(int32_t index, char* text)
{
    if (text != nullptr)
        m_Effect.GetParameterName(index, text);
}

bool CEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    // True only when a buffer is given and the effect reports nonzero for the index; the category
    // argument is unused.
    return text != nullptr && m_Effect.GetPresetNameIndexed(index, text) != 0;
}

int32_t CEffect::startProcess()
{
    // Every start of processing resets the effect, as resume does.
    m_Effect.Reset();
    return 0;
}

int32_t CEffect::stopProcess()
{
    return 0;
}

bool CEffect::getEffectName(char* name)
{
    if (name == nullptr)
        return false;
    m_Effect.GetEffectName(name);
    return true;
}

bool CEffect::getVendorString(char* text)
{
    if (text == nullptr)
        return false;
    std::strcpy(text, kVendor);
    return true;
}

bool CEffect::getProductString(char* text)
{
    if (text == nullptr)
        return false;
    m_Effect.GetEffectName(text);
    return true;
}

int32_t CEffect::getVendorVersion()
{
    return kVendorVersion;
}

int32_t CEffect::getPlugCategory()
{
    return kPlugCategEffect;
}

void CEffect::NotifyParameter(int32_t index, float value)
{
    // Notifies only while both editor and m_pNotify are set; the destructor clears both.
    if (editor != nullptr && m_pNotify != nullptr)
        m_pNotify->ParameterChanged(index, value);
}

void CEffect::NotifyProgram()
{
    if (editor != nullptr && m_pNotify != nullptr)
        m_pNotify->ProgramChanged();
}
