// The editor base: attachment to the effect, the rectangle, the frame's
// drawing and idling, the edit bracketing and the library's knob mode.
#include "aeffguieditor.h"

namespace {

// Shared by every editor and knob in this image. It starts circular and changes only through
// setKnobMode.
int s_KnobMode = kCircularMode;

}  // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect), rect{0, 0, 0, 0}, frame(nullptr)
{
    // A null effect leaves the editor unattached.
    if (effect != nullptr)
        effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor()
{
    // The frame is deleted first. Only an editor still registered clears the effect's pointer, so
    // an editor that was replaced leaves its successor attached.
    delete frame;
    if (effect != nullptr && effect->getEditor() == this)
        effect->setEditor(nullptr);
}

bool AEffGUIEditor::getRect(ERect** rectangle)
{
    *rectangle = &rect;
    return true;
}

bool AEffGUIEditor::open(void* window)
{
    AEffEditor::open(window);
    return true;
}

void AEffGUIEditor::idle()
{
    if (frame != nullptr)
        frame->idle();
}

void AEffGUIEditor::draw(ERect* area)
{
    if (frame != nullptr && area != nullptr)
        frame->drawRect(nullptr, CRect(area->left, area->top, area->right, area->bottom));
}

void AEffGUIEditor::beginEdit(long index)
{
    // Edits reach the effect only if it is an AudioEffectX; otherwise they are dropped.
    if (AudioEffectX* effectX = dynamic_cast<AudioEffectX*>(effect))
        effectX->beginEdit(static_cast<int32_t>(index));
}

void AEffGUIEditor::endEdit(long index)
{
    if (AudioEffectX* effectX = dynamic_cast<AudioEffectX*>(effect))
        effectX->endEdit(static_cast<int32_t>(index));
}

bool AEffGUIEditor::setKnobMode(int mode)
{
    // Mode 1 is accepted and stored; knobs follow it as circular.
    if (mode < kCircularMode || mode > kLinearMode)
        return false;
    s_KnobMode = mode;
    return true;
}

int AEffGUIEditor::getKnobMode()
{
    return s_KnobMode;
}
