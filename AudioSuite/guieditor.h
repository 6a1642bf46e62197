// CGUIEditor: the window content of every AudioSuite effect, drawn with
// VSTGUI: a title, a preset menu, a help and an information button, and one
// column per effect parameter with a knob, a value display and the
// parameter's name on one or two lines.
//
// It reads and changes the effect only through the effect shell, and tells
// the host of its own changes through the process that owns it (host control
// = parameter + 2, set in the library only, so the value does not come back
// to the shell). It attaches itself to the shell when made (the shell's
// notifications reach it from then on, open or not) and detaches when
// destroyed.
//
// Open and closed any number of times with the same layout: 204 pixels wide
// for up to three parameters, 68 more for each further one, 130 high, 80
// pixels below the top of the window content once opened. At most 10
// columns: parameters from the eleventh on have no controls here. Control
// pointers are valid only while open (null while closed). A knob's drag is
// bracketed on the shell (beginEdit, endEdit) and touches and releases its
// host control, so hosts can record the drag as automation.
//
// User-interface thread only. The VSTGUI knob mode (read from the product-
// information service at every open) and panel colour are the library's,
// shared by every editor.
#pragma once

#include <cstdint>

#include "aeffguieditor.h"
#include "editornotify.h"
#include "vstcontrols.h"

class AudioEffectX;
class CFullParamDisplay;
class CMyOptionMenu;
class INoUIProcess;

class CGUIEditor : public AEffGUIEditor, public CControlListener, public IEditorNotify {
public:
    static constexpr uint32_t kMaxColumns = 10;
    static constexpr uint32_t kMaxPresetEntries = 10;
    // Control tags beside the knobs' (the parameter indexes).
    static constexpr long kInfoTag = 100;
    static constexpr long kHelpTag = 101;
    static constexpr long kPresetTag = 102;

    CGUIEditor(AudioEffectX* shell, INoUIProcess* owner);
    // Closes first when still open.
    ~CGUIEditor() override;

    // Builds the frame and controls on the window; true. Open already: true
    // at once.
    bool open(void* window) override;
    // Deletes the frame with its controls; a second close does nothing.
    void close() override;

    // A parameter was set on the shell: while open, its knob and display
    // take the shell's current value (the value given is not used).
    void ParameterChanged(int32_t index, float value) override;
    // Nothing changes: the preset menu's road reads every parameter itself.
    void ProgramChanged() override;

    // A knob, the preset menu, or a button coming back up.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // An edit of a control: the shell's bracket, and for a knob the touch or
    // release of its host control.
    void beginEdit(long index) override;
    void endEdit(long index) override;

    // 2 to 7 for the system's effects by name, 8 for any other.
    uint32_t GetHelpNumber() const { return m_dwHelpNumber; }
    uint32_t GetParameterCount() const { return m_dwParamCount; }

private:
    // The columns shown: the parameter count, at most kMaxColumns.
    uint32_t Columns() const;
    bool IsColumn(long index) const;
    CCoord Width() const;
    AudioEffectX* Shell() const;
    void AddColumn(uint32_t index, CBitmap* knob, CBitmap* display);
    // The value on the shell, as automation, and on the parameter's host
    // control in the library only.
    void SetParameterAndHostControl(int32_t parameter, float value);
    void ClearControls();

    CTextLabel* m_pTitle;
    CTextLabel* m_pNameLine1[kMaxColumns];
    CTextLabel* m_pNameLine2[kMaxColumns];
    CAnimKnob* m_pKnobs[kMaxColumns];
    CFullParamDisplay* m_pDisplays[kMaxColumns];
    CMyOptionMenu* m_pPresetMenu;
    CKickButton* m_pHelpButton;
    CKickButton* m_pInfoButton;
    uint32_t m_dwParamCount;
    uint32_t m_dwHelpNumber;
    bool m_bEditorOpen;
    INoUIProcess* m_pOwner;
};
