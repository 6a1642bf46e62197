// The dialog helper's option parsing as a function: help numbers from any
// text, and a parse that can be repeated (the fuzzer repeats it).
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helperoptions.h"

namespace {

// Leading blanks are skipped, text after the digits is ignored, text without digits gives 0, and
// values past int are clamped, e.g. "2147483648" gives INT_MAX and "-2147483649" gives INT_MIN.
TEST(HelperOptions, AHelpNumberIsTheNumberTheTextStartsWithHeldToInt)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"5", 5},
        {"300", 300},
        {"-7", -7},
        {" 12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483649", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpNumber(c.text), c.number) << '"' << c.text << '"';
}

// The vector is taken by value, so the char pointers in argv point into strings that live until
// the parse returns; argv[0] is the program name and argv ends with a null pointer.
CHelperOptions Parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "DialogHelper");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ParseHelperOptions(static_cast<int>(arguments.size()), argv.data());
}

TEST(HelperOptions, EachParseStartsAfresh)
{
    // Two rounds of alternating parses: nothing from an earlier parse, such as the knob flag or
    // the mode, may carry into the next.
    for (int round = 0; round < 2; ++round) {
        const CHelperOptions info = Parse({"-info", "--showknoboption"});
        EXPECT_EQ(info.mode, CHelperMode::kInfo);
        EXPECT_TRUE(info.knobFlag);
        const CHelperOptions help = Parse({"--helpid=5", "--help"});
        EXPECT_EQ(help.mode, CHelperMode::kHelp);
        EXPECT_EQ(help.helpId, 5);
        EXPECT_FALSE(help.knobFlag);
    }
}

}  // namespace
