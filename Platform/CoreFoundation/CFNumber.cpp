#include "CFNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "CFRuntime.h"

// An integer of up to 64 bits or a float, with the type it was made as.
struct __CFNumber : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDNumber;
    __CFNumber(CFNumberType type, int64_t integer, double real)
        : __CFType(kTypeID, false), m_Type(type), m_Integer(integer), m_Real(real)
    {
    }
    bool IsFloat() const { return m_Type == kCFNumberFloat32Type || m_Type == kCFNumberFloat64Type; }
    bool Equals(const __CFType& other) const override;
    CFHashCode Hash() const override;

    const CFNumberType m_Type;  // canonical: SInt8 … SInt64, Float32, Float64
    const int64_t m_Integer;    // for the integer types
    const double m_Real;        // for the float types
};

struct __CFBoolean : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDBoolean;
    explicit __CFBoolean(bool value) : __CFType(kTypeID, true), m_bValue(value) {}
    const bool m_bValue;
};

namespace {

// The sized type a C type stands for on this machine.
CFNumberType Canonical(CFNumberType type)
{
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
        return kCFNumberSInt8Type;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
        return kCFNumberSInt16Type;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        return kCFNumberSInt32Type;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType:
        return kCFNumberSInt64Type;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
        return kCFNumberFloat32Type;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
        return kCFNumberFloat64Type;
    default:
        return 0;
    }
}

template <typename T>
T Load(const void* value)
{
    T v;
    std::memcpy(&v, value, sizeof(v));
    return v;
}

template <typename T>
void Store(void* value, T v)
{
    std::memcpy(value, &v, sizeof(v));
}

// An integer into a narrower integer type: clamped, exact when in range.
template <typename T>
bool StoreInteger(void* value, int64_t v)
{
    const int64_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
    Store<T>(value, static_cast<T>(v < low ? low : (v > high ? high : v)));
    return v >= low && v <= high;
}

// A float into an integer type: truncated toward zero and clamped (NaN gives
// 0); exact only for a whole number in range.
template <typename T>
bool StoreTruncated(void* value, double v)
{
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    if (std::isnan(v)) {
        Store<T>(value, 0);
        return false;
    }
    // 2^63 is not an int64_t: the upper bound is exclusive for that type.
    const bool tooHigh = sizeof(T) == 8 ? v >= high : v > high;
    const T result = v < low ? std::numeric_limits<T>::min()
                             : (tooHigh ? std::numeric_limits<T>::max() : static_cast<T>(std::trunc(v)));
    Store<T>(value, result);
    return !tooHigh && v >= low && std::trunc(v) == v;
}

// Whether a float that was made from an integer still holds it exactly.
bool HoldsExactly(double d, int64_t v)
{
    // 2^63, which the largest integers round up to, is not an int64_t.
    return d < 9223372036854775808.0 && static_cast<int64_t>(d) == v;
}

}  // namespace

bool __CFNumber::Equals(const __CFType& other) const
{
    const __CFNumber& that = static_cast<const __CFNumber&>(other);
    if (!IsFloat() && !that.IsFloat())
        return m_Integer == that.m_Integer;
    const double a = IsFloat() ? m_Real : static_cast<double>(m_Integer);
    const double b = that.IsFloat() ? that.m_Real : static_cast<double>(that.m_Integer);
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // An integer that a double cannot hold exactly is not equal to it.
    if ((!IsFloat() && !HoldsExactly(a, m_Integer)) || (!that.IsFloat() && !HoldsExactly(b, that.m_Integer)))
        return false;
    return a == b;
}

CFHashCode __CFNumber::Hash() const
{
    // A whole float hashes as the integer it equals.
    if (!IsFloat())
        return std::hash<int64_t>()(m_Integer);
    if (std::isnan(m_Real))
        return 0x7ff8;
    if (std::trunc(m_Real) == m_Real && std::fabs(m_Real) < 9.2e18)
        return std::hash<int64_t>()(static_cast<int64_t>(m_Real));
    return std::hash<double>()(m_Real);
}

CFTypeID CFNumberGetTypeID(void)
{
    return __CFNumber::kTypeID;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value)
{
    const CFNumberType canonical = Canonical(type);
    if (canonical == 0 || value == nullptr)
        return nullptr;
    switch (canonical) {
    case kCFNumberSInt8Type:
        return new __CFNumber(canonical, Load<int8_t>(value), 0);
    case kCFNumberSInt16Type:
        return new __CFNumber(canonical, Load<int16_t>(value), 0);
    case kCFNumberSInt32Type:
        return new __CFNumber(canonical, Load<int32_t>(value), 0);
    case kCFNumberSInt64Type:
        return new __CFNumber(canonical, Load<int64_t>(value), 0);
    case kCFNumberFloat32Type:
        return new __CFNumber(canonical, 0, Load<float>(value));
    default:
        return new __CFNumber(canonical, 0, Load<double>(value));
    }
}

CFNumberType CFNumberGetType(CFNumberRef number)
{
    const __CFNumber* object = cf::As<__CFNumber>(number);
    return object != nullptr ? object->m_Type : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number)
{
    const __CFNumber* object = cf::As<__CFNumber>(number);
    return object != nullptr && object->IsFloat();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value)
{
    const __CFNumber* object = cf::As<__CFNumber>(number);
    const CFNumberType target = Canonical(type);
    if (object == nullptr || value == nullptr || target == 0)
        return false;
    if (!object->IsFloat()) {
        const int64_t v = object->m_Integer;
        switch (target) {
        case kCFNumberSInt8Type:
            return StoreInteger<int8_t>(value, v);
        case kCFNumberSInt16Type:
            return StoreInteger<int16_t>(value, v);
        case kCFNumberSInt32Type:
            return StoreInteger<int32_t>(value, v);
        case kCFNumberSInt64Type:
            return StoreInteger<int64_t>(value, v);
        case kCFNumberFloat32Type:
            Store<float>(value, static_cast<float>(v));
            return HoldsExactly(static_cast<float>(v), v);
        default:
            Store<double>(value, static_cast<double>(v));
            return HoldsExactly(static_cast<double>(v), v);
        }
    }
    const double v = object->m_Real;
    switch (target) {
    case kCFNumberSInt8Type:
        return StoreTruncated<int8_t>(value, v);
    case kCFNumberSInt16Type:
        return StoreTruncated<int16_t>(value, v);
    case kCFNumberSInt32Type:
        return StoreTruncated<int32_t>(value, v);
    case kCFNumberSInt64Type:
        return StoreTruncated<int64_t>(value, v);
    case kCFNumberFloat32Type:
        Store<float>(value, static_cast<float>(v));
        return std::isnan(v) || static_cast<double>(static_cast<float>(v)) == v;
    default:
        Store<double>(value, v);
        return true;
    }
}

CFTypeID CFBooleanGetTypeID(void)
{
    return __CFBoolean::kTypeID;
}

namespace {

struct CBooleans {
    __CFBoolean yes{true};
    __CFBoolean no{false};
};

}  // namespace

// Made when the library loads, before any image that uses it.
const CFBooleanRef kCFBooleanTrue = &cf::Kept<CBooleans>().yes;
const CFBooleanRef kCFBooleanFalse = &cf::Kept<CBooleans>().no;

Boolean CFBooleanGetValue(CFBooleanRef boolean)
{
    const __CFBoolean* object = cf::As<__CFBoolean>(boolean);
    return object != nullptr && object->m_bValue;
}
