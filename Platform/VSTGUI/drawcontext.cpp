// Geometry, colours and the draw context: cairo on the window's pixels, each
// operation also written to the screen's record while it records.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "QuellixScreen.h"
#include "recordtext.h"
#include "vstgui.h"

namespace {

// Font sizes in pixels by font number (CFont), all DejaVu Sans. The small
// font (4) is 10 pixels so that a value text of the AudioSuite editor, such
// as "-10.0 dB", fits its 48-pixel field with its shadow and 2 pixels free
// on each side; the smaller font (5) is no larger.
constexpr double kFontSizes[] = {12, 18, 14, 12, 10, 10, 9, 13};
constexpr CCoord kTextInset = 2;  // pixels between a left or right aligned text and its rectangle's edge

// One colour per image, read and written only by the two functions below; it starts as opaque
// grey.
CColor s_PanelColor = {166, 166, 166, 255};

const char* AlignName(CHoriTxtAlign align)
{
    // Any alignment other than left or right is named center.
    return align == kLeftText ? "left" : align == kRightText ? "right" : "center";
}

const char* FaceName(long style)
{
    // Bold takes precedence, so a bold italic style is recorded as bold.
    return (style & kBoldFace) != 0 ? "bold" : (style & kItalicFace) != 0 ? "italic" : "normal";
}

}  // namespace

const CColor kBlackCColor = {0, 0, 0, 255};
const CColor kWhiteCColor = {255, 255, 255, 255};

void setPanelColor(const CColor& color)
{
    s_PanelColor = color;
}

CColor getPanelColor()
{
    return s_PanelColor;
}

CRect& CRect::offset(CCoord x, CCoord y)
{
    left += x;
    right += x;
    top += y;
    bottom += y;
    return *this;
}

CRect& CRect::moveTo(CCoord x, CCoord y)
{
    return offset(x - left, y - top);
}

bool CRect::pointInside(const CPoint& where) const
{
    // Half-open: the right and bottom edges lie outside. A rect (0, 0, 10, 10) contains (9, 9) but
    // not (10, 0).
    return where.h >= left && where.h < right && where.v >= top && where.v < bottom;
}

bool CRect::rectOverlap(const CRect& other) const
{
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

CRect& CRect::bound(const CRect& other)
{
    // Intersects in place. Right and bottom are kept no less than left and top, so disjoint
    // rectangles give an empty rect, not a negative one: (0, 0, 10, 10) bound by (20, 0, 30, 10)
    // becomes (20, 0, 20, 10).
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::max(left, std::min(right, other.right));
    bottom = std::max(top, std::min(bottom, other.bottom));
    return *this;
}

void CReferenceCounter::forget()
{
    // The object deletes itself when the count reaches zero, so a caller must not touch it after
    // its last forget.
    if (--m_lReferences == 0)
        delete this;
}

CDrawContext::CDrawContext(CFrame* frame, void*, void* window)
    : m_pFrame(frame),
      m_pOwnSurface(nullptr),
      m_pCairo(nullptr),
      m_FillColor(kWhiteCColor),
      m_FrameColor(kBlackCColor),
      m_FontColor(kBlackCColor),
      m_Font(kSystemFont),
      m_lFontStyle(0)
{
    // The frame's left and top are its origin in the window; its right and bottom size the window
    // surface so the whole frame fits.
    const CRect place = frame != nullptr ? frame->getViewSize() : CRect();
    m_Origin = CPoint(place.left, place.top);
    cairo_surface_t* surface = QuellixScreenGetWindowSurface(window, static_cast<int>(place.right),
                                                             static_cast<int>(place.bottom));
    if (surface != nullptr) {
        m_pCairo = cairo_create(surface);
        // The translation makes every drawing coordinate relative to the frame's top-left corner.
        cairo_translate(m_pCairo, static_cast<double>(place.left), static_cast<double>(place.top));
    } else {
        // Without a window surface, drawing goes to a private surface of at least 1×1 that is
        // discarded with the context.
        m_pOwnSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                   static_cast<int>(std::max<CCoord>(1, place.width())),
                                                   static_cast<int>(std::max<CCoord>(1, place.height())));
        m_pCairo = cairo_create(m_pOwnSurface);
    }
    // Drawing starts clipped to the frame's own area.
    resetClipRect();
}

CDrawContext::~CDrawContext()
{
    // Flushing makes the drawn pixels visible to direct readers such as QuellixScreenGetPixel.
    cairo_surface_flush(cairo_get_target(m_pCairo));
    cairo_destroy(m_pCairo);
    if (m_pOwnSurface != nullptr)
        cairo_surface_destroy(m_pOwnSurface);
}

void CDrawContext::Record(const char* format, ...)
{
    // Formatting is skipped entirely while the screen is not recording.
    if (!QuellixScreenIsRecording())
        return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    // A line longer than 1023 characters is cut short.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    QuellixScreenRecord(line);
}

void CDrawContext::SetSource(const CColor& color)
{
    cairo_set_source_rgba(m_pCairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

void CDrawContext::setFont(CFont fontID, CCoord, long style)
{
    // An out-of-range font number falls back to the system font. The size argument is ignored;
    // drawString takes the size from kFontSizes by this number.
    m_Font = fontID >= kSystemFont && fontID <= kSymbolFont ? fontID : kSystemFont;
    m_lFontStyle = style;
}

void CDrawContext::fillRect(const CRect& rect)
{
    // Recorded before drawing, with the current fill colour.
    Record("fill %ld %ld %ld %ld colour %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom, m_FillColor.red,
           m_FillColor.green, m_FillColor.blue, m_FillColor.alpha);
    SetSource(m_FillColor);
    cairo_rectangle(m_pCairo, static_cast<double>(rect.left), static_cast<double>(rect.top),
                    static_cast<double>(rect.width()), static_cast<double>(rect.height()));
    cairo_fill(m_pCairo);
}

void CDrawContext::drawRect(const CRect& rect)
{
    Record("frame %ld %ld %ld %ld colour %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom, m_FrameColor.red,
           m_FrameColor.green, m_FrameColor.blue, m_FrameColor.alpha);
    // An empty rect is recorded but not stroked.
    if (rect.isEmpty())
        return;
    SetSource(m_FrameColor);
    cairo_set_line_width(m_pCairo, 1.0);
    // The half-pixel offset puts the 1-pixel line on pixel centres, so a 10×10 rect at the origin
    // covers exactly columns 0 and 9 and rows 0 and 9.
    cairo_rectangle(m_pCairo, rect.left + 0.5, rect.top + 0.5, static_cast<double>(rect.width() - 1),
                    static_cast<double>(rect.height() - 1));
    cairo_stroke(m_pCairo);
}

void CDrawContext::drawString(const char* string, const CRect& rect, short opaque, CHoriTxtAlign hAlign)
{
    if (string == nullptr)
        return;
    // An opaque string fills its rect with the fill colour first, which adds a fill line before
    // the text line.
    if (opaque != 0)
        fillRect(rect);
    Record("text %s %ld %ld %ld %ld font %d %s align %s colour %d %d %d %d", RecordQuoted(string).c_str(), rect.left,
           rect.top, rect.right, rect.bottom, static_cast<int>(m_Font), FaceName(m_lFontStyle), AlignName(hAlign),
           m_FontColor.red, m_FontColor.green, m_FontColor.blue, m_FontColor.alpha);
    cairo_save(m_pCairo);
    cairo_rectangle(m_pCairo, static_cast<double>(rect.left), static_cast<double>(rect.top),
                    static_cast<double>(rect.width()), static_cast<double>(rect.height()));
    // Text is clipped to its rect, and the save/restore pair keeps that clip from outliving this
    // call.
    cairo_clip(m_pCairo);
    cairo_font_face_t* face = QuellixScreenFontFace((m_lFontStyle & kBoldFace) != 0, (m_lFontStyle & kItalicFace) != 0);
    // Without a font face the text is recorded but not drawn.
    if (face == nullptr) {
        cairo_restore(m_pCairo);
        return;
    }
    cairo_set_font_face(m_pCairo, face);
    cairo_set_font_size(m_pCairo, kFontSizes[m_Font]);
    cairo_text_extents_t text;
    cairo_text_extents(m_pCairo, string, &text);
    cairo_font_extents_t font;
    cairo_font_extents(m_pCairo, &font);
    // Left alignment starts the ink kTextInset in, subtracting x_bearing so the ink rather than
    // the origin sits there. Centre ignores the inset. With a 48-wide rect at 0 and an advance of
    // 40, centre gives x 4 and right gives 46 − 40 = 6.
    double x = static_cast<double>(rect.left + kTextInset) - text.x_bearing;
    if (hAlign == kCenterText)
        x = static_cast<double>(rect.left) + (static_cast<double>(rect.width()) - text.x_advance) / 2.0;
    else if (hAlign == kRightText)
        x = static_cast<double>(rect.right - kTextInset) - text.x_advance;
    // Centres the band between ascent and descent. With height 20, ascent 10 and descent 3, the
    // baseline is top + 13.5.
    const double baseline =
        static_cast<double>(rect.top) + (static_cast<double>(rect.height()) + font.ascent - font.descent) / 2.0;
    SetSource(m_FontColor);
    cairo_move_to(m_pCairo, x, baseline);
    cairo_show_text(m_pCairo, string);
    cairo_restore(m_pCairo);
}

void CDrawContext::drawImage(cairo_surface_t* image, long resourceID, const CRect& rect, const CPoint& offset,
                             bool withAlpha)
{
    // Recorded even when the image failed to load.
    Record("bitmap %ld %ld %ld %ld %ld from %ld %ld %s", resourceID, rect.left, rect.top, rect.right, rect.bottom,
           offset.h, offset.v, withAlpha ? "alpha" : "opaque");
    if (image == nullptr)
        return;
    // Without alpha the same pixels are read as opaque.
    cairo_surface_t* source =
        withAlpha ? cairo_surface_reference(image)
                  : cairo_image_surface_create_for_data(cairo_image_surface_get_data(image), CAIRO_FORMAT_RGB24,
                                                        cairo_image_surface_get_width(image),
                                                        cairo_image_surface_get_height(image),
                                                        cairo_image_surface_get_stride(image));
    cairo_save(m_pCairo);
    cairo_rectangle(m_pCairo, static_cast<double>(rect.left), static_cast<double>(rect.top),
                    static_cast<double>(rect.width()), static_cast<double>(rect.height()));
    cairo_clip(m_pCairo);
    // The image is placed so its pixel (offset.h, offset.v) lands at the rect's top-left. The clip
    // then shows one rect-sized window of it, which is how a frame is picked from a strip.
    cairo_set_source_surface(m_pCairo, source, static_cast<double>(rect.left - offset.h),
                             static_cast<double>(rect.top - offset.v));
    cairo_paint(m_pCairo);
    cairo_restore(m_pCairo);
    // Drops the added reference or the RGB24 view over the image's data; the image itself stays
    // with its bitmap.
    cairo_surface_destroy(source);
}

void CDrawContext::setClipRect(const CRect& clip)
{
    m_Clip = clip;
    Record("clip %ld %ld %ld %ld", clip.left, clip.top, clip.right, clip.bottom);
    // Resetting first makes the new clip replace the old one instead of intersecting it. A
    // negative width or height becomes 0, which clips everything.
    cairo_reset_clip(m_pCairo);
    cairo_rectangle(m_pCairo, static_cast<double>(clip.left), static_cast<double>(clip.top),
                    static_cast<double>(std::max<CCoord>(0, clip.width())),
                    static_cast<double>(std::max<CCoord>(0, clip.height())));
    cairo_clip(m_pCairo);
}

void CDrawContext::resetClipRect()
{
    const CRect place = m_pFrame != nullptr ? m_pFrame->getViewSize() : CRect();
    // The frame's own area in frame coordinates, since drawing is already translated by the
    // frame's origin.
    setClipRect(CRect(0, 0, place.width(), place.height()));
}

long CDrawContext::getMouseButtons()
{
    // Each call consumes one scripted mouse state.
    return QuellixScreenNextMouseButtons();
}

void CDrawContext::getMouseLocation(CPoint& where)
{
    int h = 0, v = 0;
    // Converted from window to frame coordinates by subtracting the frame's origin.
    QuellixScreenGetMouse(&h, &v);
    where = CPoint(h - m_Origin.h, v - m_Origin.v);
}
