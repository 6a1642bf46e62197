// The windows and the menu bar as text, for tests and the event script.
#include <cmath>

#include "CarbonObjects.h"

namespace {

// A null string, or one whose UTF-8 bytes CFStringGetCStringPtr cannot give, prints as "".
std::string Quoted(CFStringRef string)
{
    const char* text = string != nullptr ? CFStringGetCStringPtr(string, kCFStringEncodingUTF8) : nullptr;
    return carbon::QuotedText(text != nullptr ? text : "");
}

// Any kind other than the three named ones prints as image-view.
const char* KindName(OSType kind)
{
    switch (kind) {
    case kControlKindStaticText:
        return "static-text";
    case kControlKindPushButton:
        return "push-button";
    case kControlKindCheckBox:
        return "check-box";
    default:
        return "image-view";
    }
}

const char* ModalityName(WindowModality modality)
{
    // The table is indexed by the modality value itself, so its order must follow the
    // kWindowModality constants from None through WindowModal. A value above WindowModal prints as
    // "?".
    static const char* const kNames[] = {"none", "system", "app", "window"};
    return modality <= kWindowModalityWindowModal ? kNames[modality] : "?";
}

std::string ControlLine(const OpaqueControlRef& control)
{
    std::string line = std::string("  ") + KindName(control.m_Kind) + " " + carbon::CodeText(control.m_ID.signature) +
                       " " + std::to_string(control.m_ID.id);
    // Static text shows its text, an image view shows no title, and push buttons and check boxes
    // show their title.
    if (control.m_Kind == kControlKindStaticText)
        line += " text " + Quoted(control.m_Text);
    else if (control.m_Kind != kControlKindHIImageView)
        line += " title " + Quoted(control.m_Title);
    if (control.m_Kind == kControlKindCheckBox)
        line += " value " + std::to_string(control.m_lValue);
    if (control.m_Kind == kControlKindHIImageView) {
        line += control.m_Image != nullptr ? " image " + std::to_string(CGImageGetWidth(control.m_Image)) + "x" +
                                                 std::to_string(CGImageGetHeight(control.m_Image))
                                           : std::string(" no-image");
        line += " tracking-areas " + std::to_string(control.m_TrackingAreas.size());
    }
    // Alpha prints as a rounded percentage: 0.5 gives 50% and 0.333 gives 33%.
    line += " alpha " + std::to_string(std::lround(control.m_fAlpha * 100)) + "%";
    if (control.m_dwCommand != 0)
        line += " command " + carbon::CodeText(control.m_dwCommand);
    return line + "\n";
}

}  // namespace

std::string carbon::QuotedText(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    // Quote and backslash get a backslash in front of them, and control bytes (below 0x20, and
    // 0x7F) become \xhh, so a tab prints as \x09. Bytes from 0x80 up pass through unchanged, so
    // UTF-8 text stays readable.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string carbon::WindowsDescription()
{
    std::string text;
    const CState& state = State();
    // The windows are printed in list order, front first, whether visible or hidden.
    for (WindowRef window : state.windows) {
        text += "window " + QuotedText(window->m_Name) + " title " + Quoted(window->m_Title) +
                (window->m_bVisible ? " visible" : " hidden") + " modality " + ModalityName(window->m_Modality);
        if (window->m_Modality == kWindowModalityWindowModal)
            text += " parent " + (window->m_Parent != nullptr ? QuotedText(window->m_Parent->m_Name) : "none");
        text += window->m_bCloseBox ? " close-box\n" : "\n";
        for (const auto& control : window->m_Controls)
            text += ControlLine(*control);
    }
    if (state.hasMenuBar) {
        text += "menu-bar " + QuotedText(state.menuBar.name) + "\n";
        for (const CNibMenu& menu : state.menuBar.menus) {
            text += "  menu " + QuotedText(menu.title) + "\n";
            for (const CNibMenuItem& item : menu.items)
                text += "    item " + QuotedText(item.title) +
                        (item.command != 0 ? " command " + CodeText(item.command) : std::string()) + "\n";
        }
    }
    return text;
}

CFStringRef QuellixCarbonCopyWindowsDescription(void)
{
    // The temporary string lives until the end of this full expression, so c_str() stays valid
    // during the call.
    return CFStringCreateWithCString(nullptr, carbon::WindowsDescription().c_str(), kCFStringEncodingUTF8);
}
