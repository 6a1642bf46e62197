/*
 * Implements dictionaries as an unordered_map of raw pointers, whose hashing and key matching come
 * from the key callbacks copied at creation. Retain and release callbacks run on insert, replace,
 * remove, clear and destruction, so the map owns exactly what those callbacks kept. Read calls
 * check the type with cf::As, and write calls go through cf::Changeable to Set, Remove and Clear.
 * Equality compares entry by entry through the value callback. The hash is only the entry count,
 * so equal dictionaries hash alike. cf::HoldsObjects tells the property-list writer whether
 * entries are CF objects by comparing retain callbacks.
 */
#include "CFDictionary.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "CFCollections.h"
#include "CFRuntime.h"

namespace {

// Used when the caller passes null callbacks: keys match by address and nothing is retained.
const CFDictionaryKeyCallBacks kNoKeyCallBacks = {0, nullptr, nullptr, nullptr, nullptr, nullptr};
const CFDictionaryValueCallBacks kNoValueCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

// The key callbacks' hash and equality, for the map.
struct CKeyHash {
    CFDictionaryHashCallBack hash;
    size_t operator()(const void* key) const
    {
        // Without a hash callback the pointer value itself is hashed.
        return hash != nullptr ? hash(key) : std::hash<const void*>()(key);
    }
};

struct CKeyEqual {
    CFDictionaryEqualCallBack equal;
    // The same pointer always matches, so address-keyed maps need no equal callback and identical
    // objects skip the callback.
    bool operator()(const void* a, const void* b) const { return a == b || (equal != nullptr && equal(a, b)); }
};

typedef std::unordered_map<const void*, const void*, CKeyHash, CKeyEqual> CEntries;

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, cf::RetainObject, cf::ReleaseObject, nullptr, cf::EqualObjects, cf::HashObject};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = kCFTypeDictionaryKeyCallBacks;
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {
    0, cf::RetainObject, cf::ReleaseObject, nullptr, cf::EqualObjects};

struct __CFDictionary : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDDictionary;
    __CFDictionary(const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks,
                   bool isMutable)
        : __CFType(kTypeID, false),
          m_KeyCallBacks(keyCallBacks != nullptr ? *keyCallBacks : kNoKeyCallBacks),
          m_ValueCallBacks(valueCallBacks != nullptr ? *valueCallBacks : kNoValueCallBacks),
          m_bMutable(isMutable),
          m_Entries(0, CKeyHash{m_KeyCallBacks.hash}, CKeyEqual{m_KeyCallBacks.equal})
    {
    }
    ~__CFDictionary() override { Clear(); }

    void Set(const void* key, const void* value)
    {
        // A dictionary of CF objects holds no null key or value.
        if ((key == nullptr && m_KeyCallBacks.retain != nullptr) ||
            (value == nullptr && m_ValueCallBacks.retain != nullptr))
            return;
        // Retain the new value before releasing the old one: they may be the same.
        const void* kept = m_ValueCallBacks.retain != nullptr ? m_ValueCallBacks.retain(nullptr, value) : value;
        // The lookup uses the caller's key. On a hit the stored key object stays and the new key
        // is never retained.
        auto found = m_Entries.find(key);
        if (found != m_Entries.end()) {
            const void* old = found->second;
            found->second = kept;
            ReleaseValue(old);
            return;
        }
        // A key is retained only when it starts a new entry.
        const void* keptKey = m_KeyCallBacks.retain != nullptr ? m_KeyCallBacks.retain(nullptr, key) : key;
        m_Entries.emplace(keptKey, kept);
    }
    void Remove(const void* key)
    {
        auto found = m_Entries.find(key);
        if (found == m_Entries.end())
            return;
        // Key and value are copied out before erasing, because the erase invalidates the iterator.
        // They are released only after the entry is gone, so the map never holds a freed pointer.
        const void* oldKey = found->first;
        const void* oldValue = found->second;
        m_Entries.erase(found);
        ReleaseKey(oldKey);
        ReleaseValue(oldValue);
    }
    void Clear()
    {
        // Swapping in an empty map first means release callbacks run against a dictionary that is
        // already empty; the swap keeps the same hasher and matcher.
        CEntries entries(0, m_Entries.hash_function(), m_Entries.key_eq());
        entries.swap(m_Entries);
        for (const auto& entry : entries) {
            ReleaseKey(entry.first);
            ReleaseValue(entry.second);
        }
    }
    void ReleaseKey(const void* key) const
    {
        if (m_KeyCallBacks.release != nullptr)
            m_KeyCallBacks.release(nullptr, key);
    }
    void ReleaseValue(const void* value) const
    {
        if (m_ValueCallBacks.release != nullptr)
            m_ValueCallBacks.release(nullptr, value);
    }
    bool Equals(const __CFType& other) const override
    {
        const __CFDictionary& that = static_cast<const __CFDictionary&>(other);
        if (m_Entries.size() != that.m_Entries.size())
            return false;
        for (const auto& entry : m_Entries) {
            // Keys are looked up with the other dictionary's own hash and equality.
            auto found = that.m_Entries.find(entry.first);
            if (found == that.m_Entries.end())
                return false;
            const void* a = entry.second;
            const void* b = found->second;
            // Values match by pointer or by this dictionary's equal callback; without a callback
            // only identical pointers match.
            if (a != b && (m_ValueCallBacks.equal == nullptr || !m_ValueCallBacks.equal(a, b)))
                return false;
        }
        return true;
    }
    // The count is consistent with Equals, which requires equal counts, but dictionaries of the
    // same size all collide.
    CFHashCode Hash() const override { return static_cast<CFHashCode>(m_Entries.size()); }

    const CFDictionaryKeyCallBacks m_KeyCallBacks;
    const CFDictionaryValueCallBacks m_ValueCallBacks;
    const bool m_bMutable;
    CEntries m_Entries;
};

CFTypeID CFDictionaryGetTypeID(void)
{
    return __CFDictionary::kTypeID;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex count,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks)
{
    // A count of 0 accepts null arrays and gives an empty dictionary.
    if (count < 0 || (count > 0 && (keys == nullptr || values == nullptr)))
        return nullptr;
    __CFDictionary* dictionary = new __CFDictionary(keyCallBacks, valueCallBacks, false);
    // Going through Set means a repeated key keeps its last value, and a refused null entry is
    // skipped, so the count can end up below the one given.
    for (CFIndex i = 0; i < count; ++i)
        dictionary->Set(keys[i], values[i]);
    return dictionary;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks)
{
    return capacity >= 0 ? new __CFDictionary(keyCallBacks, valueCallBacks, true) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDictionaryRef dictionary)
{
    const __CFDictionary* source = cf::As<__CFDictionary>(dictionary);
    if (source == nullptr || capacity < 0)
        return nullptr;
    // Set retains each entry again, so the copy and the source own their references separately.
    __CFDictionary* copy = new __CFDictionary(&source->m_KeyCallBacks, &source->m_ValueCallBacks, true);
    for (const auto& entry : source->m_Entries)
        copy->Set(entry.first, entry.second);
    return copy;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    const __CFDictionary* object = cf::As<__CFDictionary>(dictionary);
    return object != nullptr ? static_cast<CFIndex>(object->m_Entries.size()) : 0;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key, const void** value)
{
    const __CFDictionary* object = cf::As<__CFDictionary>(dictionary);
    if (object == nullptr)
        return false;
    // The map's key callbacks decide the match: with CFType callbacks a distinct but equal string
    // finds the entry.
    auto found = object->m_Entries.find(key);
    if (found == object->m_Entries.end())
        return false;
    if (value != nullptr)
        *value = found->second;
    return true;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key)
{
    const void* value = nullptr;
    // A present key whose value is null (possible only without retain callbacks) looks the same as
    // a missing one here; GetValueIfPresent tells them apart.
    return CFDictionaryGetValueIfPresent(dictionary, key, &value) ? value : nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key)
{
    return CFDictionaryGetValueIfPresent(dictionary, key, nullptr);
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values)
{
    const __CFDictionary* object = cf::As<__CFDictionary>(dictionary);
    if (object == nullptr)
        return;
    // Entries come in the map's iteration order, which can change after any change to the
    // dictionary; each array must hold CFDictionaryGetCount items.
    size_t i = 0;
    for (const auto& entry : object->m_Entries) {
        if (keys != nullptr)
            keys[i] = entry.first;
        if (values != nullptr)
            values[i] = entry.second;
        ++i;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value)
{
    if (__CFDictionary* object = cf::Changeable<__CFDictionary>(dictionary))
        object->Set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key)
{
    if (__CFDictionary* object = cf::Changeable<__CFDictionary>(dictionary))
        object->Remove(key);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dictionary)
{
    if (__CFDictionary* object = cf::Changeable<__CFDictionary>(dictionary))
        object->Clear();
}

bool cf::HoldsObjects(CFDictionaryRef dictionary)
{
    const __CFDictionary* object = cf::As<__CFDictionary>(dictionary);
    // Only the retain pointers are compared. kCFCopyStringDictionaryKeyCallBacks has the same
    // retain, so dictionaries using it count too.
    return object != nullptr && object->m_KeyCallBacks.retain == kCFTypeDictionaryKeyCallBacks.retain &&
           object->m_ValueCallBacks.retain == kCFTypeDictionaryValueCallBacks.retain;
}
