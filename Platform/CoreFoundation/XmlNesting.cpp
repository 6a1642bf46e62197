#include "XmlNesting.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// XML's white space, the same four bytes the parser skips.
constexpr std::string_view kSpace = " \t\r\n";

bool IsSpace(char c)
{
    return kSpace.find(c) != std::string_view::npos;
}

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The bytes of text that are one of chars.
template <typename... Chars>
size_t CountOf(std::string_view text, Chars... chars)
{
    size_t count = 0;
    for (const char c : text)
        count += ((c == chars) || ...) ? 1 : 0;
    return count;
}

// Reads the text of one piece of markup, between its '<' and its '>'.
class CMarkupReader {
public:
    explicit CMarkupReader(std::string_view text) : m_Text(text) {}

    bool AtEnd() const { return m_At == m_Text.size(); }

    bool Take(char c)
    {
        if (AtEnd() || m_Text[m_At] != c)
            return false;
        ++m_At;
        return true;
    }

    // Skips white space; false when there was none.
    bool SkipSpace()
    {
        const size_t start = m_At;
        while (!AtEnd() && IsSpace(m_Text[m_At]))
            ++m_At;
        return m_At > start;
    }

    // An ASCII name; empty when none starts here.
    std::string_view Name()
    {
        const size_t start = m_At;
        if (!AtEnd() && IsNameStart(m_Text[m_At]))
            while (!AtEnd() && IsNameChar(m_Text[m_At]))
                ++m_At;
        return m_Text.substr(start, m_At - start);
    }

    // A value in double or single quotes that holds no quote and no '<'.
    bool QuotedValue()
    {
        if (AtEnd() || !IsQuote(m_Text[m_At]))
            return false;
        const char quote = m_Text[m_At++];
        while (!AtEnd() && !IsQuote(m_Text[m_At]) && m_Text[m_At] != '<')
            ++m_At;
        return Take(quote);
    }

private:
    std::string_view m_Text;
    size_t m_At = 0;
};

// Free text of a processing instruction or document type: every quote opens
// a value that a quote of the same kind closes, with no quote of either kind
// between, so readers that honour one kind, both or none agree where the
// markup ends.
bool QuotesPaired(std::string_view text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (!IsQuote(text[at]))
            continue;
        const size_t close = text.find_first_of("\"'", at + 1);
        if (close == std::string_view::npos || text[close] != text[at])
            return false;
        at = close;
    }
    return true;
}

enum class CTagKind { kStart, kEmpty, kEnd, kOther, kMalformed };

struct CTag {
    CTagKind kind;
    std::string_view name;  // of an element's tag
};

// One piece of markup other than a comment or CDATA section, given the text
// between its '<' and its first '>'.
CTag ReadTag(std::string_view text)
{
    if (text.find('<') != std::string_view::npos)
        return {CTagKind::kMalformed, {}};
    CMarkupReader reader(text);
    if (reader.Take('?')) {
        // A processing instruction such as the XML declaration: a target name,
        // then anything up to "?>".
        const bool named = !reader.Name().empty();
        return {named && text.back() == '?' && QuotesPaired(text) ? CTagKind::kOther : CTagKind::kMalformed, {}};
    }
    if (reader.Take('!')) {
        // The document type, with an external identifier at most.
        const bool doctype = reader.Name() == "DOCTYPE" && reader.SkipSpace();
        const bool subset = text.find('[') != std::string_view::npos;
        return {doctype && !subset && QuotesPaired(text) ? CTagKind::kOther : CTagKind::kMalformed, {}};
    }
    const bool end = reader.Take('/');
    const std::string_view name = reader.Name();
    if (name.empty())
        return {CTagKind::kMalformed, {}};
    const bool spaced = reader.SkipSpace();
    if (!end && spaced && name == "plist" && reader.Name() == "version") {
        reader.SkipSpace();
        if (!reader.Take('='))
            return {CTagKind::kMalformed, {}};
        reader.SkipSpace();
        if (!reader.QuotedValue())
            return {CTagKind::kMalformed, {}};
        reader.SkipSpace();
    }
    if (end)
        return {reader.AtEnd() ? CTagKind::kEnd : CTagKind::kMalformed, name};
    if (reader.AtEnd())
        return {CTagKind::kStart, name};
    return {reader.Take('/') && reader.AtEnd() ? CTagKind::kEmpty : CTagKind::kMalformed, name};
}

// The elements of a document as the scan meets them: their nesting, the one
// root element, the one value of each <plist>, and the count of keys.
class CElements {
public:
    explicit CElements(const cf::CXmlLimits& limits) : m_Limits(limits) {}

    // An element begins (an empty one also ends at once).
    cf::CXmlCheck Begin(std::string_view name, bool empty)
    {
        // XML has one root element: libplist would take an empty root as the
        // parent of what follows. A <plist> holds one value: libplist would
        // likewise nest a second one in an empty first one.
        if (m_Open.empty() ? m_bRootClosed : m_Open.back().plist && m_Open.back().holdsElement)
            return cf::CXmlCheck::kMalformed;
        if (!m_Open.empty())
            m_Open.back().holdsElement = true;
        // An empty element is a level of its own: "<array/>" inside the
        // deepest open element makes libplist's tree one deeper.
        if (m_Open.size() + 1 > m_Limits.depth)
            return cf::CXmlCheck::kTooDeep;
        if (name == "key" && ++m_Keys > m_Limits.keys)
            return cf::CXmlCheck::kTooManyKeys;
        if (empty)
            m_bRootClosed = m_Open.empty();
        else
            m_Open.push_back({name == "plist", false});
        return cf::CXmlCheck::kWithin;
    }

    // The innermost open element ends.
    cf::CXmlCheck End()
    {
        if (m_Open.empty())
            return cf::CXmlCheck::kMalformed;
        m_Open.pop_back();
        m_bRootClosed = m_Open.empty();
        return cf::CXmlCheck::kWithin;
    }

private:
    struct COpen {
        bool plist;
        bool holdsElement;
    };

    const cf::CXmlLimits& m_Limits;
    std::vector<COpen> m_Open;  // at most m_Limits.depth
    bool m_bRootClosed = false;
    size_t m_Keys = 0;
};

}  // namespace

cf::CXmlCheck cf::CheckXml(const char* text, size_t length, const CXmlLimits& limits)
{
    const std::string_view xml(text, length);
    // XML text holds no NUL; the parser would end a name or text there.
    if (xml.find('\0') != std::string_view::npos)
        return CXmlCheck::kMalformed;
    CElements elements(limits);
    size_t references = 0;
    size_t at = 0;
    for (;;) {
        // Character data up to the next markup: each '&' starts a reference,
        // and each '>' is written as one.
        const size_t markup = std::min(xml.find('<', at), xml.size());
        references += CountOf(xml.substr(at, markup - at), '&', '>');
        if (references > limits.references)
            return CXmlCheck::kTooManyReferences;
        if (markup == xml.size())
            break;
        at = markup;
        const std::string_view rest = xml.substr(at);
        if (rest.compare(0, 4, "<!--") == 0) {
            // XML allows no "--" inside a comment, so the first one ends it.
            const size_t dashes = xml.find("--", at + 4);
            if (dashes == std::string_view::npos || dashes + 2 >= xml.size() || xml[dashes + 2] != '>')
                return CXmlCheck::kMalformed;
            at = dashes + 3;
            continue;
        }
        if (rest.compare(0, 9, "<![CDATA[") == 0) {
            // Its text is taken as it stands, and written with references.
            const size_t close = xml.find("]]>", at + 9);
            if (close == std::string_view::npos)
                return CXmlCheck::kMalformed;
            references += CountOf(xml.substr(at + 9, close - at - 9), '<', '>', '&');
            if (references > limits.references)
                return CXmlCheck::kTooManyReferences;
            at = close + 3;
            continue;
        }
        const size_t close = xml.find('>', at + 1);
        if (close == std::string_view::npos)
            return CXmlCheck::kMalformed;
        const CTag tag = ReadTag(xml.substr(at + 1, close - at - 1));
        CXmlCheck check = CXmlCheck::kWithin;
        switch (tag.kind) {
        case CTagKind::kStart:
        case CTagKind::kEmpty:
            check = elements.Begin(tag.name, tag.kind == CTagKind::kEmpty);
            break;
        case CTagKind::kEnd:
            check = elements.End();
            break;
        case CTagKind::kOther:
            break;
        case CTagKind::kMalformed:
            check = CXmlCheck::kMalformed;
            break;
        }
        if (check != CXmlCheck::kWithin)
            return check;
        at = close + 1;
    }
    return CXmlCheck::kWithin;
}
