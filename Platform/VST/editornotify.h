// What an effect shell tells its editor beyond the editor base: a parameter
// was set (after the effect took it) and a program was selected. Not part of
// the plug-in interface above: the editors of this project implement it next
// to AEffEditor, and a shell sends it only when it has such an editor.
#pragma once

#include <cstdint>

class IEditorNotify {
public:
    virtual void ParameterChanged(int32_t index, float value) = 0;
    virtual void ProgramChanged() = 0;

protected:
    ~IEditorNotify() {}
};
