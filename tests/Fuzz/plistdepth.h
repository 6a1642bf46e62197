// For the fuzz targets of property-list readers: the bytes that pass the
// reader's own checks of size and nesting reach libplist, and the tree libplist
// builds of them must be no deeper than the nesting those checks allow. A
// deeper one means that the check and the parser disagree about where markup
// ends; the target traps before freeing it, since freeing recurses once per
// level.
#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation.h"
#include "XmlNesting.h"

// The depth of libplist's tree (a lone value is 1), measured without
// recursion.
inline size_t PlistDepth(plist_t root)
{
    size_t deepest = 0;
    std::vector<std::pair<plist_t, size_t>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = depth > deepest ? depth : deepest;
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            for (uint32_t i = 0, count = plist_array_get_size(node); i < count; ++i)
                pending.emplace_back(plist_array_get_item(node, i), depth + 1);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (plist_t item = nullptr;;) {
                plist_dict_next_item(node, iterator, nullptr, &item);
                if (item == nullptr)
                    break;
                pending.emplace_back(item, depth + 1);
            }
            std::free(iterator);
        }
    }
    return deepest;
}

// Whether the reader refused the bytes before its parser saw them: the
// reasons its checks of size, structure, nesting and counts give.
inline bool RefusedBeforeParsing(const uint8_t* bytes, size_t size)
{
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    CFStringRef why = nullptr;
    CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why);
    CFRelease(data);
    if (list != nullptr) {
        CFRelease(list);
        return false;
    }
    char text[128] = "";
    CFStringGetCString(why, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(why);
    const std::string reason = text;
    return reason == "malformed XML" || reason.rfind("property list larger than ", 0) == 0 ||
           reason.rfind("property list nested deeper than ", 0) == 0 ||
           reason.rfind("property list with more than ", 0) == 0;
}

// Traps when bytes that reach libplist give a tree deeper than the reader's
// nesting check allows.
inline void CheckParsedDepth(const uint8_t* bytes, size_t size)
{
    if (RefusedBeforeParsing(bytes, size))
        return;
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(size), &root);
    if (root == nullptr)
        return;
    if (PlistDepth(root) > cf::kMaxPropertyListElementDepth)
        __builtin_trap();
    plist_free(root);
}

// Whether what reads from `size` bytes may write a text past the size limit,
// which the writer refuses. Each element of the input takes at least four
// bytes and comes out on a line of its own, indented by at most the nesting
// limit plus two tabs, so a text read from fewer bytes than this writes well
// within the limit. The fuzzer's inputs stay far shorter.
inline bool MayWriteTooLong(size_t size)
{
    constexpr size_t kAlwaysWritable = 16 << 10;
    return size >= kAlwaysWritable;
}
