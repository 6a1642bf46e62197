/*
 * Passes every plug-in call on to the wrapped CFilterWrap: programs become presets, and rendering
 * becomes ProcessBlock with an add-or-replace flag. The constructor sets counts, channels and
 * identity, applies any nonzero block size and rate, then resets. After a parameter set or program
 * change, Notify finds the attached editor, if it implements IEditorNotify, and tells it.
 */
#include "effectshell.h"

#include <cstring>

#include "editornotify.h"
#include "filterwrap.h"
#include "hostrate.h"

namespace {

constexpr const char* kVendor = "Tarnwell, Inc.";
constexpr int32_t kVendorVersion = 1000;
constexpr int32_t kStereo = 2;

}  // namespace

CEffect::CEffect(audioMasterCallback audioMaster, CFilterWrap* effect)
    : AudioEffectX(audioMaster, 0, 0), m_pEffect(effect)
{
    // The count is set on the AEffect record as well, because the editor reads numParams from
    // there.
    numPrograms = cEffect.numPrograms = effect->m_lPresetCount;
    numParams = cEffect.numParams = effect->GetParameterCount();
    // This sets curProgram and also selects preset 0 on the effect.
    setProgram(0);

    setNumInputs(kStereo);
    setNumOutputs(kStereo);
    hasVu(true);
    canProcessReplacing(true);
    setUniqueID(effect->GetUniqueID());

    // The start values of this version of the library; the process gives
    // the library's channels, rate and 512 frames later.
    if (blockSize != 0)
        effect->SetBlockSize(static_cast<uint32_t>(blockSize));
    // A zero rate is never passed on; the effect keeps its own.
    if (sampleRate != 0.f)
        effect->SetSampleRate(RateToHertz(sampleRate));
    // Reset comes last, so the effect starts from the block size and rate it was just given.
    effect->Reset();
}

CEffect::~CEffect()
{
    // The editor belongs to the editor bridge, not to the base.
    editor = nullptr;
    delete m_pEffect;
}

IEditorNotify* CEffect::Notify()
{
    // dynamic_cast gives null for an editor that does not implement IEditorNotify, so such an
    // editor is never told anything.
    return editor != nullptr ? dynamic_cast<IEditorNotify*>(editor) : nullptr;
}

void CEffect::setParameter(int32_t index, float value)
{
    // The effect is set before the editor is told. CGUIEditor ignores the value it receives and
    // reads getParameter instead, so it must see the new one.
    m_pEffect->SetParameter(index, value);
    if (IEditorNotify* notify = Notify())
        notify->ParameterChanged(index, value);
}

float CEffect::getParameter(int32_t index)
{
    return m_pEffect->GetParameter(index);
}

void CEffect::process(float** inputs, float** outputs, int32_t sampleFrames)
{
    // true here and false in processReplacing are the only difference between the two paths.
    m_pEffect->ProcessBlock(inputs, outputs, static_cast<uint32_t>(sampleFrames), true);
}

void CEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames)
{
    m_pEffect->ProcessBlock(inputs, outputs, static_cast<uint32_t>(sampleFrames), false);
}

void CEffect::setProgram(int32_t program)
{
    // curProgram keeps the requested number even when the effect ignores it.
    curProgram = program;
    m_pEffect->SetPreset(program);
    if (IEditorNotify* notify = Notify())
        notify->ProgramChanged();
}

void CEffect::setProgramName(char* name)
{
    m_pEffect->SetPresetName(name);
}

void CEffect::getProgramName(char* name)
{
    m_pEffect->GetPresetName(name);
}

void CEffect::getParameterLabel(int32_t index, char* label)
{
    m_pEffect->GetParameterLabel(index, label);
}

void CEffect::getParameterDisplay(int32_t index, char* text)
{
    m_pEffect->GetParameterDisplay(index, text);
}

void CEffect::getParameterName(int32_t index, char* text)
{
    m_pEffect->GetParameterName(index, text);
}

void CEffect::setSampleRate(float rate)
{
    sampleRate = rate;
    m_pEffect->SetSampleRate(RateToHertz(rate));
}

void CEffect::setBlockSize(int32_t frames)
{
    // Cast to uint32_t, a zero or negative size would become 0 or a huge count, so the previous
    // size stays.
    if (frames <= 0)
        return;
    blockSize = frames;
    m_pEffect->SetBlockSize(static_cast<uint32_t>(frames));
}

void CEffect::suspend()
{
    // suspend, resume and startProcess each reset the effect; stopProcess does nothing.
    m_pEffect->Reset();
}

void CEffect::resume()
{
    m_pEffect->Reset();
}

bool CEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    // The category is ignored. A nonzero result means a name was written, and the editor's preset
    // menu stops at the first false.
    return m_pEffect->GetPresetNameIndexed(index, text) != 0;
}

int32_t CEffect::getPlugCategory()
{
    return kPlugCategEffect;
}

bool CEffect::getEffectName(char* name)
{
    m_pEffect->GetEffectName(name);
    return true;
}

bool CEffect::getVendorString(char* text)
{
    // The caller's buffer must hold the vendor string and its terminator; no length is given.
    std::strcpy(text, kVendor);
    return true;
}

bool CEffect::getProductString(char* text)
{
    // The product string is the same as the effect name.
    m_pEffect->GetEffectName(text);
    return true;
}

int32_t CEffect::getVendorVersion()
{
    return kVendorVersion;
}

int32_t CEffect::startProcess()
{
    m_pEffect->Reset();
    return 0;
}

int32_t CEffect::stopProcess()
{
    return 0;
}
