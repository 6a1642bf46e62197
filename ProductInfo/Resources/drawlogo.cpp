// Draws the information dialog's logo as a PNG: a noisy waveform that turns
// clean, on a dark rounded plate. Run at build time; no image is kept in the
// sources.
//
//     drawlogo OUTPUT.png
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdint>

#include "cairoshapes.h"

namespace {

constexpr int kWidth = 240;   // pixels
constexpr int kHeight = 96;
constexpr double kPi = 3.14159265358979323846;

// The same picture at every build: a fixed linear congruential sequence.
double Noise(uint32_t* state)
{
    *state = *state * 1664525u + 1013904223u;
    return static_cast<double>(*state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawlogo OUTPUT.png\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cairo = cairo_create(surface);

    // The plate.
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(plate, 0, 0.16, 0.19, 0.25);
    cairo_pattern_add_color_stop_rgb(plate, 1, 0.06, 0.07, 0.10);
    RoundedRectangle(cairo, 2, 2, kWidth - 4, kHeight - 4, 14);
    cairo_set_source(cairo, plate);
    cairo_fill(cairo);
    cairo_pattern_destroy(plate);

    // The waveform: noise that fades out along the way, under a steady sine.
    uint32_t state = 0x5eed;
    const double middle = kHeight / 2.0;
    cairo_move_to(cairo, 14, middle);
    for (int x = 14; x <= kWidth - 14; ++x) {
        const double along = (x - 14.0) / (kWidth - 28.0);
        const double noise = (1.0 - along) * (1.0 - along) * 14.0 * Noise(&state);
        const double tone = 22.0 * std::sin(2.0 * kPi * 3.0 * along) * std::sin(kPi * along);
        cairo_line_to(cairo, x, middle - tone - noise);
    }
    cairo_pattern_t* stroke = cairo_pattern_create_linear(14, 0, kWidth - 14, 0);
    cairo_pattern_add_color_stop_rgb(stroke, 0, 0.55, 0.58, 0.62);
    cairo_pattern_add_color_stop_rgb(stroke, 1, 0.35, 0.85, 1.00);
    cairo_set_source(cairo, stroke);
    cairo_set_line_width(cairo, 2.5);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cairo);
    cairo_pattern_destroy(stroke);

    cairo_destroy(cairo);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "drawlogo: %s: %s\n", argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
