/*
 * Checks the text helpers: numbers come out with a decimal point even under a decimal-comma C
 * locale, levels stop at a floor of -150, and output never overruns its field. CCommaLocale puts a
 * comma locale in force for one test. It uses an installed locale when there is one, or else
 * builds one with localedef in a temporary folder. Its destructor restores the earlier locale and
 * LOCPATH. When no such locale can be had, the locale test is skipped and reports why.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "runprogram.h"
#include "tempfolder.h"
#include "textformat.h"

namespace {

// A locale whose decimal separator is a comma, in force while the object
// lives: an installed one, or else one that localedef makes in a folder of
// the object's own (LOCPATH names it meanwhile). The locale and LOCPATH in
// force before come back afterwards.
class CCommaLocale {
public:
    // m_Previous is taken in the initializer, before any setlocale call here changes the locale.
    // It is copied into a string because later setlocale calls may overwrite the text that the
    // returned pointer refers to.
    CCommaLocale() : m_Previous(std::setlocale(LC_ALL, nullptr))
    {
        // The optional tells an unset LOCPATH apart from an empty one, so the destructor can
        // restore either case.
        if (const char* path = std::getenv("LOCPATH"))
            m_LocalePath = path;
        // The first installed name that loads wins, and the constructor returns without touching
        // LOCPATH or the folder.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name) != nullptr)
                return;
        if (m_Folder.Path().empty()) {
            m_Problem = "no temporary folder for a locale could be made";
            return;
        }
        const std::string made = (m_Folder.Path() / "de_DE.UTF-8").string();
        const CRun run = RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", made});
        // A status of -1 is reported through run.errors alone, without an exit status.
        if (run.status == -1) {
            m_Problem = run.errors;
            return;
        }
        // A positive exit status is reported as an exit; anything else is reported with the raw
        // wait status. Trailing newlines are trimmed from the errors: if they are empty or only
        // newlines, find_last_not_of gives npos, and npos + 1 wraps to 0, so substr keeps nothing.
        if (run.ExitStatus() != 0) {
            const std::string ended = run.ExitStatus() > 0 ? "exited with status " + std::to_string(run.ExitStatus())
                                                            : "ended with wait status " + std::to_string(run.status);
            m_Problem = "localedef -i de_DE -f UTF-8 " + made + " " + ended + ": " +
                        run.errors.substr(0, run.errors.find_last_not_of('\n') + 1);
            return;
        }
        // LOCPATH must name the folder before setlocale, or the freshly built locale would not be
        // found.
        setenv("LOCPATH", m_Folder.Path().c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            m_Problem = "the locale localedef made in " + m_Folder.Path().string() + " does not load";
    }
    ~CCommaLocale()
    {
        std::setlocale(LC_ALL, m_Previous.c_str());
        if (m_LocalePath.has_value())
            setenv("LOCPATH", m_LocalePath->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;

    // Why no such locale is in force; empty when one is.
    const std::string& Problem() const { return m_Problem; }

private:
    const std::string m_Previous;
    std::optional<std::string> m_LocalePath;
    // Members are destroyed after the destructor body runs, so the locale is restored before the
    // folder holding it goes away.
    CTempFolder m_Folder;
    std::string m_Problem;
};

}  // namespace

TEST(TextFormat, NumbersUseAPointWhateverTheHostsLocale)
{
    const CCommaLocale locale;
    if (!locale.Problem().empty())
        GTEST_SKIP() << "no locale with a decimal comma: none of de_DE.UTF-8, de_DE.utf8 and fr_FR.UTF-8 is "
                        "installed, and "
                     << locale.Problem();
    // The probe shows that plain snprintf really writes a comma here, so the point from FormatText
    // cannot come from the host's locale.
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1,50") << "the host's locale is in force";

    char text[kTextSize];
    FormatText(text, "%.2f:1", 1.5);
    EXPECT_STREQ(text, "1.50:1");
    // The expected texts match 20·log10 of the value: 0.5 gives -6.0206, shown as -6.02.
    FormatLevel(text, 0.5);
    EXPECT_STREQ(text, "-6.02");
}

TEST(TextFormat, LevelFloorAndFieldSize)
{
    char text[kTextSize];
    // Here 20·log10(3.16e-8) ≈ -150.006, which lies below the floor, so the text is "-150". For
    // 3.17e-8 the result is -149.98, which is above it.
    FormatLevel(text, 3.16e-8);
    EXPECT_STREQ(text, "-150");
    FormatLevel(text, 3.17e-8);
    EXPECT_STREQ(text, "-149.98");
    FormatLevel(text, 0.0);
    EXPECT_STREQ(text, "-150");
    // 1e30 at two decimals needs far more characters than the field holds, so the text is cut to
    // kTextSize - 1 characters.
    FormatText(text, "%.2f", 1e30);
    EXPECT_EQ(std::string(text).size(), kTextSize - 1);
    // A size of 4 keeps three characters plus the terminator.
    CopyText(text, "abcdef", 4);
    EXPECT_STREQ(text, "abc");
}
