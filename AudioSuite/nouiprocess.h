// CNoUIProcess: the program's AudioSuite process. It builds the host
// controls (control 1 the master bypass 'bypa', control i + 2 effect
// parameter i, ids '0djp', '1djp' … named "TW0002" …), passes control changes
// on to the effect shell and the editor bridge, and gives the library its
// plug-in view. CNoUIProcessAS adds the shell, the effect and rendering.
//
// Ownership: the process owns the shell (which owns the effect) and the
// editor bridge (which owns the editor); the library owns the controls and
// the views. Destruction deletes the bridge first, then the shell.
//
// Without a shell, control changes and defaults are the library's own and
// parameter defaults are 0.5; without an editor bridge, view, idle and
// control-view calls do only the library's part. Called on the host's
// user-interface thread; the process locks nothing.
#pragma once

#include <cstdint>

#include "effectprocess.h"
#include "inouiprocess.h"

class CCustomView;
class CEffect;
class CFilterWrap;
class CNoUIView;
class ICustomUI;

class CNoUIProcess : public INoUIProcess, public virtual CEffectProcess {
public:
    CNoUIProcess();
    ~CNoUIProcess() override;

    // INoUIProcess
    int32_t SetControlValue(int32_t controlIndex, int32_t controlValue) override;
    int32_t GetControlValue(int32_t controlIndex, int32_t* controlValue) override;
    // A parameter control's default is the effect's current value, and
    // asking for it brings the library's control to that value.
    int32_t GetControlDefaultValue(int32_t controlIndex, int32_t* controlValue) override;
    void SetCustomUI(ICustomUI* customUI) override;
    int32_t TouchControl(int32_t controlIndex) override;
    int32_t ReleaseControl(int32_t controlIndex) override;
    void RunIdle() override;
    int32_t GetReservedValue() override;
    int16_t UseResourceFile() override;
    void RestoreResourceFile(int16_t previous) override;
    int32_t SetLibraryControlValue(int32_t controlIndex, int32_t controlValue) override;

    // The library's operations.
    void SetViewPort(GrafPtr port) override;
    void GetViewRect(Rect* viewRect) override;
    void Idle() override;
    int32_t GetViewStyle() override;
    int32_t UpdateControlView(int32_t controlIndex, int32_t controlValue) override;
    CCustomView* CreatePlugInView() override;
    CCustomView* CreateCustomPlugInView() override;
    int32_t HighlightControl(int32_t controlIndex, bool highlight, int16_t colour) override;
    int32_t ControlAtPoint(Point where, int32_t* controlIndex) override;
    void BuildHostControls() override;

    // The plug-in view: a CNoResourceView holding the view registered as
    // "NoUIView", joined to the editor bridge. Null, with no bridge left
    // behind, when the editor or the view cannot be made.
    CCustomView* BuildNoUIView();

protected:
    GrafPtr m_pPort;
    ICustomUI* m_pCustomUI;
    Rect m_Rect;
    CNoUIView* m_pView;
    int32_t m_lReserved;
    CEffect* m_pShell;
    CFilterWrap* m_pEffect;

private:
    // The bridge, made on first need; false when there is no editor.
    bool MakeCustomUI();
};
