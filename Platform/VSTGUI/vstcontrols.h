// VSTGUI (stand-in): controls. A control holds a value (0 to 1 unless its
// range says otherwise) and a tag, tells its listener when the user changes
// the value, and brackets a user's edit with beginEdit and endEdit (through
// the frame to the editor). A value set by code only marks the control for
// drawing at the frame's next idle.
//
// Tracking loops read the scripted mouse through the draw context until no
// button is held (QuellixScreen.h), so every click ends.
#pragma once

#include <string>
#include <vector>

#include "vstgui.h"

class CControl;

class CControlListener {
public:
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;

protected:
    ~CControlListener() {}
};

// Styles of the text displays.
enum : long {
    kShadowText = 1 << 0,    // the text also drawn one pixel down and right in the shadow colour
    kNoTextStyle = 1 << 11,  // no text
    kNoDrawStyle = 1 << 12,  // nothing drawn at all
    kNoFrame = 1 << 14,      // no frame around a filled background
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

    // Held to the range; a changed value marks the control dirty.
    virtual void setValue(float value);
    float getValue() const { return value; }
    void setMin(float minimum) { vmin = minimum; }
    void setMax(float maximum) { vmax = maximum; }
    float getMin() const { return vmin; }
    float getMax() const { return vmax; }
    long getTag() const { return tag; }
    void setTag(long newTag) { tag = newTag; }
    CControlListener* getListener() const { return listener; }

    // The edit bracketing of a user's change, through the frame.
    void beginEdit();
    void endEdit();

protected:
    // A change by the user: the listener hears it, and the control is drawn
    // again at once.
    void ChangedByUser(CDrawContext* context);

    CControlListener* listener;
    long tag;
    float value;
    float vmin, vmax;
};

// A rotary control. It follows the mouse by the knob mode of the editor base
// (AEffGUIEditor::setKnobMode): circular (0, and 1) takes the pointer's
// angle around the knob's centre over a sweep of 270° from lower left
// (minimum) over the top (0.5) to lower right (maximum), also at the click
// itself; linear (2) adds 1/200 of the range for every pixel the pointer
// moves up from where it was pressed, and subtracts it for every pixel down.
class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background);
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

private:
    float ValueAt(const CPoint& where, const CPoint& pressed, float pressedValue) const;
};

// A knob drawn as one of subPixmaps pictures stacked in its bitmap, each
// heightOfOneImage high: picture round(value · (subPixmaps − 1)).
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset);
    void draw(CDrawContext* context) override;

private:
    long m_lSubPixmaps;
    CCoord m_HeightOfOneImage;
    CPoint m_Offset;
};

// A button that is 1 while pressed: the listener hears 1 at the press and 0
// when the button is released over it. Released elsewhere, it goes back to 0
// without a word. Drawn as the upper picture of its bitmap, or the one
// heightOfOneImage below it while the value is 1.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset);
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

private:
    CCoord m_HeightOfOneImage;
    CPoint m_Offset;
};

// A text display of the value, "%2.2f", in its font and colours, over its
// background bitmap or, without one, its back colour framed by its frame
// colour (unless kNoFrame).
class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void setFont(CFont fontID) { m_Font = fontID; }
    void setTxtFace(CTxtFace face) { m_TxtFace = face; }
    void setFontColor(const CColor& color) { m_FontColor = color; }
    void setBackColor(const CColor& color) { m_BackColor = color; }
    void setFrameColor(const CColor& color) { m_FrameColor = color; }
    void setShadowColor(const CColor& color) { m_ShadowColor = color; }
    void setHoriAlign(CHoriTxtAlign align) { m_HoriAlign = align; }
    void setStyle(long newStyle) { style = newStyle; }
    long getStyle() const { return style; }

    void draw(CDrawContext* context) override;

protected:
    // The background, then the text, by the display's style.
    void drawText(CDrawContext* context, const char* string, CBitmap* newBack = nullptr);

    long style;

private:
    CFont m_Font;
    CTxtFace m_TxtFace;
    CHoriTxtAlign m_HoriAlign;
    CColor m_FontColor, m_BackColor, m_FrameColor, m_ShadowColor;
};

// A display of a fixed text (at most 255 characters are kept).
class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, long style = 0);
    void setText(const char* text);
    const char* getText() const { return m_szText; }
    void draw(CDrawContext* context) override;

private:
    char m_szText[256];
};

// A pop-up menu of text entries (at most 255 characters each). Its value is
// the chosen entry's index. It shows its background and the current entry;
// a click shows the clicked background, pops the menu up (the screen's
// chooser answers), and a chosen entry becomes current and is told to the
// listener. Separators and submenus are left out.
class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, long style = 0);
    // Forgets the clicked background.
    ~COptionMenu() override;

    // Appends the entry, or inserts it before index; false for a null text.
    bool addEntry(const char* text, long index = -1);
    long getNbEntries() const { return static_cast<long>(m_Entries.size()); }
    long getCurrent() const { return m_lCurrent; }
    bool setCurrent(long index);
    // Copies the entry's text into text (256 bytes); false when there is
    // none.
    bool getEntry(long index, char* text) const;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Pops the menu up and takes the chooser's answer.
    void popUp(CDrawContext* context);

protected:
    CBitmap* m_pBgWhenClick;

private:
    std::vector<std::string> m_Entries;
    long m_lCurrent;
};
