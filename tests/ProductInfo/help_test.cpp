// Help pages by number through the service: the map's page, the start page
// when the map names none or cannot be used, a map in a language folder, no
// viewer; and the help book itself, whose page of each effect must give
// every control with its number and range and every preset with its values.
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effectfacts.h"
#include "servicetest.h"

namespace {

using namespace servicetest;

const std::string kMap = cftest::PropertyListXml(
    "<dict><key>300</key><string>about.html</string><key>7</key><string>pages/thinner.html</string>"
    "<key>8</key><integer>8</integer></dict>");

TEST(Help, ANumberOpensTheMapsPageOrElseTheStartPage)
{
    CPreferenceFolders preferences;
    CLaunchRecord record;
    CTempFolder folder;
    const fs::path bundle = CopyServiceCode(SERVICE_A_BUNDLE, folder.Path(), "Help Book.bundle");
    const fs::path resources = fs::canonical(bundle) / "Contents" / "Resources";
    const fs::path book = resources / "Quellix" / "VST";
    CProductInfo* service = LoadService(bundle);
    service->Init("Quellix/VST");

    const struct {
        const char* name;
        std::function<void()> layout;  // the book's files, from an empty Resources folder
        unsigned int number;
        std::string opened;  // the page handed to the viewer, empty for none
    } cases[] = {
        {"mapped", [&] { cftest::WriteFile(book / "ContextMap.xml", kMap); cftest::WriteFile(book / "index.html", "");
                         cftest::WriteFile(book / "about.html", ""); },
         300, (book / "about.html").string()},
        {"not in the map", [&] { cftest::WriteFile(book / "ContextMap.xml", kMap); cftest::WriteFile(book / "index.html", ""); },
         301, (book / "index.html").string()},
        {"a mapped file that is missing is still opened", [&] { cftest::WriteFile(book / "ContextMap.xml", kMap); },
         7, (book / "pages" / "thinner.html").string()},
        {"a value that is no text", [&] { cftest::WriteFile(book / "ContextMap.xml", kMap); cftest::WriteFile(book / "index.html", ""); },
         8, (book / "index.html").string()},
        {"a map whose root is an array",
         [&] { cftest::WriteFile(book / "ContextMap.xml", cftest::PropertyListXml("<array><string>about.html</string></array>"));
               cftest::WriteFile(book / "index.html", ""); },
         300, (book / "index.html").string()},
        {"a malformed map", [&] { cftest::WriteFile(book / "ContextMap.xml", kMap.substr(0, 120)); cftest::WriteFile(book / "index.html", ""); },
         300, (book / "index.html").string()},
        {"a map in a language folder",
         [&] { cftest::WriteFile(resources / "English.lproj" / "Quellix" / "VST" / "ContextMap.xml", kMap); },
         300, (resources / "English.lproj" / "Quellix" / "VST" / "about.html").string()},
        {"no map and no start page", [] {}, 300, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(resources);
        fs::create_directories(resources);
        c.layout();
        fs::remove(record.Path());
        service->OpenHelp(nullptr, c.number);
        EXPECT_EQ(record.Opened(), c.opened.empty() ? std::vector<std::string>() : std::vector<std::string>{c.opened})
            << c.name;
    }

    // The page opens with the help viewer, in the viewer's role.
    fs::remove(record.Path());
    cftest::WriteFile(book / "index.html", "");
    service->OpenHelp(nullptr, 1);
    const std::vector<CLaunchRecordEntry> entries = record.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Get("bundle"), "com.apple.HelpViewer");
    EXPECT_EQ(entries[1].Get("call"), "LSOpenURLsWithRole");
    EXPECT_EQ(entries[1].Get("role"), "viewer");
    EXPECT_EQ(entries[1].Get("application"), entries[0].Get("application"));

    // No help viewer: nothing opens.
    record.RemoveViewer();
    fs::remove(record.Path());
    service->OpenHelp(nullptr, 1);
    EXPECT_TRUE(record.Opened().empty());
}

// Text with its markup removed, blanks collapsed and trimmed, and the one
// entity the book uses decoded.
std::string PlainText(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            c = ' ';
        } else if (inTag) {
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) && (text.empty() || text.back() == ' '))
            continue;
        text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    for (size_t at; (at = text.find("&amp;")) != std::string::npos;)
        text.replace(at, 5, "&");
    return text;
}

// The rows of every table of a page, each the plain text of its cells.
std::vector<std::vector<std::string>> TableRows(const std::string& html)
{
    std::vector<std::vector<std::string>> rows;
    for (size_t row = html.find("<tr>"); row != std::string::npos; row = html.find("<tr>", row + 1)) {
        const size_t end = html.find("</tr>", row);
        std::vector<std::string> cells;
        for (size_t cell = html.find("<td>", row); cell < end; cell = html.find("<td>", cell + 1))
            cells.push_back(PlainText(html.substr(cell + 4, html.find("</td>", cell) - cell - 4)));
        rows.push_back(cells);
    }
    return rows;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The page the book's map names for a help number, or an empty path.
fs::path MappedPage(const fs::path& book, int number)
{
    cftest::CRef<CFPropertyListRef> map(CFPropertyListCreateWithData(
        nullptr, cftest::Data(cftest::ReadFile(book / "ContextMap.xml")), kCFPropertyListImmutable, nullptr, nullptr));
    if (map.Get() == nullptr || CFGetTypeID(map) != CFDictionaryGetTypeID())
        return fs::path();
    const std::string page =
        cftest::Text(CFDictionaryGetValue(static_cast<CFDictionaryRef>(map.Get()), cftest::String(std::to_string(number))));
    return page == "<null>" ? fs::path() : book / page;
}

// Each effect's page has a control table whose rows give the control's
// number (the parameter index hosts and the renderer's --param use), its
// name and its range as the effect displays it at 0 and at 1, and a preset
// table whose rows give each preset's displays in control order.
TEST(HelpBook, EachEffectsPageGivesEveryControlWithItsNumberAndRangeAndEveryPreset)
{
    for (const EffectFacts& facts : Effects()) {
        const std::unique_ptr<CFilterWrap> effect(facts.make());
        const fs::path page = MappedPage(HELP_BOOK, facts.help);
        ASSERT_TRUE(fs::exists(page)) << facts.name;
        const std::string html = cftest::ReadFile(page);
        EXPECT_NE(PlainText(html).find(facts.name), std::string::npos) << page << " names the effect";
        const std::vector<std::vector<std::string>> rows = TableRows(html);
        auto hasRow = [&](const std::vector<std::string>& starts) {
            for (const std::vector<std::string>& row : rows) {
                bool match = row.size() >= starts.size();
                for (size_t i = 0; match && i < starts.size(); ++i)
                    match = StartsWith(row[i], starts[i]);
                if (match)
                    return true;
            }
            return false;
        };
        auto display = [&](int32_t control) {
            char text[64] = {};
            effect->GetParameterDisplay(control, text);
            return std::string(text);
        };

        effect->SetPreset(0);
        for (int32_t i = 0; i < effect->GetParameterCount(); ++i) {
            char control[64] = {};
            effect->GetParameterName(i, control);
            effect->SetParameter(i, 0.f);
            const std::string low = display(i);
            effect->SetParameter(i, 1.f);
            const std::string range = low + " to " + display(i);
            EXPECT_TRUE(hasRow({std::to_string(i), control, range}))
                << page << ": a row \"" << i << " | " << control << " | " << range << "\"";
        }
        for (int32_t p = 0; p < effect->m_lPresetCount; ++p) {
            char preset[64] = {};
            effect->GetPresetNameIndexed(p, preset);
            effect->SetPreset(p);
            std::vector<std::string> row{preset};
            for (int32_t i = 0; i < effect->GetParameterCount(); ++i)
                row.push_back(display(i));
            EXPECT_TRUE(hasRow(row)) << page << ": a row for preset " << preset;
        }
    }
}

TEST(HelpBook, EveryHelpFolderOfTheBundlesHoldsTheWholeBook)
{
    const fs::path folders[] = {fs::path(PRODUCT_SUPPORT_BUNDLE) / "Contents/Resources/Quellix/AudioSuite",
                                fs::path(SERVICE_A_BUNDLE) / "Contents/Resources/Quellix/AudioUnits",
                                fs::path(SERVICE_A_BUNDLE) / "Contents/Resources/Quellix/VST"};
    for (const fs::path& folder : folders) {
        EXPECT_TRUE(fs::exists(folder / "index.html")) << folder;
        for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 100, 300}) {
            const fs::path page = MappedPage(folder, number);
            EXPECT_TRUE(!page.empty() && fs::exists(page)) << folder << ": help number " << number;
        }
        for (const auto& source : fs::directory_iterator(HELP_BOOK))
            EXPECT_EQ(cftest::ReadFile(folder / source.path().filename()), cftest::ReadFile(source.path()))
                << folder / source.path().filename();
    }
}

}  // namespace
