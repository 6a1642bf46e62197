// The Mac's basic types shared by every platform stand-in: fixed-size
// integers (32-bit types are int32_t/uint32_t, since long is 64-bit here),
// Boolean, status codes and four-character codes (OSType).
#pragma once

#include <cstdint>

typedef unsigned char Boolean;
typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;

typedef SInt32 OSStatus;
typedef SInt16 OSErr;
// A four-character code. The original's second name for it, FourCharCode,
// is the project's function that builds one (Common/fourcc.h).
typedef UInt32 OSType;
typedef UInt32 OptionBits;

// Status codes several stand-ins share; each stand-in adds its own. Plain
// constants, not enumerators, so that a condition may choose between codes
// of different headers.
constexpr OSStatus noErr = 0;
constexpr OSStatus bdNamErr = -37;  // a bad file name (too long)
constexpr OSStatus fnfErr = -43;    // file not found
constexpr OSStatus paramErr = -50;  // an argument the call cannot use
constexpr OSStatus memFullErr = -108;
