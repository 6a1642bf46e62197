/*
 * Builds the base of every opened process: set-up after the factory, numbered host controls with
 * per-control touch counters, the lazily made view, the resource-file switch, and the settings
 * chunk read and written through controlchunk's helpers. m_Controls and m_Touches run in parallel,
 * both indexed by control index minus one. Changes from the host, the chunk reader and the program
 * all meet in SetControlValue. SetControlValue reports to the host through the stored reporter and
 * then refreshes the view.
 */
#include "effectprocess.h"

#include <cstring>
#include <memory>

#include "controlchunk.h"
#include "customview.h"
#include "daeerror.h"
#include "plugincontrol.h"

namespace {

// Resource files by reference number: 0 is the host's own, 1 the plug-in
// bundle's. Only the user-interface thread switches them.
constexpr int16_t kHostResourceFile = 0;
constexpr int16_t kPlugInResourceFile = 1;
// One value shared by all processes; each UseResourceFile is undone by RestoreResourceFile with
// what it returned.
int16_t s_CurrentResourceFile = kHostResourceFile;

}  // namespace

// Sets each control whose key an entry names; unknown keys and values that
// are not numbers are passed over.
class CEffectProcess::CChunkReader : public IChunkEntrySink {
public:
    // Lives only for one SetChunk call and holds a reference to its process.
    explicit CChunkReader(CEffectProcess& process) : m_Process(process) {}

    void ChunkEntry(const char* key, size_t keyLength, double value) override
    {
        // value != value holds only for NaN, so NaN entries are skipped along with keys not four
        // bytes long.
        if (keyLength != 4 || value != value)
            return;
        // The first control whose four-byte key matches takes the value; later matches are not
        // reached.
        for (int32_t index = 1; index <= m_Process.GetNumControls(); ++index) {
            CPluginControl* control = m_Process.GetControl(index);
            char controlKey[4];
            ControlKey(control->GetID(), controlKey);
            // memcmp compares exactly four bytes, so neither key needs a terminator.
            if (std::memcmp(controlKey, key, sizeof controlKey) != 0)
                continue;
            // The number first, so a continuous control keeps it exactly;
            // then the road of every host change.
            control->SetNumber(value);
            m_Process.SetControlValue(index, control->GetValue());
            return;
        }
    }

private:
    CEffectProcess& m_Process;
};

// Bypass index 0 names no control, so IsBypassed is false until DefineMasterBypassControlIndex is
// called.
CEffectProcess::CEffectProcess()
    : m_pType(nullptr),
      m_lChannels(0),
      m_lSampleRate(0),
      m_lBypassIndex(0),
      m_pView(nullptr),
      m_pPort(nullptr),
      m_Reporter{nullptr, nullptr}
{
}

CEffectProcess::~CEffectProcess()
{
    // The view and every added control are owned here; the type pointer is not.
    delete m_pView;
    for (CPluginControl* control : m_Controls)
        delete control;
}

void CEffectProcess::SetUpProcess(const CEffectType* type, int32_t channels, int32_t sampleRate)
{
    // Type, channels and rate are stored before BuildHostControls, so the hook can read them.
    m_pType = type;
    m_lChannels = channels;
    SetSampleRate(sampleRate);
    BuildHostControls();
}

void CEffectProcess::BuildHostControls() {}

int32_t CEffectProcess::AddControl(CPluginControl* control)
{
    std::unique_ptr<CPluginControl> owned(control);
    if (control == nullptr)
        throw CDAEError(kDigiErrBadArgument);
    // The index returned is the new count, so the first control gets 1.
    m_Touches.push_back(0);
    m_Controls.push_back(owned.release());
    return GetNumControls();
}

CPluginControl* CEffectProcess::GetControl(int32_t index) const
{
    // Index 0 and anything above the count give null; that is how bypass index 0 means no bypass.
    return index >= 1 && index <= GetNumControls() ? m_Controls[static_cast<size_t>(index - 1)] : nullptr;
}

bool CEffectProcess::IsBypassed() const
{
    const CPluginControl* bypass = GetControl(m_lBypassIndex);
    // Any non-zero value counts as bypassed.
    return bypass != nullptr && bypass->GetValue() != 0;
}

int32_t CEffectProcess::SetControlValue(int32_t index, int32_t value)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return kDigiErrBadIndex;
    control->SetValue(value);
    // The value read back after SetValue is reported and drawn, not the argument.
    Report(kDigiReportValue, index, control->GetValue());
    UpdateControlView(index, control->GetValue());
    return kDigiNoErr;
}

int32_t CEffectProcess::GetControlValue(int32_t index, int32_t* value)
{
    const CPluginControl* control = GetControl(index);
    // When both are wrong, the bad index wins: kDigiErrBadIndex.
    if (control == nullptr || value == nullptr)
        return control == nullptr ? kDigiErrBadIndex : kDigiErrBadArgument;
    *value = control->GetValue();
    return kDigiNoErr;
}

int32_t CEffectProcess::GetControlDefaultValue(int32_t index, int32_t* value)
{
    const CPluginControl* control = GetControl(index);
    if (control == nullptr || value == nullptr)
        return control == nullptr ? kDigiErrBadIndex : kDigiErrBadArgument;
    *value = control->GetDefaultValue();
    return kDigiNoErr;
}

int32_t CEffectProcess::TouchControl(int32_t index)
{
    if (GetControl(index) == nullptr)
        return kDigiErrBadIndex;
    // The post-increment tests the old count, so only the step from 0 to 1 reports a touch; a
    // second touch raises it to 2 silently.
    if (m_Touches[static_cast<size_t>(index - 1)]++ == 0)
        Report(kDigiReportTouch, index, 0);
    return kDigiNoErr;
}

int32_t CEffectProcess::ReleaseControl(int32_t index)
{
    if (GetControl(index) == nullptr)
        return kDigiErrBadIndex;
    int32_t& touches = m_Touches[static_cast<size_t>(index - 1)];
    // The counter never drops below zero, and only the step from 1 to 0 reports a release.
    if (touches > 0 && --touches == 0)
        Report(kDigiReportRelease, index, 0);
    return kDigiNoErr;
}

void CEffectProcess::SetViewPort(GrafPtr port)
{
    m_pPort = port;
    // A view is made only when a port arrives and none exists; a null port hides the view but
    // keeps it. If CreatePlugInView returns null, the next attach asks again.
    if (port != nullptr && m_pView == nullptr)
        m_pView = CreatePlugInView();
    if (m_pView != nullptr)
        m_pView->SetVisible(port != nullptr);
}

void CEffectProcess::GetViewRect(Rect* viewRect)
{
    *viewRect = m_pView != nullptr ? m_pView->GetFrame() : Rect{0, 0, 0, 0};
}

void CEffectProcess::Idle() {}

int32_t CEffectProcess::UpdateControlView(int32_t, int32_t)
{
    return 0;
}

CCustomView* CEffectProcess::CreatePlugInView()
{
    return CreateCustomPlugInView();
}

CCustomView* CEffectProcess::CreateCustomPlugInView()
{
    return nullptr;
}

int32_t CEffectProcess::HighlightControl(int32_t, bool, int16_t)
{
    return 0;
}

int32_t CEffectProcess::ControlAtPoint(Point, int32_t* index)
{
    *index = 0;
    return 0;
}

void CEffectProcess::DrawView(Rect* area)
{
    if (m_pView != nullptr)
        m_pView->Draw(area);
}

void CEffectProcess::ClickView(Point where)
{
    if (m_pView != nullptr)
        m_pView->Click(where);
}

void CEffectProcess::DoIdle()
{
    Idle();
}

int16_t CEffectProcess::UseResourceFile()
{
    // Returning the previous file lets nested calls unwind: host 0, outer call returns 0, inner
    // returns 1, restores go 1 then 0.
    const int16_t previous = s_CurrentResourceFile;
    s_CurrentResourceFile = kPlugInResourceFile;
    return previous;
}

void CEffectProcess::RestoreResourceFile(int16_t previous)
{
    s_CurrentResourceFile = previous;
}

int32_t CEffectProcess::GetChunkSize(int32_t chunkID, int32_t* size)
{
    if (chunkID != kDigiControlsChunk)
        return kDigiErrUnknownChunk;
    if (size == nullptr)
        return kDigiErrBadArgument;
    *size = ControlChunkSize(m_Controls.data(), GetNumControls());
    return kDigiNoErr;
}

int32_t CEffectProcess::GetChunk(int32_t chunkID, void* buffer, int32_t size)
{
    int32_t needed = 0;
    // Reusing GetChunkSize keeps the id check and the size in one place.
    const int32_t status = GetChunkSize(chunkID, &needed);
    if (status != kDigiNoErr)
        return status;
    // A chunk needing 40 bytes and a 32-byte buffer gives kDigiErrBufferTooSmall with nothing
    // written.
    if (buffer == nullptr || size < needed)
        return kDigiErrBufferTooSmall;
    WriteControlChunk(m_Controls.data(), GetNumControls(), static_cast<uint8_t*>(buffer));
    return kDigiNoErr;
}

int32_t CEffectProcess::SetChunk(int32_t chunkID, const void* data, int32_t size)
{
    if (chunkID != kDigiControlsChunk)
        return kDigiErrUnknownChunk;
    // A negative size is refused before the cast to size_t would turn it huge.
    if (data == nullptr || size < 0)
        return kDigiErrBadArgument;
    CChunkReader reader(*this);
    return ReadControlChunk(static_cast<const uint8_t*>(data), static_cast<size_t>(size), reader);
}

void CEffectProcess::SetReporter(const DigiReporter* reporter)
{
    // The struct is copied, so the caller's copy need not outlive the call; null clears both
    // fields.
    m_Reporter = reporter != nullptr ? *reporter : DigiReporter{nullptr, nullptr};
}

void CEffectProcess::Report(int32_t what, int32_t index, int32_t value)
{
    // Without a report function, value, touch and release reports are dropped.
    if (m_Reporter.report != nullptr)
        m_Reporter.report(m_Reporter.user, what, index, value);
}
