#include <gtest/gtest.h>

#include "buildnumber.h"

struct BuildCase {
    const char* text;
    int32_t build;
};

TEST(BuildNumber, ParsesCompilerDateText)
{
    const BuildCase cases[] = {
        {"Mar 11 2011", 110311},
        {"Jan  5 2010", 100105},
        {"Dec 31 1999", 991231},
        {"Foo 17 2026", 260017},  // unknown month counts as 0
        {"Mar 11 201", 0},        // fewer than 11 characters
        {"", 0},
    };
    for (const BuildCase& c : cases)
        EXPECT_EQ(TWParseBuildNumber(c.text), c.build) << '"' << c.text << '"';
}

TEST(BuildNumber, CurrentBuildIsThisCompileDate)
{
    EXPECT_EQ(g_TWGetCurrentBuildNumber(), TWParseBuildNumber(__DATE__));
    EXPECT_GT(g_TWGetCurrentBuildNumber(), 260000);
}
