// CCustomUI: the editor bridge. It owns the effect's editor (made with the
// bridge, kept across any number of Open and Close pairs, deleted with the
// bridge) and translates the process's and the view's calls into the
// editor's. Rectangles arrive as left, top, right, bottom.
//
// Close before any Open, and Mouse while the editor has no frame, do
// nothing. User-interface thread only; nothing here locks.
#pragma once

#include <cstdint>

#include "icustomui.h"
#include "quickdraw.h"

class CEffect;
class CGUIEditor;

class CCustomUI : public ICustomUI {
public:
    CCustomUI(INoUIProcess* owner, CEffect* shell);
    ~CCustomUI() override;

    // Remembers the window and opens the editor on it; 1.
    int32_t Open(void* window) override;
    // Closes the editor once a window has been given; 0.
    int32_t Close() override;
    // Host controls 0 and 1 (the master bypass) are ignored; control i + 2
    // refreshes the editor's parameter i. 0.
    int32_t SetControlValue(int32_t controlIndex, int32_t controlValue) override;
    void Idle() override;
    // The editor draws from its frame's top edge (top is not used) to the
    // bottom given.
    void Draw(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    // The editor's current rectangle, also kept in the cache.
    void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
    void SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    // Host control 2 (the first parameter's) wherever the point is.
    void ControlAtPoint(int16_t x, int16_t y, int32_t* controlIndex) override;
    // A click at (x, y) of the editor's frame, its buttons read from the
    // mouse; 0.
    int32_t Mouse(int16_t x, int16_t y) override;

    CGUIEditor* GetEditor() const { return m_pEditor; }

private:
    void* m_pWindow;  // the last Open's; kept by Close
    Rect m_Rect;      // as GetRect last read it
    CGUIEditor* m_pEditor;
};
