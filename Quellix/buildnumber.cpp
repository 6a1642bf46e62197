/*
 * Turns the compiler's "Mmm dd yyyy" date text into a build number: year × 10000 + month × 100 +
 * day, each field read from its fixed position.
 */
#include "buildnumber.h"

#include <cstdlib>
#include <cstring>

int32_t g_TWGetCurrentBuildNumber()
{
    return TWParseBuildNumber(__DATE__);
}

int32_t TWParseBuildNumber(const char* dateText)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (std::strlen(dateText) < 11)
        return 0;

    char text[12];
    std::memcpy(text, dateText, 11);
    text[11] = '\0';
    text[3] = '\0';  // month
    text[6] = '\0';  // day

    int32_t month = 0;
    for (int32_t i = 0; i < 12 && month == 0; ++i)
        if (std::memcmp(text, kMonths[i], 3) == 0)
            month = i + 1;

    const int32_t day = static_cast<int32_t>(std::strtol(text + 4, nullptr, 10));
    // Index 9 holds the last two digits of the year, so the result is yymmdd; month 3 with day 7
    // adds 307.
    const int32_t year = static_cast<int32_t>(std::strtol(text + 9, nullptr, 10));
    return year * 10000 + month * 100 + day;
}
