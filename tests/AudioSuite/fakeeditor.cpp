#include "fakeeditor.h"

#include <sstream>
#include <stdexcept>

#include "editorbridge.h"
#include "effectshell.h"

FakeEditorState g_FakeEditor;

namespace {

template <typename... Parts>
void Log(const Parts&... parts)
{
    // The fold streams every part in order with no separator, so Log("ui Mouse ", 3, " ", 4) gives
    // "ui Mouse 3 4".
    std::ostringstream line;
    (line << ... << parts);
    g_FakeEditor.log.push_back(line.str());
}

}  // namespace

std::vector<std::string> FakeEditorState::Take()
{
    std::vector<std::string> lines;
    // Swapping leaves log empty, so each Take returns only the lines since the previous Take.
    lines.swap(log);
    return lines;
}

CTestEditor::CTestEditor(AudioEffect* shell) : AEffEditor(shell)
{
    shell->setEditor(this);
}

CTestEditor::~CTestEditor()
{
    // Unregisters only while the editor still has an effect.
    if (effect != nullptr)
        effect->setEditor(nullptr);
}

void CTestEditor::ParameterChanged(int32_t index, float value)
{
    Log("editor ParameterChanged ", index, " ", value);
}

void CTestEditor::ProgramChanged()
{
    Log("editor ProgramChanged");
}

CFakeCustomUI::CFakeCustomUI(INoUIProcess* owner, CEffect* shell) : ICustomUI(owner), m_pEditor(nullptr)
{
    // With a null shell no editor is made, and the destructor's delete of a null pointer does
    // nothing.
    if (shell != nullptr)
        m_pEditor = new CTestEditor(shell);
    ++g_FakeEditor.liveCustomUIs;
}

CFakeCustomUI::~CFakeCustomUI()
{
    delete m_pEditor;
    --g_FakeEditor.liveCustomUIs;
    Log("ui deleted");
}

int32_t CFakeCustomUI::Open(void* window)
{
    Log("ui Open ", window);
    return 1;
}

int32_t CFakeCustomUI::Close()
{
    Log("ui Close");
    return 0;
}

int32_t CFakeCustomUI::SetControlValue(int32_t controlIndex, int32_t controlValue)
{
    Log("ui SetControlValue ", controlIndex, " ", controlValue);
    return 0;
}

void CFakeCustomUI::Idle()
{
    Log("ui Idle");
}

void CFakeCustomUI::Draw(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    Log("ui Draw ", left, " ", top, " ", right, " ", bottom);
}

void CFakeCustomUI::GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom)
{
    // Throws before writing, so the caller's four outputs stay untouched.
    if (g_FakeEditor.rectThrows)
        throw std::runtime_error("no rectangle");
    *left = g_FakeEditor.rect[0];
    *top = g_FakeEditor.rect[1];
    *right = g_FakeEditor.rect[2];
    *bottom = g_FakeEditor.rect[3];
}

void CFakeCustomUI::SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    Log("ui SetRect ", left, " ", top, " ", right, " ", bottom);
}

void CFakeCustomUI::ControlAtPoint(int16_t x, int16_t y, int32_t* controlIndex)
{
    Log("ui ControlAtPoint ", x, " ", y);
    *controlIndex = 2;
}

int32_t CFakeCustomUI::Mouse(int16_t x, int16_t y)
{
    Log("ui Mouse ", x, " ", y);
    return 0;
}

ICustomUI* CreateCustomUI(INoUIProcess* owner, CEffect* shell)
{
    // The shell is recorded even when no UI is returned.
    g_FakeEditor.shell = shell;
    return g_FakeEditor.makeCustomUI ? new CFakeCustomUI(owner, shell) : nullptr;
}
