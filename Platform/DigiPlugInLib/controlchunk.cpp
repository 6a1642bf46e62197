/*
 * Writes every control's current value into the 'elck' chunk and reads such a chunk back as key
 * and value pairs handed to a sink. The writer and the reader share one layout: entries start
 * after the marker at offset 60. Each entry is a two-byte tag, a zero-terminated key, zero padding
 * up to a multiple of 4 counted from offset 56, and a big-endian value. ControlChunkSize and
 * WriteControlChunk must agree byte for byte, so EntrySize assumes the same four-byte key the
 * writer puts. The reader bounds every step by the smaller of the size word and the bytes given.
 */
#include "controlchunk.h"

#include <cstring>

#include "digiplugin.h"
#include "plugincontrol.h"

namespace {

constexpr uint8_t kMarker[4] = {1, 1, 1, 1};
constexpr size_t kMarkerSize = sizeof kMarker;
constexpr size_t kMinBody = 5;  // the marker and at least one byte
constexpr size_t kTagSize = 2;
constexpr size_t kKeySize = 4;  // what the writer puts: a control id

enum class Tag { Double, Long, Float, Short, Unknown };

Tag ReadTag(const uint8_t* p)
{
    if (p[1] != '_')
        return Tag::Unknown;
    switch (p[0]) {
    case 'd': return Tag::Double;
    case 'l': return Tag::Long;
    case 'f': return Tag::Float;
    case 's': return Tag::Short;
    default: return Tag::Unknown;
    }
}

size_t ValueSize(Tag tag)
{
    // Every tag but Double takes 4 bytes, including Short, whose 2-byte value is followed by 2
    // zero bytes in the layout.
    return tag == Tag::Double ? 8 : 4;
}

// The next offset at a multiple of 4 counted from the header's end.
size_t Aligned(size_t offset)
{
    // Callers pass offsets at or past kChunkHeaderSize. Example: 63 gives 7, then 10 & ~3 = 8, so
    // 64; 64 stays 64.
    return kChunkHeaderSize + ((offset - kChunkHeaderSize + 3) & ~size_t{3});
}

uint64_t ReadBigEndian(const uint8_t* p, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

void WriteBigEndian(uint8_t* p, uint64_t value, size_t bytes)
{
    // Fills from the last byte backwards, shifting out the low byte each step, so the most
    // significant byte lands first.
    for (size_t i = bytes; i-- > 0; value >>= 8)
        p[i] = static_cast<uint8_t>(value);
}

double ReadValue(Tag tag, const uint8_t* p)
{
    switch (tag) {
    case Tag::Double: {
        const uint64_t bits = ReadBigEndian(p, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case Tag::Float: {
        const uint32_t bits = static_cast<uint32_t>(ReadBigEndian(p, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The unsigned bits are reinterpreted as two's complement, so FF FF FF FF reads as -1 rather
    // than 4294967295.
    case Tag::Long: return static_cast<int32_t>(static_cast<uint32_t>(ReadBigEndian(p, 4)));
    case Tag::Short: return static_cast<int16_t>(static_cast<uint16_t>(ReadBigEndian(p, 2)));
    case Tag::Unknown: break;
    }
    return 0.0;
}

size_t EntrySize(const CPluginControl* control)
{
    // Each entry starts at a multiple of 4 from offset 56, so one relative computation fits them
    // all. The tag, key and terminator end at 56+2+4+1 = 63, which aligns to 64, giving 8 bytes
    // before the value. An entry is therefore 16 bytes continuous or 12 discrete.
    const size_t valueOffset = Aligned(kChunkHeaderSize + kTagSize + kKeySize + 1);
    return valueOffset - kChunkHeaderSize + (control->IsContinuous() ? 8 : 4);
}

}  // namespace

void ControlKey(int32_t id, char key[4])
{
    const uint32_t bits = static_cast<uint32_t>(id);
    // The most significant byte comes first: id 0x41424344 gives the characters A, B, C, D.
    for (size_t i = 0; i < kKeySize; ++i)
        key[i] = static_cast<char>(bits >> (24 - 8 * i));
}

int32_t ControlChunkSize(CPluginControl* const* controls, int32_t count)
{
    size_t size = kChunkHeaderSize + kMarkerSize;
    for (int32_t i = 0; i < count; ++i)
        size += EntrySize(controls[i]);
    return static_cast<int32_t>(size);
}

void WriteControlChunk(CPluginControl* const* controls, int32_t count, uint8_t* buffer)
{
    const int32_t size = ControlChunkSize(controls, count);
    // The size word is copied in native byte order, unlike the big-endian values.
    std::memcpy(buffer, &size, sizeof size);
    std::memcpy(buffer + kChunkHeaderSize, kMarker, kMarkerSize);
    size_t p = kChunkHeaderSize + kMarkerSize;
    for (int32_t i = 0; i < count; ++i) {
        const CPluginControl* control = controls[i];
        const bool continuous = control->IsContinuous();
        buffer[p] = continuous ? 'd' : 'l';
        buffer[p + 1] = '_';
        ControlKey(control->GetID(), reinterpret_cast<char*>(buffer + p + kTagSize));
        const size_t end = p + kTagSize + kKeySize;
        const size_t valueAt = Aligned(end + 1);
        // With a four-byte key, the tag and key end 2 past a multiple of 4, so this zeroes the
        // terminator and one padding byte.
        std::memset(buffer + end, 0, valueAt - end);  // terminator and padding
        if (continuous) {
            const double value = control->GetNumber();
            uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            WriteBigEndian(buffer + valueAt, bits, 8);
        } else {
            // A negative control value is written as its 32-bit two's complement bits.
            WriteBigEndian(buffer + valueAt, static_cast<uint32_t>(control->GetValue()), 4);
        }
        p = valueAt + (continuous ? 8 : 4);
    }
}

int32_t ReadControlChunk(const uint8_t* data, size_t length, IChunkEntrySink& sink)
{
    uint32_t sizeWord = 0;
    if (data == nullptr || length < sizeof sizeWord)
        return kDigiErrBadChunk;
    std::memcpy(&sizeWord, data, sizeof sizeWord);
    // Reading stops at whichever is smaller, the size word or the bytes actually given, so a size
    // word that claims too much cannot push the read past the buffer.
    const size_t end = sizeWord < length ? sizeWord : length;
    // The body must reach at least offset 61: the marker plus one byte.
    if (end < kChunkHeaderSize + kMinBody || std::memcmp(data + kChunkHeaderSize, kMarker, kMarkerSize) != 0)
        return kDigiErrBadChunk;

    size_t p = kChunkHeaderSize + kMarkerSize;
    while (p < end) {
        // A single stray byte at the end counts as an entry cut short.
        if (end - p < kTagSize)
            return kDigiErrBadChunk;
        const Tag tag = ReadTag(data + p);
        if (tag == Tag::Unknown)
            return kDigiErrBadChunk;
        p += kTagSize;

        // The search window covers at most 256 bytes, that is 255 key characters and their zero
        // byte, and never passes end.
        const size_t window = end - p < kChunkMaxKey + 1 ? end - p : kChunkMaxKey + 1;
        const void* terminator = std::memchr(data + p, 0, window);
        if (terminator == nullptr)
            return kDigiErrBadChunk;
        const char* key = reinterpret_cast<const char*>(data + p);
        const size_t keyLength = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - (data + p));

        p = Aligned(p + keyLength + 1);
        // p > end is tested first so that end - p cannot wrap around.
        if (p > end || end - p < ValueSize(tag))
            return kDigiErrBadChunk;
        const double value = ReadValue(tag, data + p);
        p += ValueSize(tag);
        // The sink is called only once a whole entry has been read, so entries before a bad one
        // have already been delivered when the error is returned.
        sink.ChunkEntry(key, keyLength, value);
    }
    return kDigiNoErr;
}
