#include "helperoptions.h"

#include <getopt.h>

#include <climits>
#include <cstdlib>

namespace {

enum : int {
    kOptionHelpName = 1,
    kOptionHelpId,
    kOptionHost,
    kOptionInfo,
    kOptionHelp,
    kOptionShowKnob,
};

const option kOptions[] = {
    {"helpname", required_argument, nullptr, kOptionHelpName},
    {"helpid", required_argument, nullptr, kOptionHelpId},
    {"host", required_argument, nullptr, kOptionHost},
    {"info", no_argument, nullptr, kOptionInfo},
    {"help", no_argument, nullptr, kOptionHelp},
    {"showknoboption", no_argument, nullptr, kOptionShowKnob},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int HelpNumber(const char* text)
{
    // strtol, unlike atoi, is defined for every text: an out-of-range number
    // saturates instead of being undefined.
    const long number = std::strtol(text, nullptr, 10);
    return number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

CHelperOptions ParseHelperOptions(int argc, char** argv)
{
    CHelperOptions options;
    optind = 0;  // the C library's parser starts its scan afresh
    int option = getopt_long_only(argc, argv, "", kOptions, nullptr);
    while (option != -1) {
        switch (option) {
        case kOptionShowKnob:
            options.knobFlag = true;
            break;
        case kOptionHelpId:
            options.helpId = HelpNumber(optarg);
            break;
        case kOptionInfo:
            options.mode = CHelperMode::kInfo;
            break;
        case kOptionHelp:
            options.mode = CHelperMode::kHelp;
            break;
        default:  // "helpname", "host", and what the parser did not recognise
            break;
        }
        option = getopt_long(argc, argv, "", kOptions, nullptr);
    }
    return options;
}
