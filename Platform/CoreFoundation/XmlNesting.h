// Inside the CoreFoundation stand-in: the nesting check that XML text passes
// before the XML parser sees it. Not for callers.
#pragma once

#include <cstddef>

namespace cf {

enum class CXmlNesting { kWithin, kTooDeep, kMalformed };

// The deepest nesting of elements in the text, checked against maxDepth
// without building anything. Comments, CDATA sections and processing
// instructions are skipped as XML skips them; a start tag ends at its first
// '>' whatever the quotes say, and a document type with an internal subset
// is refused, so the count never falls below what a parser can see. A NUL
// byte, a closing tag with no open element, or a tag, comment or section that
// does not end, is malformed.
CXmlNesting CheckXmlNesting(const char* text, size_t length, size_t maxDepth);

}  // namespace cf
