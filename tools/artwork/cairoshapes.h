// Shapes that the build-time drawing programs (the editor's bitmaps, the
// information dialog's logo) share.
#pragma once

#include <cairo.h>

// A rectangle with rounded corners as a new closed sub-path.
inline void RoundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    constexpr double kPi = 3.14159265358979323846;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cairo, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cairo, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cairo);
}
