// Helpers of the Carbon tests: nibs laid out in scratch bundles, event
// scripts, and a record of the events that handlers saw.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Carbon.h"
#include "cftest.h"

namespace carbontest {

namespace fs = std::filesystem;

// A control of a nib description, as its property-list dictionary.
inline std::string Control(const std::string& kind, const std::string& signature, const std::string& more = "")
{
    return "<dict><key>Kind</key><string>" + kind + "</string><key>Signature</key><string>" + signature +
           "</string>" + more + "</dict>";
}

// The test panel: a window "Panel" with a close box and one control of each
// kind, a window "Plain" without controls or close box, and a menu bar.
inline std::string PanelNib()
{
    return "<dict><key>Windows</key><dict>"
           "<key>Panel</key><dict><key>Title</key><string>Settings</string><key>CloseBox</key><true/>"
           "<key>Controls</key><array>" +
           Control("StaticText", "TEXT", "<key>Text</key><string>Hello \"you\"</string>") +
           Control("CheckBox", "KNOB", "<key>Title</key><string>Knob</string><key>Command</key><string>togl</string>") +
           Control("PushButton", "CLOS",
                   "<key>ID</key><integer>1</integer><key>Title</key><string>Cancel</string>"
                   "<key>Command</key><string>not!</string>") +
           Control("ImageView", "LOGO", "<key>Alpha</key><real>0.7</real><key>Command</key><string>site</string>") +
           "</array></dict>"
           "<key>Plain</key><dict><key>Modality</key><string>AppModal</string></dict>"
           "</dict><key>MenuBars</key><dict><key>MenuBar</key><array><dict><key>Title</key><string>File</string>"
           "<key>Items</key><array><dict><key>Title</key><string>Quit</string><key>Command</key>"
           "<string>quit</string></dict></array></dict></array></dict></dict>";
}

// A bundle folder with the nib <name>.nib (its description's dictionary in
// body) in Contents/Resources/<subfolder>.
inline fs::path MakeNibBundle(const fs::path& bundle, const std::string& name, const std::string& body,
                              const std::string& subfolder = "")
{
    fs::create_directories(bundle / "Contents" / "MacOS");
    cftest::WriteFile(bundle / "Contents" / "Resources" / subfolder / (name + ".nib") / "objects.plist",
                      cftest::PropertyListXml(body));
    return bundle;
}

// A new bundle object (the caller releases it).
inline CFBundleRef CreateBundle(const fs::path& bundle)
{
    return CFBundleCreate(nullptr, cftest::FileURL(bundle.string(), true));
}

// A window from the nib of the bundle, or null.
inline WindowRef WindowFromNib(CFBundleRef bundle, const char* nib, const char* window)
{
    IBNibRef reference = nullptr;
    if (CreateNibReferenceWithCFBundle(bundle, cftest::String(nib), &reference) != noErr)
        return nullptr;
    WindowRef made = nullptr;
    CreateWindowFromNib(reference, cftest::String(window), &made);
    DisposeNibReference(reference);
    return made;
}

inline UInt32 Code(const char (&text)[5])
{
    UInt32 code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<unsigned char>(text[i]);
    return code;
}

inline ControlRef ControlOf(WindowRef window, const char (&signature)[5], SInt32 id)
{
    const ControlID controlID{Code(signature), id};
    ControlRef control = nullptr;
    GetControlByID(window, &controlID, &control);
    return control;
}

inline std::string Text(CFStringRef string)
{
    std::string text = cftest::Text(string);
    if (string != nullptr)
        CFRelease(string);
    return text;
}

inline std::string Title(WindowRef window)
{
    CFStringRef title = nullptr;
    CopyWindowTitleAsCFString(window, &title);
    return Text(title);
}

inline std::string Title(ControlRef control)
{
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(control, &title);
    return Text(title);
}

inline std::string StaticText(ControlRef control)
{
    CFStringRef text = nullptr;
    GetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(text), &text, nullptr);
    return Text(text);
}

inline std::string WindowsDescription()
{
    return Text(QuellixCarbonCopyWindowsDescription());
}

inline size_t WindowCount()
{
    size_t count = 0;
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window))
        ++count;
    return count;
}

// Runs the application event loop over a script (the lines of text) written
// to the folder, with $QUELLIX_CARBON_EVENT_SCRIPT naming it for the run.
inline void RunScript(const fs::path& folder, const std::string& text)
{
    static int s_Scripts = 0;
    const fs::path script = folder / ("script" + std::to_string(++s_Scripts) + ".txt");
    cftest::WriteFile(script, text);
    cftest::CEnvironment environment;
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, script.c_str());
    RunApplicationEventLoop();
}

// What a recording handler saw: one line per event, "<name> <kind>" plus the
// command of a command event.
struct CSeen {
    std::vector<std::string> lines;
};

struct CRecorder {
    CSeen* seen;
    std::string name;
    OSStatus answer = eventNotHandledErr;
};

inline OSStatus Record(EventHandlerCallRef, EventRef event, void* userData)
{
    CRecorder* recorder = static_cast<CRecorder*>(userData);
    std::string line = recorder->name + " " + std::to_string(GetEventKind(event));
    HICommand command;
    if (GetEventClass(event) == kEventClassCommand &&
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr)
        for (int shift = 24; shift >= 0; shift -= 8)
            line += (shift == 24 ? " " : "") + std::string(1, static_cast<char>((command.commandID >> shift) & 0xFF));
    recorder->seen->lines.push_back(line);
    return recorder->answer;
}

inline EventHandlerRef Install(EventTargetRef target, CRecorder* recorder, std::vector<EventTypeSpec> types)
{
    EventHandlerRef handler = nullptr;
    InstallEventHandler(target, Record, types.size(), types.data(), recorder, &handler);
    return handler;
}

// A fixture with a scratch bundle holding the test panel's nib; every window
// left open is disposed of, and every object made must have been released.
class CCarbonTest : public cftest::CLiveObjectsTest {
protected:
    void SetUp() override
    {
        cftest::CLiveObjectsTest::SetUp();
        m_Bundle.Reset(CreateBundle(MakeNibBundle(m_Folder.Path() / "Test.bundle", "Panel", PanelNib())));
    }
    void TearDown() override
    {
        while (GetWindowList() != nullptr)
            DisposeWindow(GetWindowList());
        m_Bundle.Reset();
        cftest::CLiveObjectsTest::TearDown();
    }
    // The window "Panel", shown.
    WindowRef Panel()
    {
        WindowRef window = WindowFromNib(m_Bundle, "Panel", "Panel");
        ShowWindow(window);
        return window;
    }

    CTempFolder m_Folder;
    cftest::CRef<CFBundleRef> m_Bundle;
};

}  // namespace carbontest
