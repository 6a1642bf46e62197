// The process's screen, as the VSTGUI stand-in sees it: window pixels, the
// mouse, pop-up menus and a record of what is drawn. Not part of VSTGUI: the
// stand-in's editors (compiled into each plug-in image) draw and read input
// through it, and hosts and tests (often in another image) script the input
// and look at the result. Objects of the process-wide library, so every
// image of a process sees one screen. User-interface thread; the calls lock,
// so a test may also script from another thread.
#pragma once

#include <stdint.h>

#include <cairo.h>

#include "CFBase.h"

// Window pixels. A window is any non-null pointer a host hands a plug-in
// (never dereferenced); its surface (ARGB, premultiplied, transparent at
// first) is made on first use and grows to at least width × height. Null for
// a null window or sizes out of 1 to 16384. The surface stays the screen's:
// callers draw into it and never destroy it.
CF_EXPORT cairo_surface_t* QuellixScreenGetWindowSurface(void* window, int width, int height);
// Drops the window's pixels (a host closing its window).
CF_EXPORT void QuellixScreenForgetWindow(void* window);
// Writes the area (left, top)–(right, bottom) of the window's pixels as a
// PNG file; 0, or −1 when the window has no pixels, the area is empty or
// leaves them, or the file cannot be written.
CF_EXPORT int QuellixScreenWriteWindowPNG(void* window, int left, int top, int right, int bottom, const char* path);
// One pixel as 0xAARRGGBB, not premultiplied; 0 outside the window's pixels.
CF_EXPORT uint32_t QuellixScreenGetPixel(void* window, int h, int v);

// The mouse, scripted: a queue of states (a position in window coordinates
// and the buttons held, kLButton = 1). Reading the buttons takes the next
// state from the queue and makes it current; with the queue empty the
// pointer stays where it is with no button held, so every tracking loop
// ends.
CF_EXPORT void QuellixScreenPushMouse(int h, int v, int buttons);
CF_EXPORT int QuellixScreenNextMouseButtons(void);
// The current position.
CF_EXPORT void QuellixScreenGetMouse(int* h, int* v);

// Pop-up menus ask a chooser: a queue of answers, each an entry index or −1
// to cancel. An empty queue cancels. An answer that names no entry cancels.
CF_EXPORT void QuellixScreenPushMenuChoice(int index);
// Shows a pop-up of count entries with the current one marked and returns
// the chosen index, or −1. The entries and the answer go to the record.
CF_EXPORT int QuellixScreenPopUpMenu(const char* const* entries, int count, int current);

// Empties the mouse's and the chooser's queues; the pointer goes to (0, 0)
// with no button held.
CF_EXPORT void QuellixScreenResetInput(void);

// The screen's fonts: DejaVu Sans (Debian's fonts-dejavu-core) read with
// FreeType, in its regular, bold, oblique and bold oblique faces; made once
// per process and never destroyed (callers do not destroy it either). Null
// when the font's file cannot be read.
CF_EXPORT cairo_font_face_t* QuellixScreenFontFace(int bold, int italic);

// The draw record. While recording, every drawing operation adds one line
// (format in README.md). Starting to record empties the record.
CF_EXPORT void QuellixScreenSetRecording(int on);
CF_EXPORT int QuellixScreenIsRecording(void);
CF_EXPORT void QuellixScreenRecord(const char* line);
// A copy of the record, one line per operation (the caller frees it with
// free()); never null.
CF_EXPORT char* QuellixScreenCopyRecord(void);
