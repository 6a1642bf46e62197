/*
 * Keeps a tree of views in which each view owns, through unique_ptr, the views built inside it.
 * AddViewFromDescription parses a description, looks up a factory registered under the name with
 * the global group, and adopts the view the factory makes. Draw walks the tree parent first, then
 * the subviews in the order they were added. Click hands the point down to the first subview whose
 * frame holds it.
 */
#include "customview.h"

#include <cstring>

#include "daeerror.h"
#include "effectgroup.h"

namespace {

constexpr size_t kMaxClassName = 63;
constexpr size_t kIDSize = 4;

bool Holds(const Rect& frame, Point where)
{
    // The top and left edges are inclusive and the bottom and right exclusive, so a frame of zero
    // width or height holds no point.
    return where.v >= frame.top && where.v < frame.bottom && where.h >= frame.left && where.h < frame.right;
}

}  // namespace

CCustomView::CCustomView() : m_Frame{0, 0, 0, 0}, m_lID(0), m_lFlags(0), m_bVisible(false) {}

CCustomView::~CCustomView() {}

void CCustomView::SetSize(int16_t width, int16_t height)
{
    m_Frame = Rect{0, 0, height, width};
}

void CCustomView::DrawContents(Rect*) {}

void CCustomView::MouseDown(EventRecord*) {}

CCustomView* CCustomView::AddViewFromDescription(const char* description, const Rect& frame, int32_t flags)
{
    // "!" name "[('" four characters "')]"
    const char* open = description != nullptr && description[0] == '!' ? std::strchr(description, '[') : nullptr;
    const size_t nameLength = open != nullptr ? static_cast<size_t>(open - description - 1) : 0;
    // Example: "!Knob[('gain')]" has '[' at index 5, so the name length is 4, and exactly 7
    // characters "gain')]" follow "[('". A description with a wrong length or wrong punctuation
    // throws before any factory is looked up.
    if (open == nullptr || nameLength == 0 || nameLength > kMaxClassName || std::strncmp(open, "[('", 3) != 0 ||
        std::strlen(open + 3) != kIDSize + 3 || std::strcmp(open + 3 + kIDSize, "')]") != 0)
        throw CDAEError(kDigiErrBadViewDescription);

    // Zero-initialised, so the copied name is always terminated.
    char name[kMaxClassName + 1] = {};
    std::memcpy(name, description + 1, nameLength);
    CreateViewProc create = gThisGroup != nullptr ? gThisGroup->FindViewClass(name) : nullptr;
    CCustomView* view = create != nullptr ? create() : nullptr;
    if (view == nullptr)
        return nullptr;
    // The view is adopted before its fields are set, so this view owns it even if later steps
    // change.
    m_Subviews.push_back(std::unique_ptr<CCustomView>(view));
    view->m_Frame = frame;
    view->m_lFlags = flags;
    const char* id = open + 3;
    // The four id characters pack big-endian, the first character in the top byte.
    view->m_lID = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(id[0])) << 24 |
                                       static_cast<uint32_t>(static_cast<unsigned char>(id[1])) << 16 |
                                       static_cast<uint32_t>(static_cast<unsigned char>(id[2])) << 8 |
                                       static_cast<unsigned char>(id[3]));
    return view;
}

void CCustomView::Draw(Rect* area)
{
    DrawContents(area);
    for (auto& view : m_Subviews)
        view->Draw(area);
}

void CCustomView::Click(Point where)
{
    // The first subview in order of adding that holds the point takes the click, and this view's
    // MouseDown is not called. The point is passed down unchanged.
    for (auto& view : m_Subviews)
        if (Holds(view->m_Frame, where)) {
            view->Click(where);
            return;
        }
    // Only what and where are set; every other field of the event is zero.
    EventRecord event = {};
    event.what = mouseDown;
    event.where = where;
    MouseDown(&event);
}
