// A host in a process of its own: loads SuitePlugin (the bundle given) through
// the host driver, opens Noise Thinner's editor, drags its first knob 40
// pixels straight up with the mouse held, and prints the host control value of
// that parameter. The knob's mode comes from the preference the plug-in's
// service read when the host opened it.
//
//     knobprobe BUNDLE
#include <cstdio>
#include <string>

#include "QuellixScreen.h"
#include "suitehost.h"

namespace {

constexpr int32_t kNoiseThinner = 0x74776E74;  // 'twnt'
constexpr int kFrameTop = 80;                  // the editor's frame below the view's top
constexpr int kLeftButton = 1;                 // VSTGUI's kLButton
constexpr int kKnobH = 44, kKnobV = kFrameTop + 41;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    CSuiteHost host;
    CSuiteProcess process(host);
    std::string error;
    if (!host.Load(argv[1], &error) || !process.Open(host.FindType(kNoiseThinner), 2, 44100, &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    GrafPort port = {&port};
    process.Call(kDigiSetViewPort, 0, 0, &port);
    QuellixScreenResetInput();
    QuellixScreenPushMouse(kKnobH, kKnobV, kLeftButton);
    QuellixScreenPushMouse(kKnobH, kKnobV - 40, kLeftButton);
    Point where = {static_cast<int16_t>(kKnobV), static_cast<int16_t>(kKnobH)};
    process.Call(kDigiClickView, 0, 0, &where);
    std::printf("%d\n", static_cast<int>(process.Control(2)));
    process.Call(kDigiSetViewPort, 0, 0, nullptr);
    process.Close();
    QuellixScreenForgetWindow(&port);
    return 0;
}
