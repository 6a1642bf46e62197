// ICustomUI: the editor bridge as the process and its view see it. The
// implementation owns the editor and deletes it in its destructor; the
// process owns the bridge. Rectangles are passed left, top, right, bottom.
// Called on the host's user-interface thread.
#pragma once

#include <cstdint>

class INoUIProcess;

class ICustomUI {
public:
    explicit ICustomUI(INoUIProcess* process) : m_pProcess(process) {}
    virtual ~ICustomUI() {}

    ICustomUI(const ICustomUI&) = delete;
    ICustomUI& operator=(const ICustomUI&) = delete;

    // Attaches the editor to a system window and builds its content.
    virtual int32_t Open(void* window) = 0;
    // Takes the editor's content down again.
    virtual int32_t Close() = 0;
    // A host control has a new value: refresh the editor.
    virtual int32_t SetControlValue(int32_t controlIndex, int32_t controlValue) = 0;
    virtual void Idle() = 0;
    virtual void Draw(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) = 0;
    virtual void SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    // The host control under a point.
    virtual void ControlAtPoint(int16_t x, int16_t y, int32_t* controlIndex) = 0;
    virtual int32_t Mouse(int16_t x, int16_t y) = 0;

protected:
    INoUIProcess* m_pProcess;  // not owned
};
