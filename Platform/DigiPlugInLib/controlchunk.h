// The settings chunk 'elck' ("Complete Controls State") that a host keeps in
// its session for every process: all controls, in control order.
//
//   offset 0   4 bytes  total size of the chunk, native byte order
//   offset 4  52 bytes  the rest of the host's header, left as it is
//   offset 56  4 bytes  marker 01 01 01 01
//   offset 60           one entry per control:
//       tag    2 bytes  "d_" continuous (64-bit float), "l_" discrete (32-bit
//                       signed); read also: "f_" (32-bit float), "s_" (16-bit
//                       signed and 2 zero bytes)
//       key             the control id's characters, first character first,
//                       at most 255, then a zero byte
//       padding         zero bytes to the next multiple of 4 counted from 56
//       value  8 or 4   big-endian
//
// The chunk is a host's file content, so the reader trusts nothing: it reads
// no further than the smaller of the size word and the bytes given, ignores a
// chunk whose body (from 56) is shorter than 5 bytes or does not start with
// the marker, and stops at an entry that is cut short, has an unknown tag or
// a key without its zero byte within 255 characters. Entries before that one
// have been handed on.
#pragma once

#include <cstddef>
#include <cstdint>

class CPluginControl;

enum : int32_t {
    kChunkHeaderSize = 56,  // the host's part, size word included
    kChunkMaxKey = 255,
};

// Bytes the chunk of these controls takes.
int32_t ControlChunkSize(CPluginControl* const* controls, int32_t count);

// Writes the chunk into buffer, which holds at least ControlChunkSize bytes;
// bytes 4 to 55 are not touched.
void WriteControlChunk(CPluginControl* const* controls, int32_t count, uint8_t* buffer);

// Receives each entry read: its key (keyLength characters, not terminated)
// and its value as a number.
class IChunkEntrySink {
public:
    virtual void ChunkEntry(const char* key, size_t keyLength, double value) = 0;

protected:
    ~IChunkEntrySink() {}
};

// kDigiNoErr when every entry up to the end was read; kDigiErrBadChunk when
// the chunk was ignored or the read stopped at a bad entry.
int32_t ReadControlChunk(const uint8_t* data, size_t length, IChunkEntrySink& sink);

// The four characters of a control id, first character first.
void ControlKey(int32_t id, char key[4]);
