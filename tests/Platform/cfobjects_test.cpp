// CoreFoundation objects: references and the live count, strings, numbers,
// booleans, data, arrays and dictionaries with and without callbacks.
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cftest.h"

namespace {

using cftest::CRef;
using cftest::String;
using cftest::Text;

// Every test also checks, in TearDown, that it released every CF object it made.
class CFObjects : public cftest::CLiveObjectsTest {};

CRef<CFNumberRef> Number(CFNumberType type, const void* value)
{
    // Wraps the new number so that it is released when the CRef ends.
    return CRef<CFNumberRef>(CFNumberCreate(nullptr, type, value));
}

CRef<CFNumberRef> Int(int64_t value)
{
    return Number(kCFNumberSInt64Type, &value);
}

CRef<CFNumberRef> Real(double value)
{
    return Number(kCFNumberFloat64Type, &value);
}

TEST_F(CFObjects, ReferencesCountAndTheLastReleaseDestroys)
{
    // The live count goes up by one for each created object and down only when the last reference
    // is released.
    const CFIndex before = QuellixCFGetLiveObjectCount();
    CFStringRef string = CFStringCreateWithCString(nullptr, "text", kCFStringEncodingUTF8);
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before + 1);
    // Retaining returns the same pointer and raises the count to 2. The first release then only
    // drops it back to 1.
    EXPECT_EQ(CFRetain(string), string);
    EXPECT_EQ(CFGetRetainCount(string), 2);
    CFRelease(string);
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before + 1);
    CFRelease(string);
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before);
}

TEST_F(CFObjects, ConstantsAreSharedUncountedAndNeverDestroyed)
{
    const CFIndex before = QuellixCFGetLiveObjectCount();
    // Two uses of the same literal give the same object, and releasing a constant neither destroys
    // it nor changes the live count.
    CFStringRef constant = CFSTR("Knobs Drag Vertical");
    EXPECT_EQ(CFSTR("Knobs Drag Vertical"), constant);
    CFRelease(constant);
    CFRelease(constant);
    CFRelease(kCFBooleanTrue);
    EXPECT_EQ(Text(constant), "Knobs Drag Vertical");
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before);
}

TEST_F(CFObjects, CallsAnswerNullAndWrongTypesWithNothing)
{
    CRef<CFStringRef> string = String("not a number");
    int32_t value = 7;
    // The string passed as a number makes the read fail and leaves the output untouched, so the
    // value stays 7.
    EXPECT_FALSE(CFNumberGetValue(reinterpret_cast<CFNumberRef>(string.Get()), kCFNumberSInt32Type, &value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(CFArrayGetCount(reinterpret_cast<CFArrayRef>(string.Get())), 0);
    EXPECT_EQ(CFDictionaryGetValue(nullptr, string), nullptr);
    EXPECT_FALSE(CFEqual(string, nullptr));
    EXPECT_EQ(CFGetTypeID(nullptr), 0u);
    // Releasing null is ignored here, not fatal.
    CFRelease(nullptr);
}

TEST_F(CFObjects, StringsHoldOnlyWellFormedText)
{
    struct {
        const char* name;
        std::string bytes;
        // Lengths are in UTF-16 units. "été" takes 5 bytes but is 3 units, and one four-byte
        // sequence is 2 units (a surrogate pair).
        CFIndex utf16Length;  // -1: refused
    } cases[] = {
        {"ASCII", "Quellix", 7},
        {"two-byte", "\xC3\xA9t\xC3\xA9", 3},
        {"four-byte counts two units", "\xF0\x9F\x8E\xB5", 2},
        {"embedded NUL kept", std::string("a\0b", 3), 3},
        {"overlong slash", "\xC0\xAF", -1},
        {"surrogate", "\xED\xA0\x80", -1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", -1},
        {"truncated sequence", "ab\xE2\x82", -1},
        {"lone continuation byte", "\x80", -1},
    };
    for (const auto& c : cases) {
        CRef<CFStringRef> string(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.bytes.data()),
                                                         static_cast<CFIndex>(c.bytes.size()), kCFStringEncodingUTF8,
                                                         false));
        // Each malformed sequence (overlong, surrogate, out of range, truncated, lone
        // continuation) makes creation return null.
        if (c.utf16Length < 0) {
            EXPECT_EQ(string.Get(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(string.Get(), nullptr) << c.name;
        EXPECT_EQ(CFStringGetLength(string), c.utf16Length) << c.name;
    }
}

TEST_F(CFObjects, StringsGiveTheirTextOnlyWhereItFits)
{
    CRef<CFStringRef> ascii = String("abc");
    char buffer[8];
    // The buffer size counts the terminating NUL, so "abc" needs 4 bytes and fails with 3.
    EXPECT_TRUE(CFStringGetCString(ascii, buffer, 4, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(CFStringGetCString(ascii, buffer, 3, kCFStringEncodingUTF8));
    EXPECT_TRUE(CFStringGetCString(ascii, buffer, 4, kCFStringEncodingASCII));

    CRef<CFStringRef> accented = String("\xC3\xA9");
    // A non-ASCII character makes every ASCII request fail: the copy, the direct pointer, and
    // creation from ASCII bytes.
    EXPECT_FALSE(CFStringGetCString(accented, buffer, sizeof(buffer), kCFStringEncodingASCII));
    EXPECT_EQ(CFStringGetCStringPtr(accented, kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xC3\xA9", kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "abc", 0 /* Mac Roman: not known here */), nullptr);
}

TEST_F(CFObjects, FormatsPrintfConversionsButNotObjects)
{
    CRef<CFStringRef> text(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%s %d %.2f"), "page", 300, 0.5));
    EXPECT_EQ(Text(text), "page 300 0.50");
    // Printf-style conversions work, but an object conversion with %@ makes the whole format
    // return null.
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@"), static_cast<const void*>(text.Get())),
              nullptr);
}

TEST_F(CFObjects, ComparesInCodePointOrder)
{
    struct {
        const char* a;
        const char* b;
        CFStringCompareFlags options;
        CFComparisonResult expected;
    } cases[] = {
        {"abc", "abd", 0, kCFCompareLessThan},
        {"abc", "ab", 0, kCFCompareGreaterThan},
        {"Common", "common", 0, kCFCompareLessThan},
        {"Common", "common", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"\xC3\xA9", "z", 0, kCFCompareGreaterThan},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFStringCompare(String(c.a), String(c.b), c.options), c.expected) << c.a << " / " << c.b;
}

// The value of a number read as the C type T, and whether it was exact.
template <typename T>
std::pair<double, bool> ValueAs(CFNumberRef number, CFNumberType type)
{
    // Value-initialized, so a read that writes nothing gives 0.
    T value{};
    const bool exact = CFNumberGetValue(number, type, &value);
    return {static_cast<double>(value), exact};
}

TEST_F(CFObjects, NumbersConvertAndSayWhenTheyLoseSomething)
{
    const int32_t i300 = 300;
    const double d25 = 2.5, d3 = 3.0, dNaN = std::nan("");
    // 2^53 + 1 is 9007199254740993. A double cannot hold it and rounds it to 9007199254740992, so
    // that conversion is marked inexact.
    const int64_t big = (int64_t{1} << 53) + 1;
    const float f01 = 0.1f;
    const double d01 = 0.1;
    struct {
        const char* name;
        CFNumberType type;
        const void* value;
        CFNumberType as;
        std::pair<double, bool> (*get)(CFNumberRef, CFNumberType);
        double expected;
        bool exact;
    } cases[] = {
        {"int to SInt8 clamps", kCFNumberIntType, &i300, kCFNumberSInt8Type, ValueAs<int8_t>, 127, false},
        {"int to SInt16", kCFNumberIntType, &i300, kCFNumberSInt16Type, ValueAs<int16_t>, 300, true},
        {"fraction truncates", kCFNumberDoubleType, &d25, kCFNumberSInt32Type, ValueAs<int32_t>, 2, false},
        {"whole double to int", kCFNumberDoubleType, &d3, kCFNumberIntType, ValueAs<int32_t>, 3, true},
        {"2^53+1 to double", kCFNumberSInt64Type, &big, kCFNumberFloat64Type, ValueAs<double>, 9007199254740992.0,
         false},
        {"float to double", kCFNumberFloatType, &f01, kCFNumberDoubleType, ValueAs<double>, double{0.1f}, true},
        {"double to float", kCFNumberDoubleType, &d01, kCFNumberFloatType, ValueAs<float>, double{0.1f}, false},
        {"NaN to int", kCFNumberDoubleType, &dNaN, kCFNumberSInt32Type, ValueAs<int32_t>, 0, false},
    };
    for (const auto& c : cases) {
        // The temporary number is released at the end of this statement, after the value is read.
        const std::pair<double, bool> got = c.get(Number(c.type, c.value), c.as);
        EXPECT_EQ(got.first, c.expected) << c.name;
        EXPECT_EQ(got.second, c.exact) << c.name;
    }
}

TEST_F(CFObjects, NumbersAreEqualByValueAcrossTypes)
{
    // Numbers compare by value whatever their stored type, and equal numbers hash alike.
    EXPECT_TRUE(CFEqual(Int(3), Real(3.0)));
    EXPECT_EQ(CFHash(Int(3)), CFHash(Real(3.0)));
    EXPECT_FALSE(CFEqual(Int(3), Real(3.5)));
    // The comparison is exact, not made through a double. A double would round 2^53 + 1 to 2^53
    // and call the two equal.
    EXPECT_FALSE(CFEqual(Int((int64_t{1} << 53) + 1), Real(9007199254740992.0)));
    EXPECT_TRUE(CFEqual(Real(std::nan("")), Real(std::nan(""))));
    const int32_t one = 1;
    // A number created as kCFNumberIntType reports itself as SInt32.
    EXPECT_EQ(CFNumberGetType(Number(kCFNumberIntType, &one)), kCFNumberSInt32Type);
    EXPECT_FALSE(CFEqual(Int(1), kCFBooleanTrue));
}

TEST_F(CFObjects, DataGrowsOnlyWhenMutable)
{
    const UInt8 bytes[] = {1, 2, 3};
    CRef<CFMutableDataRef> growing(CFDataCreateMutable(nullptr, 0));
    CFDataAppendBytes(growing, bytes, 3);
    CFDataAppendBytes(growing, bytes, 2);
    // The appends add 3 and then 2 bytes, giving 5 bytes in order.
    EXPECT_EQ(cftest::Bytes(growing), std::string("\1\2\3\1\2", 5));

    CRef<CFDataRef> fixed(CFDataCreate(nullptr, bytes, 3));
    // Appending to immutable data through a cast is ignored, so the length stays 3.
    CFDataAppendBytes(const_cast<CFMutableDataRef>(fixed.Get()), bytes, 3);
    EXPECT_EQ(CFDataGetLength(fixed), 3);
    EXPECT_TRUE(CFEqual(fixed, CRef<CFDataRef>(CFDataCreate(nullptr, bytes, 3))));
    // Empty data has a null byte pointer, which is why Bytes checks for null.
    EXPECT_EQ(CFDataGetBytePtr(CRef<CFDataRef>(CFDataCreate(nullptr, nullptr, 0))), nullptr);
}

TEST_F(CFObjects, ArraysOfObjectsRetainTheirValues)
{
    CRef<CFStringRef> name = String("Gentle");
    CRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(array, name);
    CFArrayAppendValue(array, nullptr);  // refused
    EXPECT_EQ(CFArrayGetCount(array), 1);
    // The array retains what it holds, so the count is 2: one from the CRef and one from the
    // array. The null append was refused and added nothing.
    EXPECT_EQ(CFGetRetainCount(name), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), name.Get());
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 1), nullptr);
    // Out-of-range indexes, either past the end or negative, give null.
    EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
    CFArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(CFGetRetainCount(name), 1);
    CFArrayAppendValue(array, name);
    // Releasing the array releases its element, so the string's count returns to 1.
    array.Reset();
    EXPECT_EQ(CFGetRetainCount(name), 1);
}

TEST_F(CFObjects, ArraysWithoutCallbacksHoldPlainPointers)
{
    // As a preset list holds pointers to records it does not own.
    struct CRecord {
        int32_t number;
    } records[3] = {{0}, {1}, {2}};
    // Without callbacks the array stores the pointers as given, with no retain or release.
    CRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 3, nullptr));
    for (CRecord& record : records)
        CFArrayAppendValue(array, &record);
    ASSERT_EQ(CFArrayGetCount(array), 3);
    for (CFIndex i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<const CRecord*>(CFArrayGetValueAtIndex(array, i))->number, i);
    // Plain pointers are not property-list objects, so the array is not a valid property list.
    EXPECT_FALSE(CFPropertyListIsValid(array, kCFPropertyListXMLFormat_v1_0));
}

TEST_F(CFObjects, ImmutableArraysRefuseChangesAndCompareElementwise)
{
    const void* values[] = {CFSTR("a"), CFSTR("b")};
    CRef<CFArrayRef> fixed(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
    // Appending to an immutable array through a cast is ignored.
    CFArrayAppendValue(const_cast<CFMutableArrayRef>(fixed.Get()), CFSTR("c"));
    EXPECT_EQ(CFArrayGetCount(fixed), 2);

    CRef<CFMutableArrayRef> same(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    // Each temporary string is released after its append, but the array keeps its own retain.
    CFArrayAppendValue(same, String("a"));
    CFArrayAppendValue(same, String("b"));
    // Arrays compare element by element by value, so the constant strings equal the created ones.
    EXPECT_TRUE(CFEqual(fixed, same));
    CFArrayRemoveAllValues(same);
    EXPECT_FALSE(CFEqual(fixed, same));
}

TEST_F(CFObjects, DictionariesMatchKeysByValueAndReleaseWhatTheyDrop)
{
    CRef<CFMutableDictionaryRef> dictionary(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CRef<CFStringRef> key = String("Knobs Drag Vertical");
    CRef<CFStringRef> yes = String("yes");
    CRef<CFStringRef> no = String("no");
    CFDictionarySetValue(dictionary, key, yes);
    // Setting a value retains both the key and the value, so the key's count is 2.
    EXPECT_EQ(CFGetRetainCount(key), 2);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("Knobs Drag Vertical")), yes.Get());

    // An equal key replaces the entry. The old value is released (yes drops to 1) and the new one
    // retained (no rises to 2).
    CFDictionarySetValue(dictionary, String("Knobs Drag Vertical"), no);
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
    EXPECT_EQ(CFGetRetainCount(yes), 1);
    EXPECT_EQ(CFGetRetainCount(no), 2);

    // Setting the value the entry already holds leaves its count unchanged.
    CFDictionarySetValue(dictionary, key, no);  // the value it already holds
    EXPECT_EQ(CFGetRetainCount(no), 2);

    CFDictionaryRemoveValue(dictionary, CFSTR("Knobs Drag Vertical"));
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary, key));
    // Removing the entry releases both its key and its value.
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFGetRetainCount(no), 1);
}

TEST_F(CFObjects, DictionariesWithoutCallbacksMatchKeysByAddress)
{
    static int first = 1, second = 2;
    CRef<CFMutableDictionaryRef> dictionary(CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr));
    CFDictionarySetValue(dictionary, &first, &second);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, &first), &second);
    CRef<CFStringRef> a1 = String("a"), a2 = String("a");
    CFDictionarySetValue(dictionary, a1, &first);
    // Without callbacks, keys match only by address, so a2 finds nothing even though its text
    // equals a1.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, a2), nullptr);
    // Without callbacks, a1 is not retained when stored as a key.
    EXPECT_EQ(CFGetRetainCount(a1), 1);
}

TEST_F(CFObjects, DictionariesCompareByEntriesAndCopyIndependently)
{
    const int kKeys = 10000;
    CRef<CFMutableDictionaryRef> forward(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CRef<CFMutableDictionaryRef> backward(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    for (int i = 0; i < kKeys; ++i) {
        CFDictionarySetValue(forward, String(std::to_string(i)), Int(i));
        CFDictionarySetValue(backward, String(std::to_string(kKeys - 1 - i)), Int(kKeys - 1 - i));
    }
    // Dictionaries compare by their entries, so insertion order does not matter even across 10000
    // keys.
    EXPECT_TRUE(CFEqual(forward, backward));

    // The mutable copy holds its own entries, so changing key "0" in the copy leaves forward's
    // value at 0.
    CRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, forward));
    CFDictionarySetValue(copy, CFSTR("0"), Int(-1));
    EXPECT_FALSE(CFEqual(forward, copy));
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(forward, CFSTR("0")), Int(0)));

    std::vector<const void*> keys(kKeys), values(kKeys);
    // Keys and values come out in matching order. The loop checks every 997th pair against a
    // lookup.
    CFDictionaryGetKeysAndValues(forward, keys.data(), values.data());
    for (int i = 0; i < kKeys; i += 997)
        EXPECT_EQ(CFDictionaryGetValue(forward, keys[static_cast<size_t>(i)]), values[static_cast<size_t>(i)]);
}

}  // namespace
