// The process's screen: window pixels, the scripted mouse, the pop-up
// chooser and the draw record, once per process.
#include "QuellixScreen.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "recordtext.h"

namespace {

// Both requested sides are checked against this before any surface is made or grown. A surface
// only grows to the larger of its old and requested sides, so none made here exceeds 16384 on a
// side.
constexpr int kMaxSide = 16384;  // pixels; larger windows are refused
// Joined directly with a name from kFontFiles to form the path handed to FreeType, so the trailing
// slash is needed.
constexpr char kFontFolder[] = "/usr/share/fonts/truetype/dejavu/";
// By bold · 2 + italic.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};

// One scripted mouse state: h and v in window coordinates plus the button bits. The same struct
// serves as a queue entry and as the current pointer.
struct CMouseState {
    int h, v, buttons;
};

// Built on first use and never destroyed: a plug-in's objects may still
// draw while the process ends.
struct CScreen {
    // Guards every other field. Each exported function holds it for its whole body, and
    // RecordLocked expects it already held.
    std::mutex lock;
    // Keyed by the host's window pointer, which is only compared and never dereferenced.
    std::map<void*, cairo_surface_t*> windows;
    // Pending states, consumed front first by QuellixScreenNextMouseButtons.
    std::deque<CMouseState> mouse;
    // The current state reported by QuellixScreenGetMouse. It keeps the last dequeued position
    // after the queue runs dry.
    CMouseState pointer = {0, 0, 0};
    // Pending answers for QuellixScreenPopUpMenu, one consumed per pop-up.
    std::deque<int> menuChoices;
    bool recording = false;
    // Newline-terminated lines, cleared each time recording is switched on.
    std::string record;
    // Initialised by the first face request that needs it and then reused for every later face.
    FT_Library fonts = nullptr;
    cairo_font_face_t* faces[4] = {};
    // Indexed like faces (bold·2 + italic). It marks a face as attempted even if loading failed,
    // so a missing font file is tried only once and that face stays null from then on.
    bool facesTried[4] = {};
};

// Allocated through a function-local static, so the first call constructs it once even with
// concurrent callers, and no destructor ever runs.
CScreen& Screen()
{
    static CScreen* const screen = new CScreen;
    return *screen;
}

// A surface of the size with the old one's pixels at its top left.
cairo_surface_t* Grown(cairo_surface_t* old, int width, int height)
{
    // The new surface starts transparent. Painting the old one with the SOURCE operator copies its
    // pixels, alpha included, into the top-left corner. The old surface is destroyed here, so the
    // caller must replace its stored pointer with the result.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (old != nullptr) {
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_surface(cairo, old, 0, 0);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(old);
    }
    return surface;
}

void RecordLocked(CScreen& screen, const std::string& line)
{
    // Lines are dropped while not recording; the caller holds screen.lock.
    if (screen.recording)
        screen.record += line + "\n";
}

}  // namespace

cairo_surface_t* QuellixScreenGetWindowSurface(void* window, int width, int height)
{
    // Examples: a size of 0×300 or 20000×10 returns null without adding a map entry.
    if (window == nullptr || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // A reference into the map, so the assignment below updates the stored surface. A first
    // request inserts a null entry, which the following test then replaces.
    cairo_surface_t*& surface = screen.windows[window];
    if (surface == nullptr || cairo_image_surface_get_width(surface) < width ||
        cairo_image_surface_get_height(surface) < height) {
        const int oldWidth = surface != nullptr ? cairo_image_surface_get_width(surface) : 0;
        const int oldHeight = surface != nullptr ? cairo_image_surface_get_height(surface) : 0;
        // Each side becomes the larger of old and requested, so a surface never shrinks. A 400×300
        // surface asked for 200×500 becomes 400×500 with its old pixels kept.
        surface = Grown(surface, std::max(width, oldWidth), std::max(height, oldHeight));
    }
    return surface;
}

void QuellixScreenForgetWindow(void* window)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // An unknown window, null included, is ignored.
    const auto found = screen.windows.find(window);
    if (found == screen.windows.end())
        return;
    cairo_surface_destroy(found->second);
    screen.windows.erase(found);
}

int QuellixScreenWriteWindowPNG(void* window, int left, int top, int right, int bottom, const char* path)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    const auto found = screen.windows.find(window);
    // Rejects an area that is empty, starts before the origin or reaches past the surface. On a
    // 400×300 surface, (0, 0)–(400, 300) is accepted but (0, 0)–(401, 300) returns −1.
    if (found == screen.windows.end() || path == nullptr || left < 0 || top < 0 || right <= left ||
        bottom <= top || right > cairo_image_surface_get_width(found->second) ||
        bottom > cairo_image_surface_get_height(found->second))
        return -1;
    cairo_surface_t* area = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_t* cairo = cairo_create(area);
    // Offsetting the source by (−left, −top) puts window pixel (left, top) at (0, 0) of the area.
    cairo_set_source_surface(cairo, found->second, -left, -top);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    // Any cairo write failure, such as an unwritable path, becomes −1.
    const cairo_status_t status = cairo_surface_write_to_png(area, path);
    cairo_surface_destroy(area);
    return status == CAIRO_STATUS_SUCCESS ? 0 : -1;
}

uint32_t QuellixScreenGetPixel(void* window, int h, int v)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    const auto found = screen.windows.find(window);
    if (found == screen.windows.end())
        return 0;
    cairo_surface_t* surface = found->second;
    if (h < 0 || v < 0 || h >= cairo_image_surface_get_width(surface) || v >= cairo_image_surface_get_height(surface))
        return 0;
    // Flushing makes pending cairo drawing reach the memory read below.
    cairo_surface_flush(surface);
    uint32_t pixel;
    // ARGB32 pixels are native 32-bit words, so alpha lands in the top byte and blue in the
    // lowest. Rows are stride bytes apart, which can exceed width·4.
    std::memcpy(&pixel, cairo_image_surface_get_data(surface) + v * cairo_image_surface_get_stride(surface) + h * 4,
                sizeof pixel);
    // Undo the premultiplication of each colour component.
    const uint32_t alpha = pixel >> 24;
    // A fully transparent pixel has no recoverable colour and reads as 0.
    if (alpha == 0)
        return 0;
    uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (((pixel >> shift & 0xFF) * 255 + alpha / 2) / alpha) << shift;
    return result;
}

cairo_font_face_t* QuellixScreenFontFace(int bold, int italic)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    const int index = (bold != 0 ? 2 : 0) + (italic != 0 ? 1 : 0);
    if (!screen.facesTried[index]) {
        screen.facesTried[index] = true;
        FT_Face face = nullptr;
        // FreeType is initialised on the first face attempted. If initialisation or loading fails,
        // faces[index] stays null.
        if ((screen.fonts != nullptr || FT_Init_FreeType(&screen.fonts) == 0) &&
            FT_New_Face(screen.fonts, (std::string(kFontFolder) + kFontFiles[index]).c_str(), 0, &face) == 0)
            screen.faces[index] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    return screen.faces[index];
}

void QuellixScreenPushMouse(int h, int v, int buttons)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.mouse.push_back(CMouseState{h, v, buttons});
}

int QuellixScreenNextMouseButtons(void)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // With the queue empty only the buttons are cleared and the position stays, so a loop polling
    // until release always ends.
    if (screen.mouse.empty()) {
        screen.pointer.buttons = 0;
    } else {
        // The dequeued state becomes current, so a following QuellixScreenGetMouse reports its
        // position.
        screen.pointer = screen.mouse.front();
        screen.mouse.pop_front();
    }
    return screen.pointer.buttons;
}

void QuellixScreenGetMouse(int* h, int* v)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (h != nullptr)
        *h = screen.pointer.h;
    if (v != nullptr)
        *v = screen.pointer.v;
}


void QuellixScreenPushMenuChoice(int index)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.menuChoices.push_back(index);
}

int QuellixScreenPopUpMenu(const char* const* entries, int count, int current)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // Lists the current index, the count and each entry as RecordQuoted renders it. With entries
    // null, only this header is written.
    std::string line = "popup current " + std::to_string(current) + " entries " + std::to_string(count);
    for (int i = 0; i < count && entries != nullptr; ++i)
        line += " " + RecordQuoted(entries[i]);
    RecordLocked(screen, line);
    int choice = -1;
    // One answer is consumed per pop-up, even an answer that then proves out of range.
    if (!screen.menuChoices.empty()) {
        choice = screen.menuChoices.front();
        screen.menuChoices.pop_front();
    }
    // With count 3, an answer of 3 or −5 becomes −1, a cancel.
    if (choice < 0 || choice >= count)
        choice = -1;
    // The choice is recorded after the entries, so each pop-up adds two lines while recording.
    RecordLocked(screen, "popup choice " + std::to_string(choice));
    return choice;
}

void QuellixScreenResetInput(void)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // Only input is reset; windows, fonts and the record are left as they are.
    screen.mouse.clear();
    screen.pointer = CMouseState{0, 0, 0};
    screen.menuChoices.clear();
}

void QuellixScreenSetRecording(int on)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // Any non-zero value turns recording on and clears the record. Turning it off keeps the record
    // for a later copy.
    screen.recording = on != 0;
    if (screen.recording)
        screen.record.clear();
}

int QuellixScreenIsRecording(void)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.recording ? 1 : 0;
}

void QuellixScreenRecord(const char* line)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // A null line is recorded as an empty line.
    RecordLocked(screen, line != nullptr ? line : "");
}

char* QuellixScreenCopyRecord(void)
{
    CScreen& screen = Screen();
    std::lock_guard<std::mutex> guard(screen.lock);
    // size() + 1 includes the terminator, so an empty record copies as an empty string.
    char* copy = static_cast<char*>(std::malloc(screen.record.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, screen.record.c_str(), screen.record.size() + 1);
    return copy;
}
