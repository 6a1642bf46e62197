// The editor in SuitePlugin as a host shows it: the bundle's code loaded as
// its own image through the host driver, its view attached to a window,
// drawn, clicked and idled through the plug-in's entries. The bundle's code
// finds its own folder, so its bitmaps and its dialog helper are there (the
// launch tests put the tests' stand-in, which logs its arguments, in place of
// the helper in their copies of the bundle).
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controlconversion.h"
#include "editorhost.h"
#include "editortest.h"
#include "servicetest.h"
#include "waitfor.h"

namespace {

namespace fs = std::filesystem;
using namespace editortest;
using cftest::CEnvironment;
using servicetest::CLaunchRecord;
using servicetest::CPreferenceFolders;

std::vector<int> Sides(const Rect& rect)
{
    return {rect.top, rect.left, rect.bottom, rect.right};
}

TEST(SuiteEditor, ViewRectangleBeforeAndAfterOpening)
{
    const struct {
        char type[5];
        int16_t width;
    } cases[] = {{"twgl", 272}, {"twgt", 204}, {"twcL", 272}, {"twhs", 204}, {"twdn", 204}, {"twnt", 204}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.type);
        CEditorHost host;
        host.Open(row.type);
        EXPECT_EQ(Sides(host.ViewRect()), (std::vector<int>{0, 0, 130, row.width}));
        for (int opening = 0; opening < 2; ++opening) {
            host.Attach();
            EXPECT_EQ(Sides(host.ViewRect()), (std::vector<int>{80, 0, 210, row.width}));
            host.Detach();
        }
    }
}

// What is drawn (the record) and that it is really drawn (the window's
// pixels and their PNG).
TEST(SuiteEditor, DrawsNoiseThinnersEditorIntoTheWindow)
{
    CEditorHost host;
    host.Open("twnt");
    host.Attach();
    ResetScreen();
    host.Draw(Rect{0, 0, 130, 204});
    const std::vector<std::string> drawn = DrawRecord();
    for (const char* line : {
             "text \"Noise Thinner\" 6 2 133 28 font 2 bold align left colour 0 0 0 255",
             "bitmap 117 148 -4 172 20 from 0 0 alpha",
             "bitmap 129 123 -4 147 20 from 0 0 alpha",
             "bitmap 118 173 -4 201 20 from 0 0 alpha",
             "bitmap 114 14 31 54 71 from 0 720 alpha",  // picture 18 of 45: round(0.418 · 44)
             "bitmap 120 10 83 58 98 from 0 0 alpha",
             "text \"41 \" 10 83 58 98 font 4 normal align center colour 0 0 0 255",
             "text \"Strength\" 0 100 68 112 font 5 normal align center colour 0 0 0 255",
         })
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line;
    EXPECT_TRUE(Recorded("text \"41 \" 11 84 59 99 font 4").size() == 1) << "the display's shadow";

    // Panel grey beside the knob, the knob's dark body at its centre.
    EXPECT_EQ(QuellixScreenGetPixel(host.Window(), 2, kFrameTop + 60), 0xFFA6A6A6u);
    const uint32_t knob = QuellixScreenGetPixel(host.Window(), 34, kFrameTop + 51);
    EXPECT_EQ(knob >> 24, 0xFFu);
    EXPECT_LT(knob >> 16 & 0xFF, 0x60u);

    CTempFolder folder;
    const std::string png = (folder.Path() / "thinner.png").string();
    ASSERT_EQ(QuellixScreenWriteWindowPNG(host.Window(), 0, kFrameTop, 204, kFrameTop + 130, png.c_str()), 0);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 204);
    EXPECT_EQ(cairo_image_surface_get_height(image), 130);
    cairo_surface_destroy(image);
}

// A bitmap's place as a recorded line gives it ("bitmap ID L T R B from H V
// alpha"), and the point in the bitmap it is drawn from.
struct CBitmapPlace {
    CRect place;
    CPoint from;
};

std::vector<CBitmapPlace> BitmapPlaces(const std::vector<std::string>& drawn, long id)
{
    std::vector<CBitmapPlace> places;
    for (const std::string& line : drawn) {
        long found = 0;
        CBitmapPlace bitmap;
        if (std::sscanf(line.c_str(), "bitmap %ld %ld %ld %ld %ld from %ld %ld", &found, &bitmap.place.left,
                        &bitmap.place.top, &bitmap.place.right, &bitmap.place.bottom, &bitmap.from.h,
                        &bitmap.from.v) == 7 &&
            found == id)
            places.push_back(bitmap);
    }
    return places;
}

// The pixels of a picture (0xAARRGGBB, alpha premultiplied), row by row.
std::vector<uint32_t> PicturePixels(cairo_surface_t* picture)
{
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    std::vector<uint32_t> pixels;
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            pixels.push_back(reinterpret_cast<const uint32_t*>(data + v * stride)[h]);
    return pixels;
}

// Each editor as SuitePlugin draws it, at the size of its columns, with its
// title; every value text fits its field (see FitsValueField; the field
// without its text is bitmap 120 on the panel grey); and the buttons and the
// preset menu are whole: the rows of their bitmaps above the frame's top
// edge, where the frame cuts them off, are empty, and the frame's top row
// across them is panel grey.
TEST(SuiteEditor, DrawsEveryEditorWhole)
{
    const struct {
        char type[5];
        const char* title;
        int16_t width;
        size_t parameters;
    } cases[] = {
        {"twgl", "Audio Gleam", 272, 4},  {"twgt", "Auto Hush", 204, 2},    {"twcL", "Cleaner", 272, 4},
        {"twhs", "Hum Stripper", 204, 3}, {"twdn", "Noise Dimmer", 204, 2}, {"twnt", "Noise Thinner", 204, 1},
    };
    const fs::path resources = fs::path(SUITE_PLUGIN_BUNDLE) / "Contents" / "Resources";
    auto picture = [&resources](long id) {
        char name[32];
        std::snprintf(name, sizeof name, "bmp%05ld.png", id);
        return cairo_image_surface_create_from_png((resources / name).c_str());
    };
    cairo_surface_t* displayBack = picture(120);
    ASSERT_EQ(cairo_surface_status(displayBack), CAIRO_STATUS_SUCCESS);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.type);
        CEditorHost host;
        host.Open(row.type);
        host.Attach();
        ResetScreen();
        host.Draw(Rect{0, 0, 130, row.width});
        const std::vector<std::string> drawn = DrawRecord();

        CTempFolder folder;
        const std::string png = (folder.Path() / "editor.png").string();
        ASSERT_EQ(QuellixScreenWriteWindowPNG(host.Window(), 0, kFrameTop, row.width, kFrameTop + 130, png.c_str()), 0);
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_image_surface_get_width(image), row.width);
        EXPECT_EQ(cairo_image_surface_get_height(image), 130);
        cairo_surface_destroy(image);
        EXPECT_EQ(Recorded("text \"" + std::string(row.title) + "\" 6 2 ").size(), 1u);

        const std::vector<CBitmapPlace> fields = BitmapPlaces(drawn, 120);
        EXPECT_EQ(fields.size(), row.parameters);
        for (const CBitmapPlace& field : fields) {
            const CRect size(0, 0, field.place.width(), field.place.height());
            cairo_surface_t* blank = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.right),
                                                                static_cast<int>(size.bottom));
            cairo_t* cairo = cairo_create(blank);
            cairo_set_source_rgb(cairo, 166 / 255.0, 166 / 255.0, 166 / 255.0);
            cairo_paint(cairo);
            cairo_set_source_surface(cairo, displayBack, static_cast<double>(-field.from.h),
                                     static_cast<double>(-field.from.v));
            cairo_paint(cairo);
            cairo_destroy(cairo);
            const CRect ink = ChangedBox(PicturePixels(blank),
                                         WindowPixels(host.Window(), CRect(field.place).offset(0, kFrameTop)),
                                         size.right);
            cairo_surface_destroy(blank);
            EXPECT_TRUE(FitsValueField(ink, size))
                << "the text in " << BoxText(field.place) << " covers " << BoxText(ink) << " of its field";
        }

        for (long id : {117L, 129L, 118L}) {
            SCOPED_TRACE(id);
            const std::vector<CBitmapPlace> places = BitmapPlaces(drawn, id);
            ASSERT_EQ(places.size(), 1u);
            const CBitmapPlace& control = places[0];
            cairo_surface_t* bitmap = picture(id);
            ASSERT_EQ(cairo_surface_status(bitmap), CAIRO_STATUS_SUCCESS);
            const std::vector<uint32_t> pixels = PicturePixels(bitmap);
            const int width = cairo_image_surface_get_width(bitmap);
            cairo_surface_destroy(bitmap);
            size_t cutOff = 0;
            for (CCoord v = control.from.v; v < control.from.v - control.place.top; ++v)
                for (CCoord h = 0; h < width; ++h)
                    cutOff += (pixels[static_cast<size_t>(v * width + h)] >> 24) != 0;
            EXPECT_EQ(cutOff, 0u) << "pixels drawn above the frame's top edge";
            size_t notPanel = 0;
            for (CCoord h = control.place.left; h < control.place.right; ++h)
                notPanel += QuellixScreenGetPixel(host.Window(), static_cast<int>(h), kFrameTop) != 0xFFA6A6A6u;
            EXPECT_EQ(notPanel, 0u) << "pixels other than panel grey in the frame's top row";
        }
    }
    cairo_surface_destroy(displayBack);
}

// The knob of Noise Thinner is centred at (34, 51) of the frame; a press up
// and right of it turns the knob 45° past the top, a move up and left 45°
// before it. The host sees one touch, each value, one release.
TEST(SuiteEditor, AKnobDragReachesTheShellAndTheHost)
{
    CEditorHost host;
    host.Open("twnt");
    host.Attach();
    host.Drag({CPoint(44, kFrameTop + 41), CPoint(24, kFrameTop + 41)});
    const int32_t upRight = ParameterToControlValue(static_cast<float>((45.0 + 135.0) / 270.0));
    const int32_t upLeft = ParameterToControlValue(static_cast<float>((-45.0 + 135.0) / 270.0));
    const std::vector<CSuiteProcess::CReport>& reports = host.Process().m_Reports;
    ASSERT_EQ(reports.size(), 4u);
    const int32_t expected[4][3] = {{kDigiReportTouch, 2, 0},
                                    {kDigiReportValue, 2, upRight},
                                    {kDigiReportValue, 2, upLeft},
                                    {kDigiReportRelease, 2, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[i].what, expected[i][0]) << i;
        EXPECT_EQ(reports[i].control, expected[i][1]) << i;
        EXPECT_EQ(reports[i].value, expected[i][2]) << i;
    }
    EXPECT_EQ(host.Process().Control(2), upLeft);
    // The knob shows its new picture at once: 0.333 · 44 rounds to 15.
    EXPECT_FALSE(Recorded("bitmap 114 14 31 54 71 from 0 600 alpha").empty());
}

// The knob follows the angle unless the preference asks for up and down
// movement; the service reads it when the host opens the plug-in.
TEST(SuiteEditor, KnobsDragVerticallyWhenThePreferenceSaysYes)
{
    const double circular = (std::atan2(10.0, 50.0) * 180.0 / 3.14159265358979323846 + 135.0) / 270.0;
    const double linear = 0.418 + 40.0 / 200.0;  // 40 pixels up, a whole range every 200
    const struct {
        const char* stored;
        double value;
    } cases[] = {{nullptr, circular}, {"<string>no</string>", circular}, {"<string>yes</string>", linear}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored != nullptr ? row.stored : "nothing stored");
        CPreferenceFolders preferences;
        if (row.stored != nullptr)
            CPreferenceFolders::WriteKnob(preferences.CurrentUser(), row.stored);
        CEditorHost host;
        host.Open("twnt");
        host.Attach();
        host.Drag({CPoint(44, kFrameTop + 41), CPoint(44, kFrameTop + 1)});
        EXPECT_NEAR(ControlValueToParameter(host.Process().Control(2)), row.value, 1e-6);
    }
}

// Gleam's fourth preset, "Overall Improvement", through the pop-up: the host
// hears every parameter's new control value, in order.
TEST(SuiteEditor, APresetFromTheMenuReachesEveryHostControl)
{
    CEditorHost host;
    host.Open("twgl");
    host.Attach();
    ScriptDrag({CPoint(250, kFrameTop + 5)});
    QuellixScreenPushMenuChoice(3);
    Point where = {kFrameTop + 5, 250};
    host.Process().Call(kDigiClickView, 0, 0, &where);
    const int32_t expected[] = {-94489344, -128849024, -193273472, -158913792};
    const std::vector<CSuiteProcess::CReport>& reports = host.Process().m_Reports;
    ASSERT_EQ(reports.size(), 4u);
    for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(reports[static_cast<size_t>(p)].control, p + 2);
        EXPECT_EQ(reports[static_cast<size_t>(p)].value, expected[p]);
        EXPECT_EQ(host.Process().Control(p + 2), expected[p]);
    }
    EXPECT_EQ(Recorded("popup current 0 entries 5 \"Remove Noise\"").size(), 1u);
}

// The launches go to copies of SuitePlugin whose helper is the tests'
// stand-in: it logs one line per run to a file the environment names and,
// when asked, waits (helperpaths_test.cpp runs the real helper). Launch
// Services records every launch.
class HelperLaunch : public ::testing::Test {
protected:
    void SetUp() override { m_Environment.Set("QUELLIX_DIALOG_HELPER_LOG", Log().c_str()); }

    fs::path Log() const { return m_Folder.Path() / "helper.log"; }
    // The helpers' lines (pid, then each argument), once count have come.
    std::vector<std::vector<std::string>> HelperRuns(size_t count) const
    {
        std::vector<std::vector<std::string>> runs;
        WaitFor([&] {
            runs.clear();
            std::ifstream file(Log());
            for (std::string line; std::getline(file, line);) {
                std::vector<std::string> fields;
                for (size_t start = 0, tab; start <= line.size(); start = tab + 1) {
                    tab = std::min(line.find('\t', start), line.size());
                    fields.push_back(line.substr(start, tab - start));
                }
                runs.push_back(fields);
            }
            return runs.size() >= count;
        });
        return runs;
    }
    std::vector<CLaunchRecordEntry> Launches() const
    {
        std::vector<CLaunchRecordEntry> launches;
        for (const CLaunchRecordEntry& entry : m_Record.Entries())
            if (entry.event == "launch")
                launches.push_back(entry);
        return launches;
    }
    // A copy of SuitePlugin's bundle in folder, with the helper's stand-in
    // or without a helper.
    static fs::path CopyBundle(const fs::path& folder, bool withHelper)
    {
        const fs::path bundle = folder / "SuitePlugin.bundle";
        fs::create_directories(folder);
        fs::copy(SUITE_PLUGIN_BUNDLE, bundle, fs::copy_options::recursive);
        if (withHelper)
            fs::copy_file(DIALOG_HELPER_STAND_IN, Helper(bundle) + "/Contents/MacOS/DialogHelper",
                          fs::copy_options::overwrite_existing);
        else
            fs::remove_all(Helper(bundle));
        return fs::canonical(bundle);
    }
    static std::string Helper(const fs::path& bundle)
    {
        return (bundle / "Contents" / "MacOS" / "DialogHelper.app").string();
    }

    CTempFolder m_Folder;
    CEnvironment m_Environment;
    CLaunchRecord m_Record;
};

// A press alone (released off the button) starts nothing; press and release
// start one helper with the Cleaner's help number. The click lands 80
// pixels up in the frame: the button ends at the frame's y 20, the view's
// 100.
TEST_F(HelperLaunch, HelpPressAndReleaseStartsOneHelper)
{
    const fs::path bundle = CopyBundle(m_Folder.Path() / "plug-ins", true);
    CEditorHost host;
    host.Open("twcL", bundle);
    host.Attach();
    const CFIndex objects = QuellixCFGetLiveObjectCount();
    ::testing::internal::CaptureStdout();
    host.Drag({CPoint(222, 90), CPoint(222, 125)});
    host.Click(222, 100);
    EXPECT_TRUE(Launches().empty());
    host.Click(222, 99);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "Kestrel: launch helper " + Helper(bundle) + "\nKestrel: launched err=0\n");
    const std::vector<CLaunchRecordEntry> launches = Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].Get("program"), Helper(bundle) + "/Contents/MacOS/DialogHelper");
    EXPECT_EQ(launches[0].Get("flags"), "0x00080100");
    EXPECT_EQ(launches[0].All("arg"), (std::vector<std::string>{"--help", "--helpid", "5"}));
    EXPECT_EQ(launches[0].Get("status"), "0");
    const std::string pid = launches[0].Get("pid");
    bool broughtToFront = false;
    for (const CLaunchRecordEntry& entry : m_Record.Entries())
        broughtToFront = broughtToFront || (entry.event == "front" && entry.Get("pid") == pid);
    EXPECT_TRUE(broughtToFront);
    EXPECT_EQ(HelperRuns(1), (std::vector<std::vector<std::string>>{{pid, "--help", "--helpid", "5"}}));
    // The arguments and the number made for the press are released.
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), objects);
}

// "Z" while a finished child waits to be collected, "gone" once it has been.
std::string ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return "gone";
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? "?" : text.substr(close + 2, 1);
}

// Each press starts a helper of its own and nothing waits for them: both
// run until the test lets them end. The host's next idle then collects
// them.
TEST_F(HelperLaunch, EachInformationPressStartsAHelperAndNoneIsLeft)
{
    const fs::path hold = m_Folder.Path() / "hold";
    m_Environment.Set("QUELLIX_DIALOG_HELPER_HOLD", hold.c_str());
    CEditorHost host;
    host.Open("twnt", CopyBundle(m_Folder.Path() / "plug-ins", true));
    host.Attach();
    host.Click(129, 90);
    host.Click(129, 90);
    const std::vector<CLaunchRecordEntry> launches = Launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_NE(launches[0].Get("pid"), launches[1].Get("pid"));
    const std::vector<std::vector<std::string>> runs = HelperRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(launches[i].All("arg"), (std::vector<std::string>{"--info", "--showknoboption"}));
        EXPECT_EQ(std::vector<std::string>(runs[i].begin() + 1, runs[i].end()),
                  (std::vector<std::string>{"--info", "--showknoboption"}));
    }
    cftest::WriteFile(hold, "");
    for (const CLaunchRecordEntry& launch : launches)
        WaitFor([&] { return ProcessState(launch.Get("pid")) == "Z" || ProcessState(launch.Get("pid")) == "gone"; });
    for (const CLaunchRecordEntry& launch : launches)
        EXPECT_EQ(ProcessState(launch.Get("pid")), "Z") << launch.Get("pid");
    host.Idle();
    for (const CLaunchRecordEntry& launch : launches)
        EXPECT_EQ(ProcessState(launch.Get("pid")), "gone") << launch.Get("pid");
}

TEST_F(HelperLaunch, FoundUnderAPathWithSpaces)
{
    const fs::path bundle = CopyBundle(m_Folder.Path() / "Audio Plug-Ins" / "Tarnwell Suite", true);
    CEditorHost host;
    host.Open("twcL", bundle);
    host.Attach();
    ::testing::internal::CaptureStdout();
    host.Click(222, 90);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Kestrel: launch helper " + Helper(bundle) + "\nKestrel: launched err=0\n");
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].Get("program"), Helper(bundle) + "/Contents/MacOS/DialogHelper");
    EXPECT_EQ(HelperRuns(1).size(), 1u);
}

// A folder so deep that the helper's program path would not fit 1024 bytes
// (while the folder itself does), or a bundle without its helper: nothing
// is launched, and the "launched" line says why.
TEST_F(HelperLaunch, NoLaunchWithoutAHelperOrItsPath)
{
    const std::string inside = "/SuitePlugin.bundle/Contents/MacOS";
    fs::path deep = fs::canonical(m_Folder.Path());
    for (size_t remaining = 1000 - deep.string().size() - inside.size(); remaining > 0;) {
        const size_t name = remaining > 150 ? 99 : remaining - 1;
        deep /= std::string(name, 'd');
        remaining -= name + 1;
    }
    const fs::path bare = CopyBundle(m_Folder.Path() / "bare", false);
    const fs::path deepBundle = CopyBundle(deep, true);
    ASSERT_EQ((deepBundle / "Contents" / "MacOS").string().size(), 1000u);
    const struct {
        const char* why;
        fs::path bundle;
        std::string printed;
    } cases[] = {
        {"no helper", bare, "Kestrel: launch helper " + Helper(bare) + "\nKestrel: launched err=-43\n"},
        {"path too long", deepBundle, "Kestrel: launched err=-37\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        CEditorHost host;
        host.Open("twcL", row.bundle);
        host.Attach();
        ::testing::internal::CaptureStdout();
        host.Click(222, 90);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.printed);
        EXPECT_TRUE(Launches().empty());
    }
}

}  // namespace
