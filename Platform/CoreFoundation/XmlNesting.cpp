#include "XmlNesting.h"

#include <cstring>
#include <string_view>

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
        // Markup whose content is not elements: skipped to its end.
        std::string_view end;
        if (rest.compare(0, 4, "<!--") == 0)
            end = "-->";
        else if (rest.compare(0, 9, "<![CDATA[") == 0)
            end = "]]>";
        else if (rest.compare(0, 2, "<?") == 0)
            end = "?>";
        if (!end.empty()) {
            const size_t close = xml.find(end, at + 2);
            if (close == std::string_view::npos)
                return CXmlNesting::kMalformed;
            at = close + end.size();
            continue;
        }
        const size_t close = xml.find('>', at + 1);
        if (close == std::string_view::npos)
            return CXmlNesting::kMalformed;
        if (rest.compare(0, 2, "<!") == 0) {
            // A declaration such as the document type, without an internal subset.
            if (xml.substr(at, close - at).find('[') != std::string_view::npos)
                return CXmlNesting::kMalformed;
        } else if (rest.compare(0, 2, "</") == 0) {
            if (depth == 0)
                return CXmlNesting::kMalformed;
            --depth;
        } else if (xml[close - 1] != '/') {
            if (++depth > maxDepth)
                return CXmlNesting::kTooDeep;
        }
        at = close + 1;
    }
    return CXmlNesting::kWithin;
}
