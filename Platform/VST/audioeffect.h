// AudioEffect and AEffEditor: the plug-in object behind one AEffect record and
// the base of its editor. The record's dispatcher, processing and parameter
// entries call the virtual operations below; hosts talk to the record only.
//
// Built twice (see CMakeLists.txt): QUELLIX_VST_VERSION 2400 starts with a
// block size of 1024 frames, 2300 with 1920. Both start at 44100 Hz.
//
// Host input: the dispatcher answers a null text or rectangle pointer and a
// program, block size or chunk size that does not fit 32 bits with 0 and does
// nothing else. Calls to the host are skipped, answering 0, when the plug-in
// was made without a host callback.
#pragma once

#include <cstdint>

#include "aeffect.h"

#ifndef QUELLIX_VST_VERSION
#error "QUELLIX_VST_VERSION (2400 or 2300) comes from the stand-in's build"
#endif

class AudioEffect;

// The editor of one plug-in instance. Hosts reach it through the dispatcher
// (rectangle, open, close, idle); nothing here draws. The owner of the
// instance's editor field deletes it (AudioEffect's destructor, unless the
// subclass clears the field first).
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect), systemWindow(nullptr) {}
    virtual ~AEffEditor() {}

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    // *rect = the editor's rectangle, or null and false when there is none.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}

protected:
    AudioEffect* effect;
    void* systemWindow;
};

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    // Deletes the editor still held in the editor field.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record's dispatcher lands here. kEffClose runs close() and deletes
    // this object; unknown opcodes answer 0.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    virtual float getSampleRate() { return sampleRate; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual int32_t getBlockSize() { return blockSize; }
    virtual void setBlockSize(int32_t frames) { blockSize = frames; }

    // The record's deprecated accumulating entry (adds into the outputs).
    virtual void process(float** inputs, float** outputs, int32_t sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames);

    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    // setParameter, then tells the host (automate) when there is one.
    virtual void setParameterAutomated(int32_t index, float value);

    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);

    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset);

    // The host's VST version (0 when it has none or speaks no VST 2).
    virtual int32_t getMasterVersion();

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() { return editor; }
    // Stores the editor and sets or clears the has-editor flag.
    void setEditor(AEffEditor* newEditor);

    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state) { SetFlag(kEffFlagsCanReplacing, state); }
    void hasVu(bool state) { SetFlag(kEffFlagsHasVu, state); }  // deprecated flag

protected:
    // Calls the host; 0 without a host callback.
    intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void SetFlag(int32_t flag, bool state);

    audioMasterCallback audioMaster;
    AEffEditor* editor;
    float sampleRate;
    int32_t blockSize;
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram;
    AEffect cEffect;
};
