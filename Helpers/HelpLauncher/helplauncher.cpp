// HelpLauncher: opens the start of the product's help book and quits.
//
// The book is in the resources of ProductSupport.bundle, in the
// Contents/MacOS folder of "Audio Quellix.app" beside the launcher's own
// application bundle. The launcher reads that bundle's resources only and
// never loads its code. It sets up its menu bar from its own nib "main"
// first and has no event loop: it quits as soon as the help viewer has been
// asked to open the page.
//
// Exit status: 0, also when the product or its help book is missing ("Couldn't
// find help bundle"); a failed nib step exits with ExitStatusForError of its
// error before any help is opened.
#include <cstdio>

#include "Carbon.h"
#include "exitstatus.h"
#include "helpopener.h"

namespace {

// The URL with the folder appended; consumes the reference to url.
CFURLRef AppendFolder(CFURLRef url, CFStringRef name)
{
    if (url == nullptr)
        return nullptr;
    CFURLRef longer = CFURLCreateCopyAppendingPathComponent(nullptr, url, name, true);
    CFRelease(url);
    return longer;
}

// The bundle bundleName in the Contents/MacOS folder of the application
// applicationName beside the launcher's own bundle, or null. Its code is not
// loaded. The caller releases it.
CFBundleRef OpenModuleBundle(CFStringRef applicationName, CFStringRef bundleName)
{
    CFURLRef own = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    if (own == nullptr)
        return nullptr;
    CFURLRef url = CFURLCreateCopyDeletingLastPathComponent(nullptr, own);
    CFRelease(own);
    url = AppendFolder(AppendFolder(AppendFolder(url, applicationName), CFSTR("Contents/MacOS")), bundleName);
    if (url == nullptr)
        return nullptr;
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}

void ShowHelp(int helpId)
{
    CFBundleRef bundle = OpenModuleBundle(CFSTR("Audio Quellix.app"), CFSTR("ProductSupport.bundle"));
    if (bundle == nullptr) {
        std::printf("Couldn't find help bundle\n");
        return;
    }
    OpenHelp(bundle, CFSTR("Quellix/AudioSuite"), helpId);
    CFRelease(bundle);
}

}  // namespace

int main()
{
    IBNibRef nib = nullptr;
    OSStatus error = CreateNibReference(CFSTR("main"), &nib);
    if (error != noErr)
        return ExitStatusForError(error);
    error = SetMenuBarFromNib(nib, CFSTR("MenuBar"));
    DisposeNibReference(nib);
    if (error != noErr)
        return ExitStatusForError(error);
    ShowHelp(1);
    return 0;
}
