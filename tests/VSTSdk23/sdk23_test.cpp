// The plug-in object library in its 2.3 build, as the AudioSuite shell will
// use it: its start values, and host calls without a host.
#include <gtest/gtest.h>

#include "audioeffectx.h"

namespace {

class CProbe : public AudioEffectX {
public:
    CProbe() : AudioEffectX(nullptr, 2, 3) {}
    void processReplacing(float**, float**, int32_t) override {}
    float Rate() const { return sampleRate; }
    int32_t Block() const { return blockSize; }
};

TEST(Sdk23, StartsAt1920FramesAnd44100Hz)
{
    CProbe probe;
    EXPECT_EQ(probe.Block(), 1920);
    EXPECT_EQ(probe.Rate(), 44100.f);
    EXPECT_EQ(probe.getVstVersion(), 2300);
    AEffect* record = probe.getAeffect();
    EXPECT_EQ(record->numPrograms, 2);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->dispatcher(record, kEffGetVstVersion, 0, 0, nullptr, 0.f), 2300);
}

TEST(Sdk23, HostCallsWithoutAHostDoNothing)
{
    CProbe probe;
    char capability[] = "receiveVstMidiEvent";
    EXPECT_EQ(probe.canHostDo(capability), 0);
    EXPECT_FALSE(probe.beginEdit(0));
    EXPECT_FALSE(probe.endEdit(0));
    EXPECT_EQ(probe.getMasterVersion(), 0);
    probe.setParameterAutomated(0, 0.5f);
    probe.resume();
    AEffEditor* editor = new AEffEditor(&probe);
    probe.setEditor(editor);  // the base deletes it
    EXPECT_NE(probe.getAeffect()->flags & kEffFlagsHasEditor, 0);
}

}  // namespace
