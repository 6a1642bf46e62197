#include "XmlNesting.h"

#include <string_view>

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

enum class CTag { kStart, kEmpty, kEnd, kOther, kMalformed };

// One piece of markup other than a comment or CDATA section, given the text
// between its '<' and its first '>'.
CTag ReadTag(std::string_view text)
{
    if (text.find('<') != std::string_view::npos)
        return CTag::kMalformed;
    CMarkupReader reader(text);
    if (reader.Take('?')) {
        // A processing instruction such as the XML declaration: a target name,
        // then anything up to "?>".
        const bool named = !reader.Name().empty();
        return named && text.back() == '?' && QuotesPaired(text) ? CTag::kOther : CTag::kMalformed;
    }
    if (reader.Take('!')) {
        // The document type, with an external identifier at most.
        const bool doctype = reader.Name() == "DOCTYPE" && reader.SkipSpace();
        const bool subset = text.find('[') != std::string_view::npos;
        return doctype && !subset && QuotesPaired(text) ? CTag::kOther : CTag::kMalformed;
    }
    const bool end = reader.Take('/');
    const std::string_view name = reader.Name();
    if (name.empty())
        return CTag::kMalformed;
    const bool spaced = reader.SkipSpace();
    if (!end && spaced && name == "plist" && reader.Name() == "version") {
        reader.SkipSpace();
        if (!reader.Take('='))
            return CTag::kMalformed;
        reader.SkipSpace();
        if (!reader.QuotedValue())
            return CTag::kMalformed;
        reader.SkipSpace();
    }
    if (end)
        return reader.AtEnd() ? CTag::kEnd : CTag::kMalformed;
    if (reader.AtEnd())
        return CTag::kStart;
    return reader.Take('/') && reader.AtEnd() ? CTag::kEmpty : CTag::kMalformed;
}

}  // namespace

cf::CXmlNesting cf::CheckXmlNesting(const char* text, size_t length, size_t maxDepth)
{
    const std::string_view xml(text, length);
    // XML text holds no NUL; the parser would end a name or text there.
    if (xml.find('\0') != std::string_view::npos)
        return CXmlNesting::kMalformed;
    size_t depth = 0;
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        if (rest.compare(0, 4, "<!--") == 0) {
            // XML allows no "--" inside a comment, so the first one ends it.
            const size_t dashes = xml.find("--", at + 4);
            if (dashes == std::string_view::npos || dashes + 2 >= xml.size() || xml[dashes + 2] != '>')
                return CXmlNesting::kMalformed;
            at = dashes + 3;
            continue;
        }
        if (rest.compare(0, 9, "<![CDATA[") == 0) {
            const size_t close = xml.find("]]>", at + 9);
            if (close == std::string_view::npos)
                return CXmlNesting::kMalformed;
            at = close + 3;
            continue;
        }
        const size_t close = xml.find('>', at + 1);
        if (close == std::string_view::npos)
            return CXmlNesting::kMalformed;
        switch (ReadTag(xml.substr(at + 1, close - at - 1))) {
        case CTag::kStart:
            if (++depth > maxDepth)
                return CXmlNesting::kTooDeep;
            break;
        case CTag::kEnd:
            if (depth == 0)
                return CXmlNesting::kMalformed;
            --depth;
            break;
        case CTag::kEmpty:
            // An empty element is a level of its own: "<array/>" inside the
            // deepest open element makes libplist's tree one deeper.
            if (depth + 1 > maxDepth)
                return CXmlNesting::kTooDeep;
            break;
        case CTag::kOther:
            break;
        case CTag::kMalformed:
            return CXmlNesting::kMalformed;
        }
        at = close + 1;
    }
    return CXmlNesting::kWithin;
}
