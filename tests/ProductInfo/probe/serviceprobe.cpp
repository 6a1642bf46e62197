// A program that tests run as a separate process: it loads a bundle that
// carries the service, configures the service as the dialog helper does and
// runs one mode. Every 'twev'/'iend' event prints "iend", also those sent
// while the process exits.
//
//     serviceprobe BUNDLE knob           prints "knob yes" or "knob no"
//     serviceprobe BUNDLE dialog FLAG    shows the information dialog (FLAG 1
//                                        or 0) and runs the event loop until
//                                        the first 'iend' or the script's end
//     serviceprobe BUNDLE dialogs        shows the dialog twice, then runs
//                                        the loop as "dialog" does
#include <cstdio>
#include <cstring>
#include <string>

#include "Carbon.h"
#include "CoreFoundation.h"
#include "iproductinfo.h"

namespace {

OSStatus OnInfoEnd(EventHandlerCallRef, EventRef, void*)
{
    std::printf("iend\n");
    std::fflush(stdout);
    QuitApplicationEventLoop();
    return eventNotHandledErr;
}

IProductInfo* LoadService(const char* path)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                           static_cast<CFIndex>(std::strlen(path)), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    auto get = reinterpret_cast<GetLibProductInfoProc>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR("GetLibProductInfo")));
    if (bundle != nullptr)
        CFRelease(bundle);
    return get != nullptr ? get() : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    IProductInfo* service = LoadService(argv[1]);
    if (service == nullptr) {
        std::printf("no service\n");
        return 1;
    }
    service->Init("Quellix/VST");
    service->SetProductName("Tarnwell Audio Quellix for Mac");
    const std::string mode = argv[2];
    if (mode == "knob") {
        std::printf("knob %s\n", service->KnobsDragVertical() ? "yes" : "no");
        return 0;
    }
    const EventTypeSpec infoEnd = {kTWEventClass, kTWEventInfoEnd};
    InstallApplicationEventHandler(OnInfoEnd, 1, &infoEnd, nullptr, nullptr);
    const bool flag = argc > 3 && std::strcmp(argv[3], "1") == 0;
    service->InfoDialog(nullptr, flag);
    if (mode == "dialogs")
        service->InfoDialog(nullptr, flag);
    if (GetWindowList() != nullptr)
        RunApplicationEventLoop();
    std::fflush(stdout);
    return 0;
}
