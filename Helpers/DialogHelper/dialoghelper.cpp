// DialogHelper: shows the information dialog or opens a help page on behalf
// of the AudioSuite plug-in that contains it, which starts it as a separate
// process (helperoptions.h gives the command line). It runs one mode with
// the service of the plug-in's own image (liblink.h) and exits: 0 after a
// mode ran, 1 without a service or without a mode.
//
// The information mode waits in the application event loop until the dialog
// says it is gone ('twev'/'iend'). The loop takes its input only from the
// event script the platform names, never from standard input, which a helper
// started by a host shares with the host; a script that runs out ends the
// loop with a logged reason.
#include <cstdio>

#include "Carbon.h"
#include "helperoptions.h"
#include "liblink.h"

CLibLink LibLink;

namespace {

OSStatus InfoEventHandler(EventHandlerCallRef, EventRef event, void*)
{
    if (GetEventClass(event) == kTWEventClass && GetEventKind(event) == kTWEventInfoEnd) {
        std::printf("DialogHelper: got info close\n");
        QuitApplicationEventLoop();
    }
    // Other handlers of the application still see the event.
    return eventNotHandledErr;
}

bool CheckWindows()
{
    if (GetWindowList() != nullptr) {
        std::printf("DialogHelper: has window\n");
        return true;
    }
    std::printf("DialogHelper: no windows opened\n");
    return false;
}

void ShowInfo(WindowRef parent, bool knobFlag)
{
    std::printf("DialogHelper: show info\n");
    const EventTypeSpec infoEnd = {kTWEventClass, kTWEventInfoEnd};
    InstallApplicationEventHandler(NewEventHandlerUPP(InfoEventHandler), 1, &infoEnd, nullptr, nullptr);
    IProductInfo* service = LibLink.GetProductInfo();
    if (service == nullptr)
        return;
    service->InfoDialog(parent, knobFlag);
    if (CheckWindows())
        RunApplicationEventLoop();
    // Counts nothing: the link releases it again at exit.
    service->Release();
}

void ShowHelp(int helpId)
{
    IProductInfo* service = LibLink.GetProductInfo();
    if (service == nullptr)
        return;
    // A negative number reaches the map as the same "%d" key.
    service->OpenHelp(nullptr, static_cast<unsigned int>(helpId));
    service->Release();
}

}  // namespace

int main(int argc, char* argv[])
{
    for (int i = 0; i < argc; ++i)
        std::printf("%s ", argv[i]);
    std::printf("\n");

    const CHelperOptions options = ParseHelperOptions(argc, argv);
    if (LibLink.GetProductInfo() == nullptr) {
        std::printf("DialogHelper: no library\n");
        return 1;
    }
    switch (options.mode) {
    case CHelperMode::kInfo:
        ShowInfo(nullptr, options.knobFlag);
        break;
    case CHelperMode::kHelp:
        ShowHelp(options.helpId);
        break;
    case CHelperMode::kNone:
        std::printf("DialogHelper: no arguments\n");
        return 1;
    }
    std::printf("DialogHelper: success\n");
    return 0;
}
