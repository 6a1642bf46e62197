// Any bytes as the dialog helper's command line (arguments split at NUL
// bytes, at most 64), through the option parsing the helper runs. A mode, a
// help number other than 100 or the knob flag comes only from an argument that
// names its option: one or two dashes, then a start of the option's name that
// can only mean it. The input is accepted when it chooses a mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

#include "fuzztarget.h"
#include "helperoptions.h"

namespace {

// Whether some argument is "-" or "--", then a non-empty start of the name,
// then the end or "=".
bool Names(const std::vector<std::string>& arguments, const char* name)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        const size_t start = argument[1] == '-' ? 2 : 1;
        const std::string given = argument.substr(start, argument.find('=') - start);
        if (!given.empty() && std::strncmp(name, given.c_str(), given.size()) == 0 && given.size() <= std::strlen(name))
            return true;
    }
    return false;
}

CFuzzOutcome ParseCommandLine(const uint8_t* bytes, size_t size)
{
    opterr = 0;  // the parser's complaints about unknown options would only slow the run
    std::vector<std::string> arguments = {"DialogHelper"};
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    for (size_t start = 0; start <= text.size() && arguments.size() <= 64;) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The parser reorders argv, never the texts.
    const CHelperOptions options = ParseHelperOptions(static_cast<int>(arguments.size()), argv.data());
    if ((options.mode == CHelperMode::kInfo && !Names(arguments, "info")) ||
        (options.mode == CHelperMode::kHelp && !Names(arguments, "help")) ||
        (options.helpId != 100 && !Names(arguments, "helpid")) || (options.knobFlag && !Names(arguments, "showknoboption")))
        abort();
    return options.mode != CHelperMode::kNone ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("helperoptions", ParseCommandLine)
