/*
 * Builds, updates and tears down the effect's VSTGUI frame. The constructor fixes the parameter
 * count, the help number and the rectangle. open loads shared bitmaps, adds the title, the two
 * buttons and the preset menu, then one AddColumn per shown parameter, and releases the bitmaps.
 * Knob moves reach valueChanged and go through SetParameterAndHostControl to the shell, whose
 * notification calls ParameterChanged to refresh the knob and display. close deletes the frame and
 * nulls every control pointer; m_bEditorOpen guards all updates.
 */
#include "guieditor.h"

#include <algorithm>
#include <cstring>

#include "CoreFoundation.h"
#include "controlconversion.h"
#include "fullparamdisplay.h"
#include "helperlaunch.h"
#include "inouiprocess.h"
#include "iproductinfo.h"
#include "myoptionmenu.h"

namespace {

// Layout, in pixels.
constexpr CCoord kColumnWidth = 68;
// Even with fewer parameters the width stays 204, so the title has room (its right edge is width −
// 71 = 133) beside the buttons and menu.
constexpr uint32_t kMinColumns = 3;
constexpr CCoord kHeight = 130;
constexpr CCoord kFrameTop = 80;  // below the top of the window content
// The buttons and menu start 4 pixels above the frame's top edge.
constexpr CCoord kButtonTop = -4;
constexpr CCoord kKnobTop = 31;
// The knob strip holds 45 pictures stacked vertically, each strip height / 45 tall.
constexpr long kKnobPictures = 45;

constexpr size_t kTextSize = 256;  // far more than any name the shell gives

const CColor kPanelGrey = {166, 166, 166, 255};
const CColor kBlack = {0, 0, 0, 255};
const CColor kWhite = {255, 255, 255, 255};
const CColor kMidGrey = {127, 127, 127, 255};

// Bitmap resource ids.
enum : long {
    kKnobStrip = 114,
    kHelpBitmap = 117,
    kMenuBitmap = 118,
    kMenuClickedBitmap = 119,
    kDisplayBitmap = 120,
    kInfoBitmap = 129,
};

// Help numbers: an effect's position in the table plus 1; any other, 8.
const char* const EffectHelpNames[] = {"Tarnwell Audio Gleam",  "Tarnwell Auto Hush",    "Tarnwell Noise Dimmer",
                                       "Tarnwell Cleaner",      "Tarnwell Hum Stripper", "Tarnwell Noise Thinner",
                                       nullptr};
constexpr uint32_t kOtherHelpNumber = 8;
constexpr char kMakerPrefix[] = "Tarnwell ";

uint32_t HelpNumber(const char* effectName)
{
    for (uint32_t i = 0; EffectHelpNames[i] != nullptr; ++i)
        if (std::strcmp(effectName, EffectHelpNames[i]) == 0)
            return i + 2;
    return kOtherHelpNumber;
}

CBitmap* LoadBitmap(long resourceID)
{
    CBitmap* bitmap = new CBitmap(resourceID);
    // The bitmap is drawn using its alpha channel.
    bitmap->setNoAlpha(false);
    return bitmap;
}

// A rectangle of the size at (left, top).
CRect Placed(CCoord left, CCoord top, CCoord width, CCoord height)
{
    return CRect(left, top, left + width, top + height);
}

CTextLabel* NameLine(CCoord x, CCoord top, const char* text)
{
    // Each line is 12 high, so the lines at 100 and 112 stack without overlap.
    CTextLabel* line = new CTextLabel(CRect(x, top, x + kColumnWidth, top + 12), text, nullptr, 0);
    line->setFont(kNormalFontSmaller);
    line->setFontColor(kBlack);
    line->setBackColor(kPanelGrey);
    line->setFrameColor(kPanelGrey);
    line->setHoriAlign(kCenterText);
    return line;
}

CKickButton* Button(long tag, CBitmap* bitmap, CCoord left, CControlListener* listener)
{
    // The button bitmap holds both states stacked, so the button is half its height and half is
    // the offset to the pressed picture.
    const CCoord half = bitmap->getHeight() / 2;
    return new CKickButton(Placed(left, kButtonTop, bitmap->getWidth(), half), listener, tag, half, bitmap,
                           CPoint(0, 0));
}

}  // namespace

CGUIEditor::CGUIEditor(AudioEffectX* shell, INoUIProcess* owner)
    : AEffGUIEditor(shell),
      m_pTitle(nullptr),
      m_pPresetMenu(nullptr),
      m_pHelpButton(nullptr),
      m_pInfoButton(nullptr),
      m_dwParamCount(0),
      m_dwHelpNumber(kOtherHelpNumber),
      m_bEditorOpen(false),
      m_pOwner(owner)
{
    setPanelColor(kPanelGrey);
    char name[kTextSize] = {};
    shell->getEffectName(name);
    m_dwHelpNumber = HelpNumber(name);
    // A negative count becomes 0, leaving no columns.
    m_dwParamCount = static_cast<uint32_t>(std::max(0, shell->getAeffect()->numParams));
    // The arrays are not initialised otherwise; nulls here keep the closed state consistent.
    ClearControls();
    // The top is 0 until open moves it to 80. Example: 5 parameters give 5 × 68 = 340 wide.
    rect = ERect{0, 0, static_cast<int16_t>(kHeight), static_cast<int16_t>(Width())};
}

CGUIEditor::~CGUIEditor()
{
    // A frame is present only while open, so close runs only then.
    if (frame != nullptr)
        close();
}

uint32_t CGUIEditor::Columns() const
{
    return std::min(m_dwParamCount, kMaxColumns);
}

bool CGUIEditor::IsColumn(long index) const
{
    return index >= 0 && index < static_cast<long>(Columns());
}

CCoord CGUIEditor::Width() const
{
    // Example: 1 parameter gives 3 × 68 = 204; 12 parameters give 10 × 68 = 680.
    return kColumnWidth * std::max(Columns(), kMinColumns);
}

AudioEffectX* CGUIEditor::Shell() const
{
    // effect is the base's pointer to the shell passed to the constructor.
    return static_cast<AudioEffectX*>(effect);
}

void CGUIEditor::ClearControls()
{
    m_pTitle = nullptr;
    m_pPresetMenu = nullptr;
    m_pHelpButton = m_pInfoButton = nullptr;
    std::fill(std::begin(m_pNameLine1), std::end(m_pNameLine1), nullptr);
    std::fill(std::begin(m_pNameLine2), std::end(m_pNameLine2), nullptr);
    std::fill(std::begin(m_pKnobs), std::end(m_pKnobs), nullptr);
    std::fill(std::begin(m_pDisplays), std::end(m_pDisplays), nullptr);
}

bool CGUIEditor::open(void* window)
{
    // A second open without a close would build a second frame over the first, so it returns at
    // once.
    if (m_bEditorOpen)
        return true;
    AEffGUIEditor::open(window);
    // These bitmaps are shared by every column and released once all views are added.
    CBitmap* knob = LoadBitmap(kKnobStrip);
    CBitmap* help = LoadBitmap(kHelpBitmap);
    CBitmap* info = LoadBitmap(kInfoBitmap);
    CBitmap* display = LoadBitmap(kDisplayBitmap);

    // Set, not moved: the same place at every opening.
    const CCoord width = Width();
    // The rectangle is set again on every open, which undoes any SetRect from the bridge.
    rect = ERect{static_cast<int16_t>(kFrameTop), 0, static_cast<int16_t>(kFrameTop + kHeight),
                 static_cast<int16_t>(width)};
    frame = new CFrame(CRect(rect.left, rect.top, rect.right, rect.bottom), window, this);
    frame->setBackgroundColor(kPanelGrey);

    char name[kTextSize] = {};
    Shell()->getEffectName(name);
    const size_t prefix = std::strlen(kMakerPrefix);
    // A name starting with kMakerPrefix is shown without it; any other name is shown whole.
    const char* title = std::strncmp(name, kMakerPrefix, prefix) == 0 ? name + prefix : name;
    m_pTitle = new CTextLabel(CRect(6, 2, width - 71, 28), title, nullptr, 0);
    m_pTitle->setTxtFace(kBoldFace);
    m_pTitle->setFont(kNormalFontBig);
    m_pTitle->setFontColor(kBlack);
    m_pTitle->setBackColor(kPanelGrey);
    m_pTitle->setFrameColor(kPanelGrey);
    m_pTitle->setHoriAlign(kLeftText);
    frame->addView(m_pTitle);

    m_pHelpButton = Button(kHelpTag, help, width - 56, this);
    frame->addView(m_pHelpButton);
    m_pInfoButton = Button(kInfoTag, info, width - 81, this);
    frame->addView(m_pInfoButton);

    CBitmap* menu = LoadBitmap(kMenuBitmap);
    CBitmap* menuClicked = LoadBitmap(kMenuClickedBitmap);
    m_pPresetMenu = new CMyOptionMenu(Placed(width - 31, kButtonTop, menu->getWidth(), menu->getHeight()), this,
                                      kPresetTag, menu, menuClicked, 0);
    // At most 10 entries, stopping at the first index the shell names no preset for.
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxPresetEntries); ++i) {
        char preset[kTextSize] = {};
        if (!Shell()->getProgramNameIndexed(0, i, preset))
            break;
        m_pPresetMenu->addEntry(preset);
    }
    frame->addView(m_pPresetMenu);
    // The menu was given both bitmaps, so the loading references are released here.
    menu->forget();
    menuClicked->forget();

    for (uint32_t i = 0; i < Columns(); ++i)
        AddColumn(i, knob, display);

    knob->forget();
    help->forget();
    info->forget();
    display->forget();

    // Vertical dragging gives linear mode, otherwise circular.
    AEffGUIEditor::setKnobMode(GetLibProductInfo()->KnobsDragVertical() ? kLinearMode : kCircularMode);
    // The flag is set last, so notifications arriving while the views are built do nothing.
    m_bEditorOpen = true;
    return true;
}

void CGUIEditor::AddColumn(uint32_t index, CBitmap* knobStrip, CBitmap* displayBack)
{
    const int32_t parameter = static_cast<int32_t>(index);
    // Column x is 68 × index; column 3 starts at 204.
    const CCoord x = kColumnWidth * static_cast<CCoord>(index);
    const float value = Shell()->getParameter(parameter);

    // Example: a 1800-pixel strip gives 40-pixel pictures.
    const CCoord pictureHeight = knobStrip->getHeight() / kKnobPictures;
    // The knob is centred in its column: x + 34 minus half the strip width.
    CAnimKnob* knob = new CAnimKnob(Placed(x + kColumnWidth / 2 - knobStrip->getWidth() / 2, kKnobTop,
                                           knobStrip->getWidth(), pictureHeight),
                                    this, parameter, kKnobPictures, pictureHeight, knobStrip, CPoint(0, 0));
    knob->setValue(value);
    frame->addView(m_pKnobs[index] = knob);

    // A 48 × 15 box from x + 10 to x + 58, 83 to 98 down.
    CFullParamDisplay* display = new CFullParamDisplay(CRect(x + 10, 83, x + 58, 98), displayBack, kShadowText,
                                                       Shell(), parameter);
    display->setFont(kNormalFontSmall);
    display->setFontColor(kBlack);
    display->setBackColor(kWhite);
    display->setFrameColor(kMidGrey);
    display->setValue(value);
    frame->addView(m_pDisplays[index] = display);

    // The name splits at its last space after the first character: the part
    // before on the first line, the rest (maybe empty) on the second.
    char name[kTextSize] = {};
    Shell()->getParameterName(parameter, name);
    char* split = nullptr;
    // c[-1] is tested only while c > name + 1, so a space at index 0 never splits. Example: "Noise
    // Floor Level" gives "Noise Floor" and "Level"; "Strength" stays one line.
    for (char* c = name + std::strlen(name); c > name + 1 && split == nullptr; --c)
        if (c[-1] == ' ')
            split = c - 1;
    if (split != nullptr)
        *split = '\0';
    frame->addView(m_pNameLine1[index] = NameLine(x, 100, name));
    if (split != nullptr)
        frame->addView(m_pNameLine2[index] = NameLine(x, 112, split + 1));
}

void CGUIEditor::close()
{
    // The flag is cleared before the frame goes, so notifications during teardown skip the
    // controls.
    m_bEditorOpen = false;
    // The views added to the frame are deleted with it.
    delete frame;
    frame = nullptr;
    ClearControls();
    AEffGUIEditor::close();
}

void CGUIEditor::ParameterChanged(int32_t index, float)
{
    // A closed editor, or an index with no column, changes nothing.
    if (!m_bEditorOpen || !IsColumn(index))
        return;
    const float value = Shell()->getParameter(index);
    if (m_pKnobs[index] != nullptr)
        m_pKnobs[index]->setValue(value);
    if (m_pDisplays[index] != nullptr)
        m_pDisplays[index]->setValue(value);
}

void CGUIEditor::ProgramChanged() {}

void CGUIEditor::SetParameterAndHostControl(int32_t parameter, float value)
{
    // The shell's setParameter notifies this editor, which refreshes the knob and display through
    // ParameterChanged.
    Shell()->setParameterAutomated(parameter, value);
    if (m_pOwner != nullptr)
        m_pOwner->SetLibraryControlValue(parameter + kFirstParameterControl, ParameterToControlValue(value));
}

void CGUIEditor::valueChanged(CDrawContext*, CControl* control)
{
    const long tag = control->getTag();
    // Knob tags are below 10, so tags 100 to 102 fall through to the switch.
    if (IsColumn(tag)) {
        SetParameterAndHostControl(static_cast<int32_t>(tag), control->getValue());
        return;
    }
    switch (tag) {
    case kPresetTag:
        Shell()->setProgram(static_cast<int32_t>(m_pPresetMenu->getCurrent()));
        // Every parameter, so that the host's controls follow the preset.
        for (int32_t p = 0; p < static_cast<int32_t>(m_dwParamCount); ++p) {
            // After the preset is selected, each parameter's new value is read and written back.
            // This includes parameters beyond the tenth, which have host controls but no knob.
            SetParameterAndHostControl(p, Shell()->getParameter(p));
            ParameterChanged(p, 0.f);
        }
        break;
    case kHelpTag:
        // A kick button reports 0 as it comes back up, so a click acts once, on release.
        if (control->getValue() == 0.f)
            RequestHelp(this);
        break;
    case kInfoTag:
        if (control->getValue() == 0.f) {
            const void* options[] = {CFSTR("--info"), CFSTR("--showknoboption")};
            // The array holds its own references to the two strings and is released after the
            // launch.
            CFArrayRef arguments = CFArrayCreate(nullptr, options, 2, &kCFTypeArrayCallBacks);
            LaunchDialogHelper(this, arguments);
            CFRelease(arguments);
        }
        break;
    default:
        break;
    }
}

void CGUIEditor::beginEdit(long index)
{
    // The base bracket applies to every control; only knobs, and only with an owner, touch a host
    // control.
    AEffGUIEditor::beginEdit(index);
    if (IsColumn(index) && m_pOwner != nullptr)
        m_pOwner->TouchControl(static_cast<int32_t>(index) + kFirstParameterControl);
}

void CGUIEditor::endEdit(long index)
{
    AEffGUIEditor::endEdit(index);
    if (IsColumn(index) && m_pOwner != nullptr)
        m_pOwner->ReleaseControl(static_cast<int32_t>(index) + kFirstParameterControl);
}
