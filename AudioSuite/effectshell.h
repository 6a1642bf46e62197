// CEffect: the VST-shaped shell (plug-in object library 2.3) between an
// AudioSuite process and its effect. The editor talks to the effect through
// it, the process renders and passes control changes through it. It is never
// shown to a host and is made without a host callback, so every call that
// would reach a host does nothing.
//
// The shell owns the effect and deletes it; it does not own the editor that
// attaches itself (through setEditor): the editor bridge deletes that, after
// detaching it. After every parameter set and program change the shell tells
// an attached editor that implements IEditorNotify.
//
// Threads: process and processReplacing run on the processing thread, the
// rest on the user-interface thread; the shell locks nothing, the effect's
// regions serialise both.
#pragma once

#include <cstdint>

#include "audioeffectx.h"

class CFilterWrap;
class IEditorNotify;

class CEffect : public AudioEffectX {
public:
    // Selects preset 0, gives the effect the start values (1920 frames,
    // 44100 Hz) and resets it.
    CEffect(audioMasterCallback audioMaster, CFilterWrap* effect);
    ~CEffect() override;

    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    // The effect adds into the outputs.
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    // Stored and passed on also when it names no preset; the effect ignores it.
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    void setSampleRate(float rate) override;
    // Block sizes of 0 or less are ignored.
    void setBlockSize(int32_t frames) override;
    void suspend() override;
    void resume() override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getPlugCategory() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t startProcess() override;
    int32_t stopProcess() override;

    CFilterWrap* m_pEffect;

private:
    IEditorNotify* Notify();
};
