// Inside the CoreFoundation stand-in: the check of structure, nesting and
// counts that property-list text passes before the XML parser sees it. Not
// for callers.
#pragma once

#include <cstddef>

#include "CFPropertyList.h"

namespace cf {

enum class CXmlCheck { kWithin, kTooDeep, kTooManyKeys, kTooManyReferences, kMalformed };

struct CXmlLimits {
    size_t depth;       // of nested elements
    size_t keys;        // <key> elements in the whole text
    size_t references;  // in the whole text, as it holds them or as its values are written (below)
};

// The element nesting that kQuellixPropertyListMaxNesting arrays and
// dictionaries need: the <plist> element and a leaf (or <key>) inside the
// deepest container add two.
constexpr size_t kMaxPropertyListElementDepth = static_cast<size_t>(kQuellixPropertyListMaxNesting) + 2;

constexpr CXmlLimits kPropertyListXmlLimits = {kMaxPropertyListElementDepth,
                                               static_cast<size_t>(kQuellixPropertyListMaxKeys),
                                               static_cast<size_t>(kQuellixPropertyListMaxReferences)};

// Checks the text against the limits without building anything: the deepest
// nesting of elements, and the numbers of keys and of references, each of
// which can cost libplist time in proportion to the size of the text
// (CFPropertyList.h). The count of references bounds both those the text
// holds (each '&' of character data starts one) and those libplist's writer
// writes for the values read (one for each '<', '>' and '&' of a value): each
// '&' and '>' of character data and each '<', '>' and '&' of a CDATA section
// counts one, so that whatever reads writes a text that reads again. The text
// is read as XML reads it, and only in a form where no reader can end a piece
// of markup anywhere else:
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
CXmlCheck CheckXml(const char* text, size_t length, const CXmlLimits& limits);

}  // namespace cf
