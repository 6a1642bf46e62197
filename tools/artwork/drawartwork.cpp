// QuellixDrawArtwork: draws the AudioSuite editor's bitmaps with cairo.
//
//   QuellixDrawArtwork FOLDER
//
// Writes FOLDER/bmp00114.png … as the editor loads them by resource id:
//   114  knob strip: 45 pictures of 40 × 40 stacked, from the minimum to the maximum
//   117  help button: two 24 × 24 states stacked, up then pressed ("?")
//   129  information button: the same with "i"
//   118  preset menu background, 28 × 24
//   119  the same while clicked
//   120  value display background, 48 × 15
// Every picture has soft edges (alpha), so it shows whatever lies under it.
// The editor places the buttons and the menu 4 pixels above its frame's top
// edge, which cuts those rows off: their bodies start a row below the cut,
// so what shows is whole, rounded corners and all.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "cairoshapes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kKnobFrames = 45;
constexpr int kKnobSide = 40;
constexpr double kKnobSweep = 270.0;  // degrees, centred on the top
constexpr int kButtonSide = 24;
constexpr int kMenuWidth = 28, kMenuHeight = 24;
constexpr double kBodyTop = 5;      // below the 4 rows the frame cuts off, and one empty row
constexpr double kBodyHeight = 17;  // down to row 22; the shadow ends in row 23
constexpr int kDisplayWidth = 48, kDisplayHeight = 15;

struct CRgb {
    double r, g, b;
};
constexpr CRgb kAmber = {0.96, 0.62, 0.16};
constexpr CRgb kBodyLight = {0.36, 0.37, 0.40};
constexpr CRgb kBodyDark = {0.13, 0.13, 0.15};

// A vertical gradient from light at the top to dark at the bottom.
void FillGradient(cairo_t* cairo, double top, double bottom, CRgb light, CRgb dark, double alpha = 1.0)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(gradient, 0, light.r, light.g, light.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, dark.r, dark.g, dark.b, alpha);
    cairo_set_source(cairo, gradient);
    cairo_fill(cairo);
    cairo_pattern_destroy(gradient);
}

// The button glyphs as strokes (no font needed): "?" and "i", centred on
// (cx, cy), about 11 pixels high.
void DrawGlyph(cairo_t* cairo, char glyph, double cx, double cy)
{
    constexpr double kScale = 0.9;  // the strokes below are 12 pixels high
    cairo_save(cairo);
    cairo_translate(cairo, cx, cy);
    cairo_scale(cairo, kScale, kScale);
    cairo_set_line_width(cairo, 2.2);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    if (glyph == '?') {
        cairo_arc(cairo, 0, -2.5, 3.5, -kPi, kPi / 2.5);
        cairo_line_to(cairo, 0, 2);
        cairo_stroke(cairo);
        cairo_arc(cairo, 0, 5.5, 1.4, 0, 2 * kPi);
    } else {
        cairo_move_to(cairo, 0, -1.5);
        cairo_line_to(cairo, 0, 5.5);
        cairo_stroke(cairo);
        cairo_arc(cairo, 0, -5, 1.4, 0, 2 * kPi);
    }
    cairo_fill(cairo);
    cairo_restore(cairo);
}

// One knob picture at (0, top): a shadowed body, the track of the sweep, the
// travelled part in amber and a pointer at the value's angle.
void DrawKnob(cairo_t* cairo, double top, double position)
{
    const double cx = kKnobSide / 2.0, cy = top + kKnobSide / 2.0;
    const double start = (-90.0 - kKnobSweep / 2.0) * kPi / 180.0;  // cairo's angles: 0 is to the right
    const double angle = start + position * kKnobSweep * kPi / 180.0;

    cairo_arc(cairo, cx + 1, cy + 2, 14.5, 0, 2 * kPi);  // shadow
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.35);
    cairo_fill(cairo);

    cairo_set_line_width(cairo, 3);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cairo, cx, cy, 17, start, start + kKnobSweep * kPi / 180.0);
    cairo_set_source_rgba(cairo, 0.2, 0.2, 0.22, 0.8);
    cairo_stroke(cairo);
    if (position > 0.0) {
        cairo_arc(cairo, cx, cy, 17, start, angle);
        cairo_set_source_rgb(cairo, kAmber.r, kAmber.g, kAmber.b);
        cairo_stroke(cairo);
    }

    cairo_arc(cairo, cx, cy, 13.5, 0, 2 * kPi);
    FillGradient(cairo, cy - 13.5, cy + 13.5, kBodyLight, kBodyDark);
    cairo_arc(cairo, cx, cy, 13.5, 0, 2 * kPi);
    cairo_set_line_width(cairo, 1);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.6);
    cairo_stroke(cairo);

    cairo_set_line_width(cairo, 2.5);
    cairo_move_to(cairo, cx + 4 * std::cos(angle), cy + 4 * std::sin(angle));
    cairo_line_to(cairo, cx + 11.5 * std::cos(angle), cy + 11.5 * std::sin(angle));
    cairo_set_source_rgb(cairo, 0.97, 0.97, 0.97);
    cairo_stroke(cairo);
}

// A square button at (0, top) with a glyph; pressed, it sits lower and darker.
void DrawButton(cairo_t* cairo, double top, char glyph, bool pressed)
{
    const double shift = pressed ? 1.0 : 0.0;
    const double body = top + kBodyTop + shift;
    RoundedRectangle(cairo, 3, top + kBodyTop + 1.5, 19, kBodyHeight, 4);  // shadow
    cairo_set_source_rgba(cairo, 0, 0, 0, pressed ? 0.15 : 0.3);
    cairo_fill(cairo);
    RoundedRectangle(cairo, 2, body, 19, kBodyHeight, 4);
    FillGradient(cairo, body, body + kBodyHeight, pressed ? kBodyDark : kBodyLight,
                 pressed ? CRgb{0.08, 0.08, 0.09} : kBodyDark);
    cairo_set_source_rgb(cairo, pressed ? kAmber.r : 0.95, pressed ? kAmber.g : 0.95, pressed ? kAmber.b : 0.95);
    DrawGlyph(cairo, glyph, 11.5, body + kBodyHeight / 2);
}

// The preset menu's face: a list with a pointer down.
void DrawMenu(cairo_t* cairo, bool clicked)
{
    RoundedRectangle(cairo, 3, kBodyTop + 1.5, 23, kBodyHeight, 4);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.3);
    cairo_fill(cairo);
    RoundedRectangle(cairo, 2, kBodyTop, 23, kBodyHeight, 4);
    FillGradient(cairo, kBodyTop, kBodyTop + kBodyHeight, clicked ? kBodyDark : kBodyLight, kBodyDark);
    const CRgb ink = clicked ? kAmber : CRgb{0.95, 0.95, 0.95};
    cairo_set_source_rgb(cairo, ink.r, ink.g, ink.b);
    cairo_set_line_width(cairo, 1.5);
    const double middle = kBodyTop + kBodyHeight / 2;
    for (double y : {middle - 4, middle, middle + 4}) {
        cairo_move_to(cairo, 6, y);
        cairo_line_to(cairo, 15, y);
    }
    cairo_stroke(cairo);
    cairo_move_to(cairo, 17, middle - 2);
    cairo_line_to(cairo, 23, middle - 2);
    cairo_line_to(cairo, 20, middle + 2);
    cairo_close_path(cairo);
    cairo_fill(cairo);
}

// The value display's field: light, with an inset edge.
void DrawDisplay(cairo_t* cairo)
{
    RoundedRectangle(cairo, 0.5, 0.5, kDisplayWidth - 1, kDisplayHeight - 1, 3);
    FillGradient(cairo, 0, kDisplayHeight, CRgb{0.86, 0.87, 0.85}, CRgb{0.99, 0.99, 0.97});
    RoundedRectangle(cairo, 0.5, 0.5, kDisplayWidth - 1, kDisplayHeight - 1, 3);
    cairo_set_line_width(cairo, 1);
    cairo_set_source_rgba(cairo, 0.25, 0.25, 0.25, 0.8);
    cairo_stroke(cairo);
}

bool Write(const std::string& folder, int id, int width, int height, const std::function<void(cairo_t*)>& paint)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    paint(cairo);
    cairo_destroy(cairo);
    char name[32];
    std::snprintf(name, sizeof name, "/bmp%05d.png", id);
    const bool written = cairo_surface_write_to_png(surface, (folder + name).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "QuellixDrawArtwork: cannot write %s%s\n", folder.c_str(), name);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: QuellixDrawArtwork FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool written = Write(folder, 114, kKnobSide, kKnobSide * kKnobFrames, [](cairo_t* cairo) {
        for (int i = 0; i < kKnobFrames; ++i)
            DrawKnob(cairo, i * kKnobSide, static_cast<double>(i) / (kKnobFrames - 1));
    });
    written &= Write(folder, 117, kButtonSide, 2 * kButtonSide, [](cairo_t* cairo) {
        DrawButton(cairo, 0, '?', false);
        DrawButton(cairo, kButtonSide, '?', true);
    });
    written &= Write(folder, 129, kButtonSide, 2 * kButtonSide, [](cairo_t* cairo) {
        DrawButton(cairo, 0, 'i', false);
        DrawButton(cairo, kButtonSide, 'i', true);
    });
    written &= Write(folder, 118, kMenuWidth, kMenuHeight, [](cairo_t* cairo) { DrawMenu(cairo, false); });
    written &= Write(folder, 119, kMenuWidth, kMenuHeight, [](cairo_t* cairo) { DrawMenu(cairo, true); });
    written &= Write(folder, 120, kDisplayWidth, kDisplayHeight, DrawDisplay);
    return written ? 0 : 1;
}
