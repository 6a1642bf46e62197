// Text displays: the value display, the text label and the pop-up menu.
#include <algorithm>
#include <cstdio>
#include <string>

#include "QuellixScreen.h"
#include "vstcontrols.h"

namespace {

constexpr size_t kTextSize = 256;  // a label's or an entry's text with its NUL
const CColor kShadowGrey = {127, 127, 127, 255};

}  // namespace

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, 0, background),
      style(style),
      m_Font(kNormalFont),
      m_TxtFace(kNormalFace),
      m_HoriAlign(kCenterText),
      m_FontColor(kBlackCColor),
      m_BackColor(kWhiteCColor),
      m_FrameColor(kBlackCColor),
      m_ShadowColor(kShadowGrey)
{
}

void CParamDisplay::draw(CDrawContext* context)
{
    char text[kTextSize];
    // Field width 2 with two decimals, so a value of 0.5 shows "0.50".
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* string, CBitmap* newBack)
{
    // kNoDrawStyle skips the background as well as the text.
    if ((style & kNoDrawStyle) != 0)
        return;
    // A bitmap passed in replaces the background for this one draw only.
    CBitmap* back = newBack != nullptr ? newBack : pBackground;
    if (back != nullptr) {
        back->draw(context, size);
    } else {
        context->setFillColor(m_BackColor);
        context->fillRect(size);
        // A frame is drawn only around the filled colour. It is never drawn over a bitmap.
        if ((style & kNoFrame) == 0) {
            context->setFrameColor(m_FrameColor);
            context->drawRect(size);
        }
    }
    // The background is still drawn when there is no text.
    if ((style & kNoTextStyle) != 0 || string == nullptr)
        return;
    context->setFont(m_Font, 0, m_TxtFace);
    // The shadow is drawn first, one pixel down and to the right, so the text in the font colour
    // covers it.
    if ((style & kShadowText) != 0) {
        CRect shadow = size;
        shadow.offset(1, 1);
        context->setFontColor(m_ShadowColor);
        context->drawString(string, shadow, 0, m_HoriAlign);
    }
    context->setFontColor(m_FontColor);
    context->drawString(string, size, 0, m_HoriAlign);
}

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, long style)
    : CParamDisplay(size, background, style), m_szText{}
{
    setText(text);
}

void CTextLabel::setText(const char* text)
{
    // A null text is kept as an empty one, and a longer text is cut to 255 characters and its NUL.
    // The label is marked dirty to be drawn at the next idle.
    std::snprintf(m_szText, sizeof m_szText, "%s", text != nullptr ? text : "");
    setDirty();
}

void CTextLabel::draw(CDrawContext* context)
{
    drawText(context, m_szText);
}

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* bgWhenClick, long style)
    : CParamDisplay(size, background, style), m_pBgWhenClick(bgWhenClick), m_lCurrent(0)
{
    // The base constructor passes no listener and tag 0, so both are set here.
    this->listener = listener;
    this->tag = tag;
    if (m_pBgWhenClick != nullptr)
        m_pBgWhenClick->remember();
}

COptionMenu::~COptionMenu()
{
    if (m_pBgWhenClick != nullptr)
        m_pBgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text, long index)
{
    if (text == nullptr)
        return false;
    // Each entry is cut to 255 characters, so getEntry's 256-byte copy always holds it whole.
    const std::string entry(text, std::min(std::char_traits<char>::length(text), kTextSize - 1));
    // An index out of range appends. With three entries, index 1 puts the new one second and
    // shifts the later ones up.
    if (index < 0 || index >= getNbEntries())
        m_Entries.push_back(entry);
    else
        m_Entries.insert(m_Entries.begin() + index, entry);
    // The maximum follows the count: three entries give 2, so setValue(index) is never held down
    // to a smaller value.
    setMax(static_cast<float>(getNbEntries() - 1));
    return true;
}

bool COptionMenu::setCurrent(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    m_lCurrent = index;
    setValue(static_cast<float>(index));
    return true;
}

bool COptionMenu::getEntry(long index, char* text) const
{
    if (text == nullptr || index < 0 || index >= getNbEntries())
        return false;
    std::snprintf(text, kTextSize, "%s", m_Entries[static_cast<size_t>(index)].c_str());
    return true;
}

void COptionMenu::draw(CDrawContext* context)
{
    // With no entries there is no current text, and the menu shows an empty string.
    drawText(context, m_lCurrent < getNbEntries() ? m_Entries[static_cast<size_t>(m_lCurrent)].c_str() : "");
}

void COptionMenu::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if ((buttons & kLButton) == 0)
        return;
    beginEdit();
    // The clicked look appears at once, and marking the menu dirty makes the redraw after the menu
    // closes restore the normal look.
    if (m_pBgWhenClick != nullptr) {
        m_pBgWhenClick->draw(context, size);
        setDirty();
    }
    popUp(context);
    if (isDirty())
        redraw(context);
    endEdit();
}

void COptionMenu::popUp(CDrawContext* context)
{
    // These pointers go into the entries' own strings, which stay unchanged while the chooser
    // runs.
    std::vector<const char*> entries;
    for (const std::string& entry : m_Entries)
        entries.push_back(entry.c_str());
    const int choice = QuellixScreenPopUpMenu(entries.data(), static_cast<int>(entries.size()),
                                              static_cast<int>(m_lCurrent));
    // A negative choice means nothing was picked. A valid pick is told to the listener even when
    // it is already current.
    if (choice >= 0 && setCurrent(choice))
        ChangedByUser(context);
}
