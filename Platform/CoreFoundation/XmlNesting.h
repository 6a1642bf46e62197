// Inside the CoreFoundation stand-in: the nesting check that property-list
// text passes before the XML parser sees it. Not for callers.
#pragma once

#include <cstddef>

#include "CFPropertyList.h"

namespace cf {

enum class CXmlNesting { kWithin, kTooDeep, kMalformed };

// The element nesting that kQuellixPropertyListMaxNesting arrays and
// dictionaries need: the <plist> element and a leaf (or <key>) inside the
// deepest container add two.
constexpr size_t kMaxPropertyListElementDepth = static_cast<size_t>(kQuellixPropertyListMaxNesting) + 2;

// The deepest nesting of elements in the text, checked against maxDepth
// without building anything. The text is read as XML reads it, and only in a
// form where no reader can end a piece of markup anywhere else:
//
// - a comment ends at its first "--", which must be followed by '>'; a CDATA
//   section ends at its first "]]>";
// - every other piece of markup ends at its first '>' and holds no '<';
// - an element's tag is a bare name (`<name>`, `<name/>`, `</name>`, white
//   space allowed before the end); the one attribute is `version` on
//   `<plist>`, its value quoted and holding no quote, '<' or '>';
// - a processing instruction (`<?name ...?>`) or a document type (`<!DOCTYPE
//   ...>`, without an internal subset) may hold quoted text, each quote closed
//   by its own kind within the markup and holding no quote of either kind;
// - no other declaration, and no NUL byte;
// - one root element, and at most one element inside each <plist>.
//
// So the '>' that ends a tag is the same whether a reader honours double
// quotes, single quotes, both or neither, every element is the child of the
// one it appears in, and a parser of such a text can nest no deeper than the
// count here. Anything else, a closing tag with no open element, an element
// after the root element, or markup that does not end, is malformed.
CXmlNesting CheckXmlNesting(const char* text, size_t length, size_t maxDepth);

}  // namespace cf
