// Bundles: the executable named by Info.plist or by the folder, code loaded
// only on the first lookup, resource lookup through the language folders,
// long and spaced paths, and the main bundle of a program.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cftest.h"

namespace {

using cftest::CEnvironment;
using cftest::CRef;
using cftest::FileURL;
using cftest::Path;
using cftest::Text;
namespace fs = std::filesystem;

// Adds nothing to cftest::CLiveObjectsTest, so every TEST_F in this file runs with that fixture's
// setup and teardown.
class Bundle : public cftest::CLiveObjectsTest {};

// folder/name laid out as a bundle; info is the Info.plist's dictionary body
// (no Info.plist when empty); code, when given, is copied to
// Contents/MacOS/<executable>.
fs::path MakeBundle(const fs::path& folder, const std::string& name, const std::string& info = "",
                    const std::string& executable = "")
{
    const fs::path bundle = folder / name;
    // The MacOS folder is made even when no code is copied, so a bundle without an executable
    // still has the usual Contents layout; create_directories also accepts folders that already
    // exist.
    fs::create_directories(bundle / "Contents" / "MacOS");
    // An empty info string means no Info.plist at all, which is not the same as an Info.plist
    // holding an empty dictionary.
    if (!info.empty())
        cftest::WriteFile(bundle / "Contents" / "Info.plist", cftest::PropertyListXml("<dict>" + info + "</dict>"));
    // std::filesystem::copy_file with default options throws if the target exists, so every bundle
    // made in one folder needs a name of its own, as the case tables below keep.
    if (!executable.empty())
        fs::copy_file(TEST_BUNDLE_CODE, bundle / "Contents" / "MacOS" / executable);
    return bundle;
}

CRef<CFBundleRef> Open(const fs::path& bundle)
{
    // Gives back whatever CFBundleCreate returns. For a missing folder or a plain file that is
    // null, as the first test checks at its end.
    return CRef<CFBundleRef>(CFBundleCreate(nullptr, FileURL(bundle.string(), true)));
}

std::string ExecutablePath(CFBundleRef bundle)
{
    CRef<CFURLRef> url(CFBundleCopyExecutableURL(bundle));
    return url.Get() != nullptr ? Path(url) : "<none>";
}

TEST_F(Bundle, TheExecutableIsNamedByInfoPlistOrByTheFolder)
{
    CTempFolder folder;
    struct {
        const char* name;
        const char* bundle;
        std::string info;
        const char* file;      // put into Contents/MacOS
        const char* expected;  // relative to Contents/MacOS, or null for none
    } cases[] = {
        {"named by Info.plist", "Quellix.component",
         "<key>CFBundleExecutable</key><string>UnitPlugin</string>", "UnitPlugin.so", "UnitPlugin.so"},
        {"program without extension", "HelpLauncher.app",
         "<key>CFBundleExecutable</key><string>HelpLauncher</string>", "HelpLauncher", "HelpLauncher"},
        {"named by the folder", "AQX.pkd", "", "AQX.so", "AQX.so"},
        {"malformed Info.plist: by the folder", "Broken.bundle", "<key>x</key><array>", "Broken.so", "Broken.so"},
        {"a path is no name", "Escape.bundle", "<key>CFBundleExecutable</key><string>../../Escape</string>",
         "Escape.so", nullptr},
        {"not a string", "Number.bundle", "<key>CFBundleExecutable</key><integer>1</integer>", "Number.so",
         nullptr},
        {"missing file", "Empty.bundle", "", nullptr, nullptr},
    };
    // The cases are traced as follows. A CFBundleExecutable of UnitPlugin finds UnitPlugin.so, and
    // HelpLauncher is found as it stands. A malformed Info.plist falls back to the folder name
    // (Broken gives Broken.so). A value holding a path, or one that is not a string, gives no
    // executable even though Escape.so or Number.so is present.
    for (const auto& c : cases) {
        // A null file becomes "", so MakeBundle copies no code; the "missing file" case then has
        // neither an Info.plist nor an executable.
        const fs::path path = MakeBundle(folder.Path(), c.bundle, c.info, c.file != nullptr ? c.file : "");
        CRef<CFBundleRef> bundle = Open(path);
        // ASSERT ends the whole test at the first bundle that does not open, because the remaining
        // checks need a bundle to query.
        ASSERT_NE(bundle.Get(), nullptr) << c.name;
        const std::string expected =
            c.expected != nullptr ? (path / "Contents" / "MacOS" / c.expected).string() : "<none>";
        EXPECT_EQ(ExecutablePath(bundle), expected) << c.name;
    }
    // A path that does not exist and a regular file both fail to open as bundles.
    EXPECT_EQ(Open(folder.Path() / "none").Get(), nullptr);
    cftest::WriteFile(folder.Path() / "file", "");
    EXPECT_EQ(Open(folder.Path() / "file").Get(), nullptr);
}

TEST_F(Bundle, InfoPlistGivesIdentifierAndValues)
{
    CTempFolder folder;
    CRef<CFBundleRef> bundle = Open(MakeBundle(folder.Path(), "Audio Quellix.app",
                                               "<key>CFBundleIdentifier</key><string>com.tarnwell.quellix</string>"
                                               "<key>CFBundleVersion</key><string>1.3</string>"));
    // The space in the folder name "Audio Quellix.app" does not get in the way of reading its
    // Info.plist.
    EXPECT_EQ(Text(CFBundleGetIdentifier(bundle)), "com.tarnwell.quellix");
    EXPECT_EQ(Text(CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleVersionKey)), "1.3");
    // A count of exactly 2 shows that only the two keys written to the file are in the info
    // dictionary, with nothing added by the bundle.
    EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundle)), 2);
    // The bundle URL turns back into the plain file path, space included.
    EXPECT_EQ(Path(CRef<CFURLRef>(CFBundleCopyBundleURL(bundle))), (folder.Path() / "Audio Quellix.app").string());

    cftest::WriteFile(folder.Path() / "List.bundle/Contents/Info.plist", cftest::PropertyListXml("<array/>"));
    // An Info.plist whose root is an array yields no info dictionary. Each Open here makes a fresh
    // bundle that is released at the end of its statement.
    EXPECT_EQ(CFBundleGetInfoDictionary(Open(folder.Path() / "List.bundle")), nullptr);
    EXPECT_EQ(CFBundleGetIdentifier(Open(folder.Path() / "List.bundle")), nullptr);
}

TEST_F(Bundle, CodeLoadsOnTheFirstLookupAndStaysAfterRelease)
{
    CTempFolder folder;
    const fs::path path = MakeBundle(folder.Path(), "Lazy Code.bundle", "", "Lazy Code.so");
    const std::string code = (path / "Contents" / "MacOS" / "Lazy Code.so").string();
    CRef<CFBundleRef> bundle = Open(path);
    // With RTLD_NOLOAD, dlopen returns null unless the file is already loaded. So this checks that
    // CFBundleCreate alone has not loaded the code.
    EXPECT_EQ(dlopen(code.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before any lookup";

    // This first lookup is what loads Contents/MacOS/Lazy Code.so; the name with a space comes
    // from the folder, since there is no Info.plist.
    auto answer = reinterpret_cast<int (*)()>(CFBundleGetFunctionPointerForName(bundle, CFSTR("QuellixTestBundleAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // An unknown symbol gives null rather than an error.
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("NoSuchFunction")), nullptr);
    // Releasing the bundle must not unload its code: the pointer taken earlier is called again
    // just below.
    bundle.Reset();
    EXPECT_EQ(answer(), 42);

    CRef<CFBundleRef> noCode = Open(MakeBundle(folder.Path(), "NoCode.bundle"));
    // NoCode.bundle has Contents/MacOS but no file in it, so a lookup finds nothing.
    EXPECT_EQ(CFBundleGetFunctionPointerForName(noCode, CFSTR("QuellixTestBundleAnswer")), nullptr);
}

TEST_F(Bundle, ResourcesComeFromTheResourcesFolderThenTheLanguageFolders)
{
    CTempFolder folder;
    const fs::path bundle =
        MakeBundle(folder.Path(), "Product Support.bundle", "<key>CFBundleDevelopmentRegion</key><string>fr</string>");
    const fs::path resources = bundle / "Contents" / "Resources";
    const std::string book = "Quellix/AudioSuite";
    // Each file's content is its own relative path. Index.html is written both unlocalised and in
    // en.lproj, and ContextMap.xml in three languages but not unlocalised.
    for (const char* file : {"Quellix/AudioSuite/index.html", "en.lproj/Quellix/AudioSuite/index.html",
                             "de.lproj/Quellix/AudioSuite/ContextMap.xml", "en.lproj/Quellix/AudioSuite/ContextMap.xml",
                             "fr.lproj/Quellix/AudioSuite/ContextMap.xml", "ja.lproj/Quellix/AudioSuite/only.html",
                             "logo.pict"})
        cftest::WriteFile(resources / file, file);
    // Info.nib is a folder, not a file; the "a nib is a folder" case expects a directory URL for
    // it.
    fs::create_directories(resources / "en.lproj" / "Info.nib");

    // A null language or lang leaves that variable unset. A null type or subfolder passes null to
    // CFBundleCopyResourceURL.
    struct {
        const char* name;
        const char* language;  // $LANGUAGE
        const char* lang;      // $LANG
        const char* resource;
        const char* type;
        const char* subfolder;
        const char* expected;  // relative to Resources, or null
    } cases[] = {
        {"unlocalised first", nullptr, "de_DE.UTF-8", "index", "html", "Quellix/AudioSuite",
         "Quellix/AudioSuite/index.html"},
        {"the user's language", nullptr, "de_DE.UTF-8@euro", "ContextMap", "xml", "Quellix/AudioSuite",
         "de.lproj/Quellix/AudioSuite/ContextMap.xml"},
        {"$LANGUAGE before $LANG", "it:en", "de_DE.UTF-8", "ContextMap", "xml", "Quellix/AudioSuite",
         "en.lproj/Quellix/AudioSuite/ContextMap.xml"},
        {"development region", nullptr, "C", "ContextMap", "xml", "Quellix/AudioSuite",
         "fr.lproj/Quellix/AudioSuite/ContextMap.xml"},
        {"any language at last", nullptr, "C", "only", "html", "Quellix/AudioSuite",
         "ja.lproj/Quellix/AudioSuite/only.html"},
        {"no subfolder", nullptr, "C", "logo", "pict", nullptr, "logo.pict"},
        {"type in the name", nullptr, "C", "logo.pict", nullptr, "", "logo.pict"},
        {"a nib is a folder", nullptr, "C", "Info", "nib", nullptr, "en.lproj/Info.nib"},
        {"missing", nullptr, "C", "index", "htm", "Quellix/AudioSuite", nullptr},
        {"other subfolder", nullptr, "C", "index", "html", "Quellix/VST", nullptr},
    };
    // The cases are traced as follows. With LANG de_DE.UTF-8@euro, de.lproj is chosen. With
    // LANGUAGE it:en there is no it.lproj, so en wins before LANG's de. With LANG C, the
    // development region fr is used even though en.lproj has the file. only.html exists only in
    // ja.lproj and is still found last.
    for (const auto& c : cases) {
        CEnvironment environment;
        // LC_ALL and LC_MESSAGES are cleared so that only LANGUAGE and LANG decide the language in
        // each case.
        environment.Set("LANGUAGE", c.language).Set("LC_ALL", nullptr).Set("LC_MESSAGES", nullptr).Set("LANG", c.lang);
        // The bundle is opened anew in each case, after that case's environment is set.
        CRef<CFBundleRef> opened = Open(bundle);
        CRef<CFURLRef> url(CFBundleCopyResourceURL(opened, cftest::String(c.resource),
                                                   c.type != nullptr ? cftest::String(c.type).Get() : nullptr,
                                                   c.subfolder != nullptr ? cftest::String(c.subfolder).Get() : nullptr));
        if (c.expected == nullptr) {
            EXPECT_EQ(url.Get(), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(Path(url), (resources / c.expected).string()) << c.name;
        // CFURLHasDirectoryPath must match the file system, which is true only for the Info.nib
        // folder.
        EXPECT_EQ(CFURLHasDirectoryPath(url), fs::is_directory(resources / c.expected)) << c.name;
    }
}

TEST_F(Bundle, LongAndSpacedPathsWork)
{
    CTempFolder folder;
    // Three folders of 100 characters with spaces: a bundle path past 300.
    const std::string long100 = std::string(45, 'a') + " " + std::string(54, 'b');
    // Each long100 is 45 a's, a space and 54 b's, 100 characters in all. Three of them plus
    // separators already exceed 300 before the temporary folder and the bundle name are added.
    const fs::path deep = folder.Path() / long100 / long100 / long100;
    const fs::path bundle = MakeBundle(deep, "Audio Quellix.app");
    ASSERT_GT(bundle.string().size(), 300u);
    // The resource name is itself 100 characters with a space, plus ".html".
    cftest::WriteFile(bundle / "Contents" / "Resources" / (long100 + ".html"), "page");
    CRef<CFBundleRef> opened = Open(bundle);
    ASSERT_NE(opened.Get(), nullptr);
    CRef<CFURLRef> url(CFBundleCopyResourceURL(opened, cftest::String(long100), CFSTR("html"), nullptr));
    EXPECT_EQ(Path(url), (bundle / "Contents" / "Resources" / (long100 + ".html")).string());

    // A name of 300 characters cannot be a file: found nowhere, no failure.
    EXPECT_EQ(CFBundleCopyResourceURL(opened, cftest::String(std::string(300, 'n')), CFSTR("html"),
                                      cftest::String(std::string(300, 's'))),
              nullptr);
}

// The probe run from inside a layout; its two lines of output.
std::string RunProbe(const fs::path& program)
{
    // The folders are made first, because copy_file does not create the target's parent folders.
    fs::create_directories(program.parent_path());
    // copy_file throws if the program already exists, so each layout in the test uses its own
    // program path.
    fs::copy_file(PLATFORM_PROBE, program);
    // The first output line is the main bundle's path. The second is its identifier, empty when
    // there is none.
    return cftest::Run({program.string(), "mainbundle"}).output;
}

TEST_F(Bundle, MainBundleIsTheAppAroundTheProgramElseItsFolder)
{
    CTempFolder folder;
    const fs::path app = folder.Path() / "Help Launcher.app";
    // Only Info.plist is written; RunProbe creates Contents/MacOS when it copies the program
    // there.
    cftest::WriteFile(app / "Contents" / "Info.plist",
                      cftest::PropertyListXml("<dict><key>CFBundleIdentifier</key><string>com.tarnwell.help</string></dict>"));
    // The program sits in Help Launcher.app/Contents/MacOS, so the .app is the main bundle and its
    // identifier comes from the Info.plist.
    EXPECT_EQ(RunProbe(app / "Contents" / "MacOS" / "HelpLauncher"), app.string() + "\ncom.tarnwell.help\n");

    const fs::path plain = folder.Path() / "bin";
    // With no .app around it, the main bundle is the program's own folder and has no identifier,
    // so the second line is empty.
    EXPECT_EQ(RunProbe(plain / "probe"), plain.string() + "\n\n");

    // The rule takes the innermost application: a helper inside a bundle.
    const fs::path helper = folder.Path() / "Suite.bundle/Contents/MacOS/DialogHelper.app";
    // DialogHelper.app, not the enclosing Suite.bundle, is reported; it has no Info.plist, hence
    // the empty identifier line.
    EXPECT_EQ(RunProbe(helper / "Contents" / "MacOS" / "DialogHelper"), helper.string() + "\n\n");
}

}  // namespace
