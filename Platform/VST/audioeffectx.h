// AudioEffectX: the plug-in object with the VST 2 extensions a shell uses:
// names, vendor, category, capability query, processing brackets, and the
// host calls for edits, capabilities and events.
#pragma once

#include <cstdint>

#include "audioeffect.h"

enum : int32_t { kEffFlagsIsSynth = 1 << 8 };

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Asks the host for events when this is a synthesizer or the host can
    // send them ("receiveVstMidiEvent"); an effect does nothing with them.
    void resume() override;

    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion() { return 0; }
    virtual int32_t getPlugCategory() { return kPlugCategUnknown; }
    // 1 yes, -1 no, 0 unknown.
    virtual int32_t canDo(char* text);
    virtual int32_t getVstVersion() { return QUELLIX_VST_VERSION; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }

    // Host calls; each answers false (0) without a host.
    virtual int32_t canHostDo(char* text);
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);
    virtual void wantEvents(int32_t filter = 1);  // deprecated request for MIDI
};
