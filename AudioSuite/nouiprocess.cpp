/*
 * Joins the library's effect process to the effect shell and the editor bridge. A host control
 * change goes to the shell first and then to the library; the library's control-view updates go to
 * the bridge. The bridge is made on first need by GetViewRect or BuildNoUIView, and SetViewPort
 * opens or closes it as the host gives or takes away a port. Several INoUIProcess operations pass
 * straight to the CEffectProcess ones of the same name.
 */
#include "nouiprocess.h"

#include <cstdio>

#include "controlconversion.h"
#include "editorbridge.h"
#include "effectgroup.h"
#include "effectshell.h"
#include "filterwrap.h"
#include "fourcc.h"
#include "icustomui.h"
#include "noresourceview.h"
#include "nouiview.h"
#include "plugincontrol.h"

namespace {

constexpr int32_t kBypassControl = 1;
constexpr uint32_t kParameterID = 0x30646A70u;  // '0djp'; parameter i advances the first character by i
constexpr uint32_t kParameterIDStep = 0x01000000u;
constexpr double kParameterStep = 0.01;        // 101 steps from 0 to 1
constexpr double kParameterDefault = 0.5;      // without a shell
constexpr uint32_t kAnnouncedBlock = 512;
constexpr const char* kViewDescription = "!NoUIView[('NoID')]";
constexpr int32_t kViewFlags = 1;

}  // namespace

CNoUIProcess::CNoUIProcess()
    : m_pPort(nullptr),
      m_pCustomUI(nullptr),
      m_Rect{0, 0, 0, 0},
      m_pView(nullptr),
      m_lReserved(0),
      m_pShell(nullptr),
      m_pEffect(nullptr)
{
}

CNoUIProcess::~CNoUIProcess()
{
    delete m_pCustomUI;
    delete m_pShell;
}

// A parameter control reaches the shell (so the effect and the editor hear
// of it) before the library stores and reports it.
int32_t CNoUIProcess::SetControlValue(int32_t controlIndex, int32_t controlValue)
{
    // Example: control 5 becomes shell parameter 3 (5 − kFirstParameterControl); the bypass,
    // control 1, reaches only the library.
    if (controlIndex >= kFirstParameterControl && m_pShell != nullptr)
        m_pShell->setParameterAutomated(controlIndex - kFirstParameterControl, ControlValueToParameter(controlValue));
    return CEffectProcess::SetControlValue(controlIndex, controlValue);
}

int32_t CNoUIProcess::GetControlValue(int32_t controlIndex, int32_t* controlValue)
{
    return CEffectProcess::GetControlValue(controlIndex, controlValue);
}

int32_t CNoUIProcess::GetControlDefaultValue(int32_t controlIndex, int32_t* controlValue)
{
    // The bypass keeps the library's default, as does every control when there is no shell.
    if (controlIndex < kFirstParameterControl || m_pShell == nullptr)
        return CEffectProcess::GetControlDefaultValue(controlIndex, controlValue);
    // The index is checked against the library's controls before the shell is asked, so an index
    // past the parameter count never reaches getParameter.
    if (GetControl(controlIndex) == nullptr)
        return kDigiErrBadIndex;
    if (controlValue == nullptr)
        return kDigiErrBadArgument;
    const int32_t value = ParameterToControlValue(m_pShell->getParameter(controlIndex - kFirstParameterControl));
    // The base SetControlValue, not this class's, so the stored value is not sent back to the
    // shell.
    CEffectProcess::SetControlValue(controlIndex, value);
    *controlValue = value;
    return kDigiNoErr;
}

void CNoUIProcess::SetCustomUI(ICustomUI* customUI)
{
    m_pCustomUI = customUI;
}

int32_t CNoUIProcess::TouchControl(int32_t controlIndex)
{
    return CEffectProcess::TouchControl(controlIndex);
}

int32_t CNoUIProcess::ReleaseControl(int32_t controlIndex)
{
    return CEffectProcess::ReleaseControl(controlIndex);
}

void CNoUIProcess::RunIdle()
{
    DoIdle();
    // Without a stored group only the library's idle runs.
    if (gThisGroup != nullptr)
        gThisGroup->PollSystemEvents();
}

int32_t CNoUIProcess::GetReservedValue()
{
    return m_lReserved;
}

int16_t CNoUIProcess::UseResourceFile()
{
    return CEffectProcess::UseResourceFile();
}

void CNoUIProcess::RestoreResourceFile(int16_t previous)
{
    CEffectProcess::RestoreResourceFile(previous);
}

int32_t CNoUIProcess::SetLibraryControlValue(int32_t controlIndex, int32_t controlValue)
{
    return CEffectProcess::SetControlValue(controlIndex, controlValue);
}

void CNoUIProcess::SetViewPort(GrafPtr port)
{
    m_pPort = port;
    CEffectProcess::SetViewPort(port);
    // A port opens the bridge on the port's window and shows the view; null closes the bridge and
    // hides the view. Without a bridge a port leaves the view's visibility alone, while null still
    // hides it.
    if (port != nullptr) {
        if (m_pCustomUI != nullptr) {
            m_pCustomUI->Open(GetWindowFromPort(port));
            if (m_pView != nullptr)
                m_pView->SetVisible(true);
        }
    } else {
        if (m_pCustomUI != nullptr)
            m_pCustomUI->Close();
        if (m_pView != nullptr)
            m_pView->SetVisible(false);
    }
}

bool CNoUIProcess::MakeCustomUI()
{
    // Made once and then reused; when CreateCustomUI gives null, every later call tries again.
    if (m_pCustomUI == nullptr)
        m_pCustomUI = CreateCustomUI(this, m_pShell);
    return m_pCustomUI != nullptr;
}

void CNoUIProcess::GetViewRect(Rect* viewRect)
{
    // Without a bridge the stored rectangle is given, all zeros until a bridge has reported one.
    if (MakeCustomUI())
        m_pCustomUI->GetRect(&m_Rect.left, &m_Rect.top, &m_Rect.right, &m_Rect.bottom);
    *viewRect = m_Rect;
}

void CNoUIProcess::Idle()
{
    CEffectProcess::Idle();
    if (m_pCustomUI != nullptr)
        m_pCustomUI->Idle();
}

int32_t CNoUIProcess::GetViewStyle()
{
    return 0;
}

int32_t CNoUIProcess::UpdateControlView(int32_t controlIndex, int32_t controlValue)
{
    // No bridge means no editor to refresh; the change reports 0.
    return m_pCustomUI != nullptr ? m_pCustomUI->SetControlValue(controlIndex, controlValue) : 0;
}

CCustomView* CNoUIProcess::CreatePlugInView()
{
    // Both view requests build the same view.
    return BuildNoUIView();
}

CCustomView* CNoUIProcess::CreateCustomPlugInView()
{
    return BuildNoUIView();
}

int32_t CNoUIProcess::HighlightControl(int32_t, bool, int16_t)
{
    return 0;
}

int32_t CNoUIProcess::ControlAtPoint(Point where, int32_t* controlIndex)
{
    *controlIndex = 0;
    if (m_pCustomUI != nullptr)
        m_pCustomUI->ControlAtPoint(where.h, where.v, controlIndex);
    return 0;
}

void CNoUIProcess::BuildHostControls()
{
    // Added before any parameter control so it is control 1, the index then named as the bypass.
    AddControl(new CPluginControl_OnOff(FourCharCode("bypa"), "Master Bypass\nBypass", false, true));
    DefineMasterBypassControlIndex(kBypassControl);

    const int32_t parameters = m_pEffect != nullptr ? m_pEffect->GetParameterCount() : 0;
    for (int32_t i = 0; i < parameters; ++i) {
        char name[32] = {};
        // Example: parameter 0 is control 2 and is named "TW0002"; %04d pads to four digits.
        std::snprintf(name, sizeof name, "TW%04d", i + kFirstParameterControl);
        // Each default is the shell's parameter value at the time the controls are built.
        const double defaultValue = m_pShell != nullptr ? static_cast<double>(m_pShell->getParameter(i))
                                                        : kParameterDefault;
        // Example: parameter 1 gets kParameterID + 0x01000000, one step up in the top byte.
        const int32_t id = static_cast<int32_t>(kParameterID + static_cast<uint32_t>(i) * kParameterIDStep);
        AddControl(new CPluginControl_LinearGain(id, name, 0.0, 1.0, kParameterStep, defaultValue, true));
    }

    if (m_pEffect != nullptr) {
        // Channels and rate are read from the library when the controls are built; the block size
        // is always kAnnouncedBlock.
        m_pEffect->SetChannels(static_cast<uint32_t>(GetNumChannels()));
        m_pEffect->SetSampleRate(static_cast<uint32_t>(GetSampleRate()));
        m_pEffect->SetBlockSize(kAnnouncedBlock);
    }
}

CCustomView* CNoUIProcess::BuildNoUIView()
{
    CNoResourceView* view = nullptr;
    try {
        // An existing bridge keeps the rectangle already in m_Rect; only a newly made one reports
        // its size here.
        if (m_pCustomUI == nullptr) {
            if (!MakeCustomUI())
                return nullptr;  // no editor in this build
            m_pCustomUI->GetRect(&m_Rect.left, &m_Rect.top, &m_Rect.right, &m_Rect.bottom);
        }
        view = new CNoResourceView;
        // The view's size comes from the rectangle's right and bottom edges.
        view->SetSize(m_Rect.right, m_Rect.bottom);
        // The group registered NewNoUIView under this name, so the view made
        // is a CNoUIView.
        m_pView = static_cast<CNoUIView*>(view->AddViewFromDescription(kViewDescription, m_Rect, kViewFlags));
        // A description that makes no view still returns the plug-in view, with no editor view
        // inside.
        if (m_pView != nullptr)
            m_pView->SetCustomUI(m_pCustomUI);
        return view;
    } catch (...) {
        // Any exception undoes the whole build, the bridge included, so the next call makes a new
        // bridge; m_pView is cleared because its view goes with the outer one.
        delete m_pCustomUI;
        m_pCustomUI = nullptr;
        delete view;  // and the view inside it
        m_pView = nullptr;
        return nullptr;
    }
}
