// Any bytes as a nib description (a nib's objects.plist), through the reader
// that CreateNibReference uses. A description either reads whole, with every
// control's ControlID unique and its values in range, or is refused with a
// reason and nothing kept; every object made is released. libplist's tree of
// whatever passes the reader's checks is within the nesting limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoreFoundation.h"
#include "NibDescription.h"
#include "fuzztarget.h"
#include "plistdepth.h"

namespace {

CFuzzOutcome ReadDescription(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    carbon::CNibDescription description;
    std::string error;
    const bool read = carbon::ReadNibDescription(data, &description, &error);
    CFRelease(data);
    if (read != error.empty())
        abort();
    if (!read && (!description.windows.empty() || !description.menuBars.empty()))
        abort();
    for (const carbon::CNibWindow& window : description.windows) {
        if (window.controls.size() > carbon::kMaxNibControls)
            abort();
        for (size_t i = 0; i < window.controls.size(); ++i) {
            if (window.controls[i].value < 0 || window.controls[i].value > 1 || !(window.controls[i].alpha >= 0) ||
                window.controls[i].alpha > 1)
                abort();
            for (size_t j = 0; j < i; ++j)
                if (window.controls[j].signature == window.controls[i].signature &&
                    window.controls[j].id == window.controls[i].id)
                    abort();
        }
    }
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return read ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("nibdescription", ReadDescription)
