// VSTGUI (stand-in): the editor base of a drawn plug-in editor. It attaches
// itself to its effect when made (the effect's editor) and detaches when
// destroyed, if still attached. It holds the editor's rectangle and the
// frame that a subclass builds in open; drawing, idling and the edit
// bracketing of the frame's controls go through it.
//
// The knob mode is the library's: one for the image (and so, with one
// plug-in image, for the process), read by every knob while it follows the
// mouse. 0 circular, 1 relative circular (followed as circular here), 2
// linear.
#pragma once

#include "audioeffectx.h"
#include "vstgui.h"

enum { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    // Deletes a frame a subclass left behind; detaches from the effect.
    ~AEffGUIEditor() override;

    // The editor's own rectangle; callers may read and set it through the
    // pointer.
    bool getRect(ERect** rectangle) override;
    // Remembers the window; a subclass builds its frame.
    bool open(void* window) override;
    // Draws the frame's views marked dirty.
    void idle() override;
    // Draws the part of the frame inside the rectangle (frame coordinates).
    virtual void draw(ERect* area);

    // An edit of the control with this tag begins or ends: the effect's
    // beginEdit or endEdit.
    virtual void beginEdit(long index);
    virtual void endEdit(long index);

    CFrame* getFrame() const { return frame; }

    // False, and nothing changes, for a mode other than 0, 1 or 2.
    static bool setKnobMode(int mode);
    static int getKnobMode();

protected:
    ERect rect;
    CFrame* frame;
};
