#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "textformat.h"

namespace {

// A locale whose decimal separator is a comma. Generated into a temporary
// folder when the system has none installed.
bool SetCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr)
            return true;
    const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/quellix-locale";
    const std::string command = "mkdir -p " + dir + " && localedef -i de_DE -f UTF-8 " + dir +
                                "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

}  // namespace

TEST(TextFormat, NumbersUseAPointWhateverTheHostsLocale)
{
    if (!SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1,50") << "the host's locale is in force";

    char text[kTextSize];
    FormatText(text, "%.2f:1", 1.5);
    EXPECT_STREQ(text, "1.50:1");
    FormatLevel(text, 0.5);
    EXPECT_STREQ(text, "-6.02");
    std::setlocale(LC_ALL, "C");
}

TEST(TextFormat, LevelFloorAndFieldSize)
{
    char text[kTextSize];
    FormatLevel(text, 3.16e-8);
    EXPECT_STREQ(text, "-150");
    FormatLevel(text, 3.17e-8);
    EXPECT_STREQ(text, "-149.98");
    FormatLevel(text, 0.0);
    EXPECT_STREQ(text, "-150");
    FormatText(text, "%.2f", 1e30);
    EXPECT_EQ(std::string(text).size(), kTextSize - 1);
    CopyText(text, "abcdef", 4);
    EXPECT_STREQ(text, "abc");
}
