// Interleaved float audio files through libsndfile: read and written block
// by block, so memory does not grow with a file's length, or whole for
// short signals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

// Reads any format libsndfile reads. Nothing is sized from the file's
// header: the frames are what the file holds, and the count its header gives
// is only reported (HeaderFrames), so that a caller can say when the file is
// shorter than its header says.
class CAudioReader {
public:
    CAudioReader() = default;
    ~CAudioReader();
    CAudioReader(const CAudioReader&) = delete;
    CAudioReader& operator=(const CAudioReader&) = delete;

    // False with a message in *error for a folder or a file libsndfile cannot
    // open.
    bool Open(const std::string& path, std::string* error);
    int32_t Channels() const { return m_lChannels; }
    int32_t SampleRate() const { return m_lSampleRate; }
    // The frame count the header states, or −1 when it states none (a stream
    // written without knowing its length, a format whose count libsndfile
    // works out from the file's length, such as W64 and VOC).
    int64_t HeaderFrames() const { return m_llHeaderFrames; }
    // Reads up to `frames` frames; fewer only at the end of the file. The
    // number read, 0 at the end, or −1 with a message on a read error.
    int64_t Read(float* interleaved, int64_t frames, std::string* error);
    int64_t FramesRead() const { return m_llFramesRead; }

private:
    sf_private_tag* m_pSound = nullptr;
    std::string m_Path;
    int32_t m_lChannels = 0;
    int32_t m_lSampleRate = 0;
    int64_t m_llHeaderFrames = -1;
    int64_t m_llFramesRead = 0;
};

// Writes a 32-bit float WAV file whole or not at all. Open refuses a target
// (the final target of a symbolic link) that exists and is not a regular file
// this process may write and replace (CheckOutputFile), and creates a temporary file beside it (so that a
// link stays) under a short name of its own: with the permissions a plain
// create gives (0666 less the umask) for a new file, or with the permission
// bits of the file it replaces, and its owner and group where the process
// may give them. Commit flushes it and renames it over the target, so that
// another hard link to the old file keeps the old content. Until then the
// target is untouched; a failure, Abandon or the destructor removes the
// temporary file. Output that outgrows WAV's 4 GiB becomes RF64 (libsndfile
// writes plain WAV while it fits). Every message names the target and gives
// the system's reason.
class CAudioWriter {
public:
    CAudioWriter() = default;
    ~CAudioWriter();
    CAudioWriter(const CAudioWriter&) = delete;
    CAudioWriter& operator=(const CAudioWriter&) = delete;

    // False with a message when the target may not be replaced (as
    // CheckOutputFile says) or the temporary file cannot be made.
    bool Open(const std::string& path, int32_t channels, int32_t sampleRate, std::string* error);
    bool Write(const float* interleaved, int64_t frames, std::string* error);
    bool Commit(std::string* error);
    void Abandon();
    // The temporary file while one exists, for a handler that removes it
    // when the program is interrupted; empty otherwise.
    const std::string& TemporaryPath() const { return m_TempPath; }

private:
    bool Fail(const std::string& reason, std::string* error);

    sf_private_tag* m_pSound = nullptr;
    int m_iFile = -1;
    std::string m_Path;
    std::string m_Target;
    std::string m_TempPath;
};

// Whether CAudioWriter may write `path`: true when nothing exists there yet
// or a regular file this process may write (as a shell's redirection checks
// it) and replace (its folder takes a new file, and a shared folder with the
// sticky bit lets this user replace it); false with a message that says why
// not otherwise (a folder, a named pipe, a device or a socket, links that go
// round, "Permission denied", naming the folder when it is the folder's).
bool CheckOutputFile(const std::string& path, std::string* error);

// A whole signal in memory: for short generated signals and the tests.
struct CAudioFile {
    std::vector<float> m_Samples;  // interleaved
    int32_t m_lChannels = 0;
    int32_t m_lSampleRate = 0;
};

// Any format libsndfile reads; false with a message in *error.
bool ReadAudioFile(const std::string& path, CAudioFile* file, std::string* error);
// A 32-bit float WAV file, written as CAudioWriter writes; false with a
// message in *error.
bool WriteAudioFile(const std::string& path, const CAudioFile& file, std::string* error);
