// VSTGUI (stand-in): geometry, colours, fonts, the draw context, bitmaps,
// views and the frame. The controls are in vstcontrols.h, the editor base in
// aeffguieditor.h. Compiled into the plug-in image that uses it, as the
// original is; its drawing, the mouse and pop-up menus go through the
// process's screen (QuellixScreen.h). User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <cairo.h>

class AEffGUIEditor;
class CFrame;

typedef long CCoord;

struct CPoint {
    CPoint(CCoord h = 0, CCoord v = 0) : h(h), v(v) {}
    CPoint& offset(CCoord x, CCoord y)
    {
        h += x;
        v += y;
        return *this;
    }
    CCoord h, v;
};

// A rectangle (left, top) to (right, bottom); the right and bottom edges are
// outside it.
struct CRect {
    CRect(CCoord left = 0, CCoord top = 0, CCoord right = 0, CCoord bottom = 0)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }
    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    CRect& offset(CCoord x, CCoord y);
    CRect& moveTo(CCoord x, CCoord y);
    bool pointInside(const CPoint& where) const;
    bool rectOverlap(const CRect& other) const;
    // Shrinks to the part inside the other rectangle (empty when none is).
    CRect& bound(const CRect& other);
    CCoord left, top, right, bottom;
};

struct CColor {
    unsigned char red, green, blue, alpha;
    bool operator==(const CColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
};

extern const CColor kBlackCColor;
extern const CColor kWhiteCColor;

// The panel colour: the background a new frame starts with. One for the
// image (and so, with one plug-in image, for the process); every editor of
// the plug-in sets the same.
void setPanelColor(const CColor& color);
CColor getPanelColor();

// Fonts by number; each is DejaVu Sans at its own size (README.md).
enum CFont {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
};
enum CTxtFace { kNormalFace = 0, kBoldFace = 1, kItalicFace = 2 };
enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

// Mouse buttons and modifier keys.
enum { kLButton = 1, kMButton = 2, kRButton = 4, kShift = 8, kControl = 16, kAlt = 32, kApple = 64 };

// Shared objects: made with one reference, deleted when the last is
// forgotten.
class CReferenceCounter {
public:
    CReferenceCounter() : m_lReferences(1) {}
    virtual ~CReferenceCounter() {}
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    void remember() { ++m_lReferences; }
    void forget();
    long getNbReference() const { return m_lReferences; }

private:
    long m_lReferences;
};

// Drawing into a frame's window: the window's pixels on the process's screen
// with the frame at its place in the window, or, without a window, pixels of
// the frame's own size that nobody sees. Coordinates are the frame's. While
// the screen records, every operation adds a line to the record. The mouse
// is read from the screen's script, in the frame's coordinates.
class CDrawContext {
public:
    CDrawContext(CFrame* frame, void* systemContext, void* window = nullptr);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFillColor(const CColor& color) { m_FillColor = color; }
    void setFrameColor(const CColor& color) { m_FrameColor = color; }
    void setFontColor(const CColor& color) { m_FontColor = color; }
    void setFont(CFont fontID, CCoord size = 0, long style = 0);

    void fillRect(const CRect& rect);
    // A one-pixel line along the inside of the rectangle.
    void drawRect(const CRect& rect);
    // One line of text in the rectangle, centred vertically, clipped to it;
    // opaque fills the rectangle with the fill colour first.
    void drawString(const char* string, const CRect& rect, short opaque = 0, CHoriTxtAlign hAlign = kCenterText);
    // The part of an image at offset into the rectangle: with its alpha, or
    // opaque (its alpha ignored). Bitmaps draw through this.
    void drawImage(cairo_surface_t* image, long resourceID, const CRect& rect, const CPoint& offset, bool withAlpha);

    // Drawing stays inside the clip rectangle (the frame's area at first).
    void setClipRect(const CRect& clip);
    void getClipRect(CRect& clip) const { clip = m_Clip; }
    void resetClipRect();

    // The next scripted mouse state's buttons, and its position.
    long getMouseButtons();
    void getMouseLocation(CPoint& where);

    CFrame* getFrame() const { return m_pFrame; }

private:
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetSource(const CColor& color);

    CFrame* m_pFrame;
    CPoint m_Origin;  // the frame's top left in the window
    cairo_surface_t* m_pOwnSurface;  // without a window
    cairo_t* m_pCairo;
    CRect m_Clip;
    CColor m_FillColor, m_FrameColor, m_FontColor;
    CFont m_Font;
    long m_lFontStyle;
};

// An image from the plug-in bundle's resources: resource id N is the PNG
// file "bmp%05d" of N (bmp00114.png), found as CFBundleCopyResourceURL finds
// a resource. The bundle is the one around the image that holds this code
// (…/X.bundle/Contents/MacOS/X.so); code in a program has none. A bitmap
// that cannot be found or read is empty: 0 × 0, drawing nothing. Loaded
// bitmaps draw opaque until the no-alpha flag is cleared.
class CBitmap : public CReferenceCounter {
public:
    explicit CBitmap(long resourceID);
    ~CBitmap() override;

    CCoord getWidth() const;
    CCoord getHeight() const;
    long getResourceID() const { return m_lResourceID; }
    bool isLoaded() const { return m_pImage != nullptr; }
    void setNoAlpha(bool noAlpha) { m_bNoAlpha = noAlpha; }
    bool getNoAlpha() const { return m_bNoAlpha; }
    // The part of the bitmap at offset, drawn into the rectangle.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());

private:
    long m_lResourceID;
    cairo_surface_t* m_pImage;
    bool m_bNoAlpha;
};

// A rectangle of a frame that draws itself and may take clicks. The frame
// owns its views (one reference each).
class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    // Forgets the background.
    ~CView() override;

    // The background bitmap over the view's rectangle, when there is one.
    virtual void draw(CDrawContext* context);
    // A click at where (frame coordinates) with the buttons held (−1: read
    // them from the context). Views take none.
    virtual void mouse(CDrawContext* context, CPoint& where, long buttons = -1);

    void setDirty(bool dirty = true) { m_bDirty = dirty; }
    bool isDirty() const { return m_bDirty; }
    const CRect& getViewSize() const { return size; }
    void setViewSize(const CRect& rect) { size = rect; }
    void setMouseEnabled(bool enabled) { m_bMouseEnabled = enabled; }
    bool getMouseEnabled() const { return m_bMouseEnabled; }
    // The view remembers the bitmap and forgets the one it had.
    void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }
    CFrame* getFrame() const { return pParentFrame; }
    void setFrame(CFrame* frame) { pParentFrame = frame; }
    // Draws the view again at once: the frame's background and every view
    // over its rectangle.
    void redraw(CDrawContext* context);

protected:
    CRect size;
    CBitmap* pBackground;
    CFrame* pParentFrame;

private:
    bool m_bDirty;
    bool m_bMouseEnabled;
};

// The editor's drawing area in a system window: its size is its place in
// the window, and its views are placed in its own coordinates (the frame's
// top left is 0, 0). It owns its views and forgets them when deleted. Edits
// of its controls are bracketed through the editor (beginEdit, endEdit).
class CFrame : public CView {
public:
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
    ~CFrame() override;

    // The frame takes the view's reference.
    bool addView(CView* view);
    long getNbViews() const { return static_cast<long>(m_Views.size()); }
    CView* getView(long index) const;

    void setBackgroundColor(const CColor& color) { m_BackgroundColor = color; }
    CColor getBackgroundColor() const { return m_BackgroundColor; }

    // The whole frame.
    void draw(CDrawContext* context = nullptr) override;
    // The part of the frame inside the rectangle (frame coordinates): its
    // background, then every view over that part, in the order added. A null
    // context draws into the frame's window.
    void drawRect(CDrawContext* context, const CRect& updateRect);
    // A click: the last added view that takes clicks and holds the point
    // gets it.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Draws the views marked dirty.
    void idle();

    void beginEdit(long index);
    void endEdit(long index);

    AEffGUIEditor* getEditor() const { return m_pEditor; }
    void* getSystemWindow() const { return m_pSystemWindow; }

private:
    void* m_pSystemWindow;
    AEffGUIEditor* m_pEditor;
    CColor m_BackgroundColor;
    std::vector<CView*> m_Views;
};
