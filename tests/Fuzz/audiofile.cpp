// Any bytes as the renderer's input file: the reader opens what libsndfile
// takes, and reads it block by block without trusting its header. The input
// is accepted when it opens; then every read stays within its block, and the
// frames read (up to a bound) write to a float WAV file and read back the
// same bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audiofile.h"
#include "fuzztarget.h"
#include "tempfolder.h"

namespace {

constexpr int64_t kBlockFrames = 256;
// Frames read at most: a few bytes of a compressed format can claim hours of
// audio, and the bound keeps every input quick.
constexpr int64_t kMaxFrames = 1 << 16;
// libsndfile takes files of up to 1024 channels.
constexpr int32_t kMaxChannels = 1024;

const CTempFolder& Folder()
{
    static const CTempFolder folder;
    return folder;
}

// Every frame the reader gives, up to kMaxFrames; traps on a read that
// breaks the reader's contract.
std::vector<float> ReadAll(CAudioReader& reader)
{
    const int32_t channels = reader.Channels();
    std::vector<float> samples;
    std::vector<float> block(static_cast<size_t>(kBlockFrames * channels));
    std::string error;
    while (reader.FramesRead() < kMaxFrames) {
        const int64_t before = reader.FramesRead();
        const int64_t read = reader.Read(block.data(), kBlockFrames, &error);
        if (read < 0 || read == 0)
            break;
        if (read > kBlockFrames || reader.FramesRead() != before + read)
            __builtin_trap();
        samples.insert(samples.end(), block.begin(), block.begin() + read * channels);
    }
    return samples;
}

CFuzzOutcome ReadAudio(const uint8_t* bytes, size_t size)
{
    const std::string input = Folder().Path().string() + "/in";
    FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0)
        abort();

    CAudioReader reader;
    std::string error;
    if (!reader.Open(input, &error))
        return CFuzzOutcome::kRefused;
    if (reader.Channels() < 1 || reader.Channels() > kMaxChannels || reader.HeaderFrames() < -1)
        __builtin_trap();
    const std::vector<float> samples = ReadAll(reader);

    // What was read writes whole and reads back bit for bit.
    const std::string output = Folder().Path().string() + "/out.wav";
    CAudioWriter writer;
    if (!writer.Open(output, reader.Channels(), reader.SampleRate(), &error))
        return CFuzzOutcome::kAccepted;  // a rate or channel count WAV cannot hold
    const int64_t frames = static_cast<int64_t>(samples.size()) / reader.Channels();
    if (!writer.Write(samples.data(), frames, &error) || !writer.Commit(&error))
        __builtin_trap();
    CAudioReader again;
    if (!again.Open(output, &error) || again.Channels() != reader.Channels())
        __builtin_trap();
    const std::vector<float> back = ReadAll(again);
    if (back.size() != samples.size() ||
        (!back.empty() && std::memcmp(back.data(), samples.data(), back.size() * sizeof(float)) != 0))
        __builtin_trap();
    return CFuzzOutcome::kAccepted;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("audiofile", ReadAudio)
