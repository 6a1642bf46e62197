// CEffect: one VST 2.4 plug-in instance around the plug-in file's effect.
//
// The effect (CTWEffect, the file's one effect definition) is embedded and
// lives as long as the shell. The shell forwards parameters, programs, texts
// and audio to it, announces 2 inputs and 2 outputs and the effect's own
// delay (the record's initial delay), takes its editor from the central
// object when the central bundle is there, and tells that editor of every
// parameter set and program selection.
//
// Host input: sample counts and block sizes of 0 or less, null buffer arrays
// and negative program indexes are ignored; a sample rate reaches the effect
// as whole hertz clamped to 0 .. 4294967295 (NaN gives 0).
//
// Threads: processing runs on the host's audio thread, everything else on
// others; the shell locks nothing, the effect's regions serialise both.
// Notifications are sent on the thread that made the change.
#pragma once

#include <cstdint>

#include "audioeffectx.h"
#include "hostrate.h"
#include "plugdepot.h"
#include "twEffect.h"

class CEffect : public AudioEffectX {
public:
    explicit CEffect(audioMasterCallback audioMaster);
    ~CEffect() override;

    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    // The record's accumulating entry: the effect's output is added to what
    // the outputs hold.
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t startProcess() override;
    int32_t stopProcess() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t getPlugCategory() override;

    CTWEffect m_Effect;
    IPlugDepot* m_pDepot;

private:
    void NotifyParameter(int32_t index, float value);
    void NotifyProgram();

    // The editor's notifications; set with the editor.
    IEditorNotify* m_pNotify;
};
