/* The few QuickDraw records the library's views and the host calls use:
   rectangles, points, a port with its window and a mouse-down event.
   Plain C, in the layouts a host passes them. Kept apart so that they can
   come from a Carbon stand-in instead, unchanged. */
#ifndef DIGI_QUICKDRAW_H
#define DIGI_QUICKDRAW_H

#include <stdint.h>

/* top, left, bottom, right */
typedef struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} Rect;

/* vertical first */
typedef struct Point {
    int16_t v;
    int16_t h;
} Point;

/* A drawing port: here only the window it draws into. */
typedef struct GrafPort {
    void* window;
} GrafPort;
typedef GrafPort* GrafPtr;

static inline void* GetWindowFromPort(GrafPtr port)
{
    return port != 0 ? port->window : 0;
}

typedef struct EventRecord {
    uint16_t what;
    uint32_t message;
    uint32_t when;
    Point where;
    uint16_t modifiers;
} EventRecord;

enum { mouseDown = 1 };

#endif
