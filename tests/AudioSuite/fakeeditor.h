// A recording editor bridge in place of the editor's own, linked into the
// AudioSuite tests: CreateCustomUI makes a CFakeCustomUI whose editor
// attaches itself to the shell, as the real editor does, and detaches when
// destroyed. Every call is logged as one line in g_FakeEditor.log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audioeffect.h"
#include "editornotify.h"
#include "icustomui.h"

class CEffect;

struct FakeEditorState {
    bool makeCustomUI = true;  // false: the build has no editor
    bool rectThrows = false;   // GetRect throws
    int16_t rect[4] = {0, 0, 204, 130};  // left, top, right, bottom given by GetRect
    std::vector<std::string> log;
    int32_t liveCustomUIs = 0;
    CEffect* shell = nullptr;  // given to the last CreateCustomUI

    void Reset() { *this = FakeEditorState(); }
    // The lines logged since the last call.
    std::vector<std::string> Take();
};
extern FakeEditorState g_FakeEditor;

// An editor that hears the shell's notifications.
class CTestEditor : public AEffEditor, public IEditorNotify {
public:
    explicit CTestEditor(AudioEffect* shell);
    // Detaches from the shell it still knows.
    ~CTestEditor() override;
    // Forgets the shell (once the shell is gone).
    void Forget() { effect = nullptr; }
    void ParameterChanged(int32_t index, float value) override;
    void ProgramChanged() override;
};

class CFakeCustomUI : public ICustomUI {
public:
    CFakeCustomUI(INoUIProcess* owner, CEffect* shell);
    ~CFakeCustomUI() override;

    int32_t Open(void* window) override;
    int32_t Close() override;
    int32_t SetControlValue(int32_t controlIndex, int32_t controlValue) override;
    void Idle() override;
    void Draw(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
    void SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void ControlAtPoint(int16_t x, int16_t y, int32_t* controlIndex) override;
    int32_t Mouse(int16_t x, int16_t y) override;

    INoUIProcess* Owner() const { return m_pProcess; }

private:
    CTestEditor* m_pEditor;
};
