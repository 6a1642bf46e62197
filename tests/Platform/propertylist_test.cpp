// Property lists: round trips of every kind of value, the mutability
// options, what cannot be written, and hostile input that must give null
// without a crash or a long wait: too large, too deep, truncated, malformed.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "cftest.h"
#include "smallstack.h"

namespace {

using cftest::CRef;
using cftest::Data;
using cftest::String;
using cftest::Text;

class PropertyList : public cftest::CLiveObjectsTest {};

CRef<CFPropertyListRef> Parse(const std::string& xml, CFOptionFlags options = kCFPropertyListImmutable)
{
    return CRef<CFPropertyListRef>(CFPropertyListCreateWithData(nullptr, Data(xml), options, nullptr, nullptr));
}

std::string Write(CFPropertyListRef list)
{
    CRef<CFDataRef> data(CFPropertyListCreateData(nullptr, list, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    return data.Get() != nullptr ? cftest::Bytes(data) : "<null>";
}

std::string Wrap(const std::string& body)
{
    return cftest::PropertyListXml(body);
}

// Arrays nested depth deep around one string.
std::string Nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return Wrap(open + "<string>x</string>" + close);
}

CRef<CFMutableDictionaryRef> NewDictionary()
{
    return CRef<CFMutableDictionaryRef>(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

TEST_F(PropertyList, EveryKindOfValueRoundTrips)
{
    CRef<CFMutableDictionaryRef> root = NewDictionary();
    const int64_t negative = -5, large = INT64_C(1) << 40;
    const double tenth = 0.1, huge = 1e300;
    const UInt8 bytes[] = {0, 1, 2, 255};
    CFDictionarySetValue(root, CFSTR("text"), String("a < b & \"c\" 'd' \xC3\xA9 \xF0\x9F\x8E\xB5"));
    CFDictionarySetValue(root, CFSTR("negative"), CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &negative)));
    CFDictionarySetValue(root, CFSTR("large"), CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &large)));
    CFDictionarySetValue(root, CFSTR("tenth"), CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberFloat64Type, &tenth)));
    CFDictionarySetValue(root, CFSTR("huge"), CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberFloat64Type, &huge)));
    CFDictionarySetValue(root, CFSTR("true"), kCFBooleanTrue);
    CFDictionarySetValue(root, CFSTR("false"), kCFBooleanFalse);
    CFDictionarySetValue(root, CFSTR("data"), CRef<CFDataRef>(CFDataCreate(nullptr, bytes, 4)));
    CFDictionarySetValue(root, CFSTR("empty"), String(""));
    CRef<CFMutableArrayRef> list(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(list, NewDictionary());
    CFArrayAppendValue(list, CRef<CFArrayRef>(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks)));
    CFDictionarySetValue(root, CFSTR("list"), list);

    const std::string xml = Write(root);
    CFPropertyListFormat format = 0;
    CRef<CFPropertyListRef> back(
        CFPropertyListCreateWithData(nullptr, Data(xml), kCFPropertyListImmutable, &format, nullptr));
    ASSERT_NE(back.Get(), nullptr) << xml;
    EXPECT_EQ(format, kCFPropertyListXMLFormat_v1_0);
    EXPECT_TRUE(CFEqual(back, root)) << xml;
    // Keys are written in order, so the same list always gives the same file.
    EXPECT_EQ(Write(back), xml);
    EXPECT_LT(xml.find("<key>data</key>"), xml.find("<key>empty</key>"));
}

TEST_F(PropertyList, MutabilityFollowsTheOption)
{
    const std::string xml = Wrap("<dict><key>a</key><array><data>AAE=</data></array></dict>");
    for (CFOptionFlags option : {kCFPropertyListImmutable, kCFPropertyListMutableContainers,
                                 kCFPropertyListMutableContainersAndLeaves}) {
        CRef<CFPropertyListRef> list = Parse(xml, option);
        ASSERT_NE(list.Get(), nullptr);
        auto dictionary = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list.Get()));
        auto array = static_cast<CFMutableArrayRef>(const_cast<void*>(CFDictionaryGetValue(dictionary, CFSTR("a"))));
        auto data = static_cast<CFMutableDataRef>(const_cast<void*>(CFArrayGetValueAtIndex(array, 0)));
        CFDictionarySetValue(dictionary, CFSTR("b"), kCFBooleanTrue);
        CFArrayAppendValue(array, kCFBooleanTrue);
        const UInt8 more = 2;
        CFDataAppendBytes(data, &more, 1);
        const bool containers = option != kCFPropertyListImmutable;
        EXPECT_EQ(CFDictionaryGetCount(dictionary), containers ? 2 : 1) << option;
        EXPECT_EQ(CFArrayGetCount(array), containers ? 2 : 1) << option;
        EXPECT_EQ(CFDataGetLength(data), option == kCFPropertyListMutableContainersAndLeaves ? 3 : 2) << option;
    }
}

TEST_F(PropertyList, OnlyPropertyListValuesAreWritten)
{
    CRef<CFURLRef> url = cftest::FileURL("/tmp", true);
    CRef<CFMutableArrayRef> withURL(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(withURL, url);
    CRef<CFMutableDictionaryRef> numberKey = NewDictionary();
    const int32_t one = 1;
    CFDictionarySetValue(numberKey, CRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberIntType, &one)), CFSTR("x"));
    const UInt8 withNul[] = {'a', 0, 'b'};
    CRef<CFStringRef> nul(CFStringCreateWithBytes(nullptr, withNul, 3, kCFStringEncodingUTF8, false));
    CRef<CFMutableArrayRef> plain(CFArrayCreateMutable(nullptr, 0, nullptr));
    CFArrayAppendValue(plain, CFSTR("plain pointer"));

    for (CFPropertyListRef value : {static_cast<CFTypeRef>(url.Get()), static_cast<CFTypeRef>(withURL.Get()),
                                    static_cast<CFTypeRef>(numberKey.Get()), static_cast<CFTypeRef>(nul.Get()),
                                    static_cast<CFTypeRef>(plain.Get())}) {
        EXPECT_EQ(Write(value), "<null>");
        EXPECT_FALSE(CFPropertyListIsValid(value, kCFPropertyListXMLFormat_v1_0));
    }
    EXPECT_EQ(CFPropertyListCreateData(nullptr, CFSTR("x"), kCFPropertyListBinaryFormat_v1_0, 0, nullptr), nullptr);
}

TEST_F(PropertyList, NestingUpToTheLimitReadsAndDeeperIsRefused)
{
    EXPECT_NE(Parse(Nested(kQuellixPropertyListMaxNesting)).Get(), nullptr);
    EXPECT_EQ(Parse(Nested(kQuellixPropertyListMaxNesting + 1)).Get(), nullptr);
    // Fifty thousand levels, well within the size limit, never reach the parser.
    const std::string deep = Nested(50000);
    ASSERT_LT(deep.size(), static_cast<size_t>(kQuellixPropertyListMaxBytes));
    EXPECT_EQ(Parse(deep).Get(), nullptr);

    // What reads can be written again, and nothing deeper is written.
    CRef<CFPropertyListRef> deepest = Parse(Nested(kQuellixPropertyListMaxNesting));
    EXPECT_NE(Write(deepest), "<null>");
    CRef<CFMutableArrayRef> deeper(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(deeper, deepest);
    EXPECT_EQ(Write(deeper), "<null>");
}

TEST_F(PropertyList, NestingHiddenInMarkupIsStillCounted)
{
    const std::string deep = Nested(kQuellixPropertyListMaxNesting + 1);
    const std::string open = deep.substr(0, deep.find("<string>"));
    const std::string close = deep.substr(deep.find("</string>") + 9);
    struct {
        const char* name;
        std::string xml;
    } cases[] = {
        // Closing tags inside a comment or CDATA section close nothing.
        {"comment", open + "<!-- </array></array></array> --><string>x</string>" + close},
        {"CDATA", open + "<string><![CDATA[</array></array>]]></string>" + close},
        {"quoted '>'", open + "<string a=\">\">x</string>" + close},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.xml).Get(), nullptr) << c.name;
}

// The reason the older call gives for refusing the bytes.
std::string WhyRefused(const std::string& xml)
{
    CFStringRef why = nullptr;
    CRef<CFPropertyListRef> list(CFPropertyListCreateFromXMLData(nullptr, Data(xml), 0, &why));
    CRef<CFStringRef> reason(why);
    return list.Get() != nullptr ? "read" : Text(why);
}

// A root array, then levels of each an opening piece, a leaf, and as many
// closing pieces.
std::string Levels(const std::string& open, const std::string& close, int levels)
{
    std::string body = "<array>";
    for (int i = 0; i < levels; ++i)
        body += open;
    body += "<string>x</string>";
    for (int i = 0; i < levels; ++i)
        body += close;
    return Wrap(body + "</array>");
}

// Markup that an XML parser reads as opening an array at every level but that
// a scan ending tags, comments or instructions in the wrong place counts as
// closed again: libplist would build a tree 32000 levels deep, and freeing it
// would take more than a megabyte of stack. The reader must refuse each before
// its parser sees it.
TEST_F(PropertyList, MarkupThatHidesNestingIsRefusedBeforeParsing)
{
    constexpr int kLevels = 32000;
    const std::string kMalformed = "malformed XML";
    const std::string kTooDeep = "property list nested deeper than 64 levels";
    struct {
        const char* name;
        std::string open, close;
        const std::string& why;
    } cases[] = {
        // A '>' in double quotes: "/>" ends the opening tag for a scan that
        // ignores quotes, and "<true" seems to open what "</array>" closes.
        {"double quotes", "<array \"/>\">", "<true \">\"/></array>", kMalformed},
        {"single quotes", "<array '/>'>", "<true '>'/></array>", kMalformed},
        {"quote left open", "<array \">", "</array>", kMalformed},
        {"quote in an instruction", "<array><?a \"?>\"</array>?>", "<?a \"?>\"<array>?></array>", kMalformed},
        {"quote in the document type", "<array><!DOCTYPE a \"x>\"</array>", "<!DOCTYPE a \"x>\"<array></array>",
         kMalformed},
        // "<?>" ends at once for a parser that looks for "?>" from its '?'.
        {"instruction without a name", "<array><?><array><?a?></array>", "<?></array><?a?>", kMalformed},
        // "<!-->" does not end the comment it opens.
        {"comment opened with '>'", "<array><!--></array>-->", "<!--><array>--></array>", kTooDeep},
        {"'>' in a CDATA section", "<array><string><![CDATA[</array>>]]></string>", "</array>", kTooDeep},
    };
    for (const auto& c : cases) {
        // As many levels as the size limit leaves room for.
        const size_t room = static_cast<size_t>(kQuellixPropertyListMaxBytes) - 256;
        const int levels = std::min(kLevels, static_cast<int>(room / (c.open.size() + c.close.size())));
        EXPECT_EQ(WhyRefused(Levels(c.open, c.close, levels)), c.why) << c.name << ", " << levels << " levels";
    }
}

// Quotes, comments, sections and white space where a property list may hold
// them leave the count right: nesting up to the limit reads, one level more is
// refused.
TEST_F(PropertyList, MarkupWhereAListMayHoldItLeavesTheCountRight)
{
    const char* levels[] = {
        "<array ><!-- \"'> <array> --><string><![CDATA[<array>\"'>]]></string>",
        "<array><?note a=\"1\" b='2' ?>",
        "<array\t>",
    };
    for (const char* open : levels) {
        EXPECT_EQ(WhyRefused(Levels(open, "</array\n>", kQuellixPropertyListMaxNesting - 1)), "read") << open;
        EXPECT_EQ(WhyRefused(Levels(open, "</array\n>", kQuellixPropertyListMaxNesting)),
                  "property list nested deeper than 64 levels")
            << open;
    }
    EXPECT_EQ(WhyRefused("<plist version = '1.0' ><true/></plist >"), "read");
}

// Attributes other than <plist>'s version, and markup no property list
// holds, are refused whatever a parser would make of them.
TEST_F(PropertyList, MarkupNoPropertyListHoldsIsRefused)
{
    const char* cases[] = {
        "<plist version=\"1.0\"><array id=\"a\"></array></plist>",
        "<plist version=\"1.0\" id=\"a\"><true/></plist>",
        "<plist version=1.0><true/></plist>",
        "<plist version=\"1<0\"><true/></plist>",
        "<plist><true x/></plist>",
        "<plist><true/ ></plist>",
        "<plist></true x></plist>",
        "<plist><!ELEMENT plist ANY><true/></plist>",
        "<plist><!-- a -- b --><true/></plist>",
        "<plist><?xml version=\"1.0\"><true/></plist>",
        "<plist><array <true/></array></plist>",
    };
    for (const char* xml : cases)
        EXPECT_EQ(WhyRefused(xml), "malformed XML") << xml;
}

// Arrays nested depth deep around inside, as a document of their own.
std::string Containers(size_t depth, const std::string& inside = "")
{
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return open + inside + close;
}

// An empty element is nested one deeper than the element around it, as in
// the tree the parser builds: below the deepest element the limit allows, it
// is refused before parsing.
TEST_F(PropertyList, AnEmptyElementCountsAsALevel)
{
    EXPECT_EQ(WhyRefused(Wrap(Containers(kQuellixPropertyListMaxNesting - 1, "<array/>"))), "read");
    EXPECT_EQ(WhyRefused(Containers(kQuellixPropertyListMaxNesting + 2, "<array/>")),
              "property list nested deeper than 64 levels");
}

// A document holds one value. libplist reads a value after an empty root, or
// after an empty first value of <plist>, as the empty one's child, and an
// element after any other root as nothing; a value after the first inside
// <plist> it drops. The reader refuses each before parsing.
TEST_F(PropertyList, AValueAfterTheOneValueOfTheDocumentIsRefused)
{
    struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"after an empty root array", "<array/><true/>"},
        {"after an empty root dictionary", "<dict/><key>a</key><string>b</string>"},
        {"after a root", "<array></array><true/>"},
        {"after an empty first value in <plist>", Wrap("<array/><true/>")},
        {"after a first value in <plist>", Wrap("<true/><false/>")},
        {"after <plist>", Wrap("<true/>") + "<true/>"},
        {"after an empty <plist> value in an array", "<array><plist><array/><true/></plist></array>"},
        // Nests one deeper in libplist's tree than the scan counts.
        {"66 arrays after an empty root", "<array/>" + Containers(kQuellixPropertyListMaxNesting + 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhyRefused(c.xml), "malformed XML") << c.name;
    // Comments and instructions may follow the root element.
    EXPECT_EQ(WhyRefused(Wrap("<true/>") + "<!-- end --><?note?>\n"), "read");
}

class PropertyListThreads : public cftest::CLiveObjectsTest {};

// Reading, writing, comparing and releasing recurse once per level, and no
// text that nests deeper than kQuellixPropertyListMaxNesting + 2 elements
// reaches libplist, so the deepest lists the reader lets through fit a small
// thread stack, as hosts give the threads that restore sessions.
TEST_F(PropertyListThreads, TheDeepestListsTheReaderLetsThroughFitASmallStack)
{
    RunOnSmallStack([] {
        // The deepest list that reads, written, read back and compared.
        CRef<CFPropertyListRef> deepest =
            Parse(Nested(kQuellixPropertyListMaxNesting), kCFPropertyListMutableContainersAndLeaves);
        ASSERT_NE(deepest.Get(), nullptr);
        CRef<CFDataRef> written(CFPropertyListCreateXMLData(nullptr, deepest));
        CRef<CFPropertyListRef> again(
            CFPropertyListCreateWithData(nullptr, written, kCFPropertyListImmutable, nullptr, nullptr));
        EXPECT_TRUE(CFEqual(again, deepest));
        // The deepest trees libplist builds, and frees when the reader then
        // refuses one container too many: inside <plist>, and as the root.
        EXPECT_EQ(Parse(Wrap(Containers(kQuellixPropertyListMaxNesting + 1))).Get(), nullptr);
        EXPECT_EQ(Parse(Containers(kQuellixPropertyListMaxNesting + 2)).Get(), nullptr);
        // 32000 levels hidden behind quoted '>': refused before libplist
        // builds a tree whose free would need more than a megabyte.
        EXPECT_EQ(Parse(Levels("<array \"/>\">", "<true \">\"/></array>", 32000)).Get(), nullptr);
    });
}

// count copies of piece.
std::string Repeated(const std::string& piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Keys in dictionaries of perDictionary each, in an array when more than one.
std::string Keys(size_t count, size_t perDictionary)
{
    std::string body;
    for (size_t done = 0; done < count; done += perDictionary) {
        body += "<dict>";
        for (size_t i = done; i < std::min(count, done + perDictionary); ++i)
            body += "<key>k" + std::to_string(i) + "</key><true/>";
        body += "</dict>";
    }
    return Wrap(perDictionary < count ? "<array>" + body + "</array>" : body);
}

// Keys and references are counted in the whole document, however it spreads
// them: up to each limit reads, one more is refused before parsing. A
// reference is each '&' of character data and each character the writer
// turns into one ('<', '>' and '&' of a value), so that what reads writes.
TEST_F(PropertyList, KeysAndReferencesPastTheirLimitsAreRefused)
{
    const size_t kKeys = static_cast<size_t>(kQuellixPropertyListMaxKeys);
    const size_t kReferences = static_cast<size_t>(kQuellixPropertyListMaxReferences);
    const std::string kTooManyKeys = "property list with more than " + std::to_string(kKeys) + " dictionary keys";
    const std::string kTooManyReferences =
        "property list with more than " + std::to_string(kReferences) + " references";
    const std::string kRead = "read";
    struct {
        const char* name;
        std::string xml;
        const std::string& why;
    } cases[] = {
        {"keys in one dictionary", Keys(kKeys, kKeys), kRead},
        {"a key more in one dictionary", Keys(kKeys + 1, kKeys + 1), kTooManyKeys},
        {"keys in dictionaries of one", Keys(kKeys, 1), kRead},
        {"a key more in dictionaries of one", Keys(kKeys + 1, 1), kTooManyKeys},
        {"a key more in dictionaries of 16", Keys(kKeys + 1, 16), kTooManyKeys},
        {"references in one string", Wrap("<string>" + Repeated("&gt;", kReferences) + "</string>"), kRead},
        {"a reference more in one string", Wrap("<string>" + Repeated("&gt;", kReferences + 1) + "</string>"),
         kTooManyReferences},
        {"a reference more, one a string",
         Wrap("<array>" + Repeated("<string>&amp;</string>", kReferences + 1) + "</array>"), kTooManyReferences},
        {"a character reference more", Wrap("<string>" + Repeated("&#62;", kReferences) + "&#x3E;</string>"),
         kTooManyReferences},
        {"a reference more in keys", Wrap("<dict><key>" + Repeated("&lt;", kReferences + 1) + "</key><true/></dict>"),
         kTooManyReferences},
        {"'>' in text", Wrap("<string>" + Repeated(">", kReferences) + "</string>"), kRead},
        {"a '>' more in text", Wrap("<string>" + Repeated(">", kReferences + 1) + "</string>"), kTooManyReferences},
        {"'<', '>' and '&' in CDATA", Wrap("<string><![CDATA[" + Repeated("<", kReferences - 2) + ">&]]></string>"),
         kRead},
        {"one more in CDATA", Wrap("<string><![CDATA[" + Repeated("<", kReferences - 2) + ">&&]]></string>"),
         kTooManyReferences},
        // Markup holds none.
        {"'&' and '>' in comments", Wrap("<!-- " + Repeated("&>", kReferences) + " --><true/>"), kRead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhyRefused(c.xml), c.why) << c.name;
    // What reads is what the text says.
    CRef<CFPropertyListRef> text = Parse(Wrap("<string>" + Repeated("&gt;", kReferences) + "</string>"));
    EXPECT_EQ(Text(text), std::string(kReferences, '>'));
}

// The writer refuses a list whose text the reader would refuse for its keys
// or references, and what it writes at the limits reads back.
TEST_F(PropertyList, KeysAndReferencesPastTheirLimitsAreNotWritten)
{
    const CFIndex kKeys = kQuellixPropertyListMaxKeys;
    const size_t kReferences = static_cast<size_t>(kQuellixPropertyListMaxReferences);
    // The keys of nested dictionaries count with the root's two.
    CRef<CFMutableDictionaryRef> root = NewDictionary();
    CRef<CFMutableDictionaryRef> inner = NewDictionary();
    CFDictionarySetValue(root, CFSTR("inner"), inner);
    for (CFIndex i = 2; i < kKeys; ++i)
        CFDictionarySetValue(inner, String("k" + std::to_string(i)), kCFBooleanTrue);
    CFDictionarySetValue(root, String(std::string(kReferences, '&')), kCFBooleanTrue);
    const std::string xml = Write(root);
    EXPECT_EQ(WhyRefused(xml), "read");
    EXPECT_TRUE(CFEqual(Parse(xml), root));

    CFDictionarySetValue(inner, CFSTR("one key more"), kCFBooleanTrue);
    EXPECT_EQ(Write(root), "<null>");
    EXPECT_FALSE(CFPropertyListIsValid(root, kCFPropertyListXMLFormat_v1_0));
    CFDictionaryRemoveValue(inner, CFSTR("one key more"));
    CFDictionarySetValue(inner, CFSTR("k2"), CFSTR("<"));
    EXPECT_EQ(Write(root), "<null>");
    EXPECT_FALSE(CFPropertyListIsValid(root, kCFPropertyListXMLFormat_v1_0));
}

TEST_F(PropertyList, DataBeyondTheSizeLimitIsRefused)
{
    const std::string empty = Wrap("<string></string>");
    const std::string filler(static_cast<size_t>(kQuellixPropertyListMaxBytes) - empty.size(), 'x');
    const std::string atLimit = Wrap("<string>" + filler + "</string>");
    ASSERT_EQ(atLimit.size(), static_cast<size_t>(kQuellixPropertyListMaxBytes));
    CRef<CFPropertyListRef> fits = Parse(atLimit);
    EXPECT_EQ(CFStringGetLength(static_cast<CFStringRef>(fits.Get())), static_cast<CFIndex>(filler.size()));
    EXPECT_EQ(Parse(Wrap("<string>" + filler + "x</string>")).Get(), nullptr);

    // The writer's own text obeys the limit too: what it writes reads back.
    const std::string written = Write(fits);
    if (written != "<null>") {
        EXPECT_LE(written.size(), static_cast<size_t>(kQuellixPropertyListMaxBytes));
        EXPECT_TRUE(CFEqual(Parse(written), fits));
    }
    EXPECT_EQ(Write(cftest::String(std::string(static_cast<size_t>(kQuellixPropertyListMaxBytes), 'x'))), "<null>");
}

TEST_F(PropertyList, EveryTruncationGivesNullOrAValue)
{
    const std::string xml = Wrap(
        "<dict><key>Knobs Drag Vertical</key><string>yes</string><key>list</key>"
        "<array><integer>-3</integer><real>0.5</real><true/><data>AAE=</data></array></dict>");
    ASSERT_NE(Parse(xml).Get(), nullptr);
    for (size_t length = 0; length < xml.size(); ++length) {
        CRef<CFPropertyListRef> list = Parse(xml.substr(0, length));
        // Only a cut after the closing </dict> can still read.
        if (list.Get() != nullptr) {
            EXPECT_GE(length, xml.find("</dict>") + 7) << length;
        }
    }
}

TEST_F(PropertyList, MalformedAndForeignDataGiveNull)
{
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "Knobs Drag Vertical = yes"},
        {"binary form", std::string("bplist00\xd1\x01\x02", 11)},
        {"unclosed element", Wrap("<array><string>x</string>")},
        {"crossed elements", Wrap("<array><string>x</array></string>")},
        {"stray closing tag", "</plist><plist><string>x</string></plist>"},
        {"unterminated comment", Wrap("<!-- <string>x</string>")},
        {"internal subset", "<!DOCTYPE plist [<!ENTITY a \"b\">]>" + Wrap("<string>x</string>")},
        {"date", Wrap("<date>2024-01-01T00:00:00Z</date>")},
        {"date inside", Wrap("<array><date>2024-01-01T00:00:00Z</date></array>")},
        {"broken UTF-8", Wrap("<string>\xC0\xAF</string>")},
        {"broken UTF-8 key", Wrap("<dict><key>\xFF</key><string>x</string></dict>")},
        {"NUL in a string", Wrap(std::string("<string>yes\0</string>", 21))},
        {"NUL in a key", Wrap(std::string("<dict><key>\0a</key><string>x</string></dict>", 44))},
        {"empty plist", "<plist/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.bytes).Get(), nullptr) << c.name;
    EXPECT_EQ(CFPropertyListCreateWithData(nullptr, nullptr, 0, nullptr, nullptr), nullptr);
}

TEST_F(PropertyList, AnyRootTypeReadsForTheCallerToCheck)
{
    CRef<CFPropertyListRef> array = Parse(Wrap("<array><string>300.html</string></array>"));
    EXPECT_EQ(CFGetTypeID(array), CFArrayGetTypeID());
    CRef<CFPropertyListRef> text = Parse(Wrap("<string>yes</string>"));
    EXPECT_EQ(Text(text), "yes");
}

TEST_F(PropertyList, TheOlderCallsSayWhyAndTheReasonIsReleased)
{
    CFStringRef why = nullptr;
    CRef<CFPropertyListRef> bad(CFPropertyListCreateFromXMLData(nullptr, Data(Nested(100)), 0, &why));
    EXPECT_EQ(bad.Get(), nullptr);
    EXPECT_NE(Text(why).find("nested deeper"), std::string::npos) << Text(why);
    CFRelease(why);

    CRef<CFPropertyListRef> good(CFPropertyListCreateFromXMLData(nullptr, Data(Wrap("<true/>")), 0, &why));
    EXPECT_EQ(good.Get(), kCFBooleanTrue);
    EXPECT_EQ(why, nullptr);
    CRef<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, good));
    EXPECT_NE(cftest::Bytes(xml).find("<true/>"), std::string::npos);
}

}  // namespace
