#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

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

namespace {

struct Date {
    int year, month, day;  // 2026, 1 to 12, 1 to 31
};

// yymmdd read as a date: false when month or day cannot be.
bool FromBuildNumber(int32_t build, Date* date)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    date->year = 2000 + build / 10000;
    date->month = build / 100 % 100;
    date->day = build % 100;
    return date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= kDays[date->month - 1];
}

// The compiler's "Mmm dd yyyy", read without the library's parser.
Date FromCompilerDate(const char* text)
{
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    Date date{};
    std::sscanf(text, "%3s %d %d", month, &date.day, &date.year);
    date.month = static_cast<int>(months.find(month) / 3) + 1;
    return date;
}

bool Before(const Date& a, const Date& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace

// The stamp is the library's own compile date. The test's file may have been
// compiled on another day (a rebuild of one of the two the next day, or a
// build across midnight), so the stamp is checked as a date: a real one, not
// before this project's first year, and not after today; and, read the same
// way, this file's own compile date passes the same checks.
TEST(BuildNumber, CurrentBuildIsACompileDate)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    const Date today{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
    const Date first{2026, 1, 1};

    Date stamp{};
    const int32_t build = g_TWGetCurrentBuildNumber();
    ASSERT_TRUE(FromBuildNumber(build, &stamp)) << build;
    EXPECT_FALSE(Before(stamp, first)) << build;
    EXPECT_FALSE(Before(today, stamp)) << build;

    const Date compiled = FromCompilerDate(__DATE__);
    EXPECT_FALSE(Before(compiled, first)) << __DATE__;
    EXPECT_FALSE(Before(today, compiled)) << __DATE__;
    const int32_t ours = (compiled.year % 100) * 10000 + compiled.month * 100 + compiled.day;
    EXPECT_EQ(TWParseBuildNumber(__DATE__), ours) << __DATE__;
}
