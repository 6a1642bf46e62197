// Core Audio's sample-buffer and stream-format types, as far as an effect
// component and its host use them.
#pragma once

#include <cstddef>

#include "MacTypes.h"

// One buffer of samples: for the non-interleaved formats used here one
// channel (mNumberChannels 1) of 32-bit floats, mDataByteSize bytes long.
struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// A list of buffers, one per channel. The array is declared with one element
// and allocated longer: AudioBufferListSize gives the bytes for n buffers.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

constexpr size_t AudioBufferListSize(UInt32 buffers)
{
    return offsetof(AudioBufferList, mBuffers) + (buffers > 0 ? buffers : 1) * sizeof(AudioBuffer);
}

// Where a render call stands in the stream. Only mSampleTime and mFlags are
// read; the SMPTE time of the original is left out.
struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    UInt32 mFlags;
    UInt32 mReserved;
};

enum : UInt32 { kAudioTimeStampSampleTimeValid = 1u << 0 };

struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

enum : UInt32 {
    kAudioFormatLinearPCM = 0x6C70636D,  // 'lpcm'

    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    // Native-endian packed 32-bit float, one buffer per channel: the one
    // sample format effects take here.
    kAudioFormatFlagsCanonical = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved,
};

// The canonical format at a rate with a channel count.
inline AudioStreamBasicDescription CanonicalStreamFormat(Float64 sampleRate, UInt32 channels)
{
    AudioStreamBasicDescription format = {};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsCanonical;
    format.mBytesPerPacket = sizeof(Float32);
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = sizeof(Float32);
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}
