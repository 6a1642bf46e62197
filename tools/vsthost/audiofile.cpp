#include "audiofile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sndfile.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int64_t kReadChunk = 4096;  // frames per read of a whole file
constexpr int kMaxLinks = 40;         // links followed to the target, as the kernel does
constexpr int kNameAttempts = 100;    // temporary names tried before giving up

// A file opened as if it were `length` bytes long: libsndfile trims the
// count of a regular file to the data it holds, so only this way does the
// header's own count show.
struct CClaimedFile {
    int file;
    sf_count_t length;
};
sf_count_t ClaimedLength(void* file)
{
    return static_cast<CClaimedFile*>(file)->length;
}
sf_count_t SeekFile(sf_count_t offset, int whence, void* file)
{
    return lseek(static_cast<CClaimedFile*>(file)->file, offset, whence);
}
sf_count_t ReadFile(void* data, sf_count_t bytes, void* file)
{
    return read(static_cast<CClaimedFile*>(file)->file, data, static_cast<size_t>(bytes));
}
sf_count_t WriteNothing(const void*, sf_count_t, void*)
{
    return 0;
}
sf_count_t TellFile(void* file)
{
    return lseek(static_cast<CClaimedFile*>(file)->file, 0, SEEK_CUR);
}

// The frame count libsndfile gives for the file as if it were `length`
// bytes long; −1 when it does not open so.
int64_t CountAtLength(const std::string& path, sf_count_t length)
{
    CClaimedFile claimed = {open(path.c_str(), O_RDONLY | O_CLOEXEC), length};
    if (claimed.file < 0)
        return -1;
    SF_VIRTUAL_IO stream = {ClaimedLength, SeekFile, ReadFile, WriteNothing, TellFile};
    SF_INFO info = {};
    int64_t frames = -1;
    if (SNDFILE* sound = sf_open_virtual(&stream, SFM_READ, &info, &claimed)) {
        frames = info.frames;
        sf_close(sound);
    }
    close(claimed.file);
    return frames;
}

// The formats whose header libsndfile can take a frame count from. The
// others (W64, VOC, PAF, NIST, …) always work the count out from the file's
// length, and SDS reads through the whole length it is given while it opens.
bool MayStateFrames(int format)
{
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_AU:
    case SF_FORMAT_CAF:
    case SF_FORMAT_FLAC: return true;
    default: return false;
    }
}

// Bytes of one sample of a plain PCM or float subformat; 0 for the others.
int64_t SampleBytes(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

// The frame count a file's header states, −1 for none. Where a header leaves
// the count out (an AU file written to a pipe, an AIFF file whose sound data
// has no size), libsndfile works it out from the file's length: seen at two
// lengths, such a count follows the length; from a pipe, whose length
// libsndfile takes as SF_COUNT_MAX, its data fills more than half of that. A
// WAV header whose data size is all ones, as a writer to a pipe leaves it,
// states none either.
int64_t ClaimedFrames(const std::string& path, const SF_INFO& opened)
{
    if (!MayStateFrames(opened.format))
        return -1;
    const int64_t frameBytes = SampleBytes(opened.format) * opened.channels;
    sf_count_t frames = opened.frames;
    if (opened.seekable) {
        const int64_t longest = CountAtLength(path, SF_COUNT_MAX);
        if (longest != CountAtLength(path, SF_COUNT_MAX / 2))
            return -1;
        if (longest >= 0)
            frames = longest;
    } else if (frameBytes == 0 || frames > SF_COUNT_MAX / 2 / frameBytes) {
        return -1;
    }
    if (frames < 0 || frames == SF_COUNT_MAX)
        return -1;
    const int major = opened.format & SF_FORMAT_TYPEMASK;
    constexpr int64_t kAllOnes = 0xFFFFFFFF;
    if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && frameBytes > 0 &&
        (frames + 1) * frameBytes > kAllOnes)
        return -1;
    return frames;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names: symbolic links followed, relative ones from
// their own folder. False when the links go round.
bool FinalTarget(std::string path, std::string* target)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = path;
            return true;
        }
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), &link[0], link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            *target = path;
            return true;
        }
        link.resize(static_cast<size_t>(length));
        path = link[0] == '/' ? link : Folder(path) + "/" + link;
    }
    return false;
}

// What a file that is not a regular one or a folder is, in words.
const char* SpecialFileType(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

// Why a new file may not replace the existing `target` that `path` names
// (itself or through links); empty when it may: a regular file that this
// process may write, as a shell's redirection would, in a folder where the
// new file may be made and renamed over it. A shared folder (sticky bit, as
// /tmp) lets only the file's owner, the folder's owner and root do that
// (root standing for the privilege that overrides it).
std::string Unreplaceable(const std::string& path, const std::string& target, const struct stat& existing)
{
    if (S_ISDIR(existing.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(existing.st_mode))
        return (target == path ? std::string("it") : target) + " is " + SpecialFileType(existing.st_mode) +
               ", not a regular file";
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return std::strerror(errno);
    const std::string folder = Folder(target);
    struct stat parent;
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 || stat(folder.c_str(), &parent) != 0)
        return std::string(std::strerror(errno)) + " to make its replacement in " + folder;
    const uid_t user = geteuid();
    if ((parent.st_mode & S_ISVTX) != 0 && user != 0 && user != existing.st_uid && user != parent.st_uid)
        return std::string(std::strerror(EPERM)) + " to replace another user's file in the shared folder " + folder;
    return "";
}

// The file that writing `path` replaces or makes (*target, links followed),
// whether it exists (*existing then holds its status), and why it may not be
// written; empty when it may.
std::string CheckTarget(const std::string& path, std::string* target, struct stat* existing, bool* exists)
{
    *exists = false;
    if (!FinalTarget(path, target))
        return std::strerror(ELOOP);
    *exists = stat(target->c_str(), existing) == 0;
    return *exists ? Unreplaceable(path, *target, *existing) : "";
}

// The reason for a failed step: the system's when it set one.
std::string Reason(int number, SNDFILE* sound)
{
    return number != 0 ? std::strerror(number) : sf_strerror(sound);
}

}  // namespace

CAudioReader::~CAudioReader()
{
    if (m_pSound != nullptr)
        sf_close(m_pSound);
}

bool CAudioReader::Open(const std::string& path, std::string* error)
{
    // libsndfile opens a folder and finds no format in it.
    struct stat file;
    if (stat(path.c_str(), &file) == 0 && S_ISDIR(file.st_mode)) {
        *error = "cannot read " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    SF_INFO info = {};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        *error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (m_pSound != nullptr)
        sf_close(m_pSound);
    m_pSound = sound;
    m_Path = path;
    m_lChannels = info.channels;
    m_lSampleRate = info.samplerate;
    m_llHeaderFrames = ClaimedFrames(path, info);
    m_llFramesRead = 0;
    return true;
}

int64_t CAudioReader::Read(float* interleaved, int64_t frames, std::string* error)
{
    int64_t total = 0;
    while (total < frames) {
        const sf_count_t read = sf_readf_float(m_pSound, interleaved + total * m_lChannels, frames - total);
        if (read <= 0)
            break;
        total += read;
    }
    if (total < frames && sf_error(m_pSound) != SF_ERR_NO_ERROR) {
        *error = "cannot read " + m_Path + ": " + sf_strerror(m_pSound);
        return -1;
    }
    m_llFramesRead += total;
    return total;
}

CAudioWriter::~CAudioWriter()
{
    Abandon();
}

bool CAudioWriter::Open(const std::string& path, int32_t channels, int32_t sampleRate, std::string* error)
{
    Abandon();
    m_Path = path;
    struct stat existing;
    bool replacing = false;
    const std::string reason = CheckTarget(path, &m_Target, &existing, &replacing);
    if (!reason.empty())
        return Fail(reason, error);

    // A new name beside the target, so that the rename stays in one file
    // system, and of a fixed length, so that it fits wherever the target's
    // name does; created with the mode a plain create gives, or private
    // until it has the mode of the file it replaces.
    const std::string folder = Folder(m_Target);
    std::random_device device;
    std::mt19937 random(device());
    for (int attempt = 0; attempt < kNameAttempts && m_iFile < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/.quellix-%06u.part", static_cast<unsigned>(random() % 1000000));
        const std::string candidate = folder + name;
        m_iFile = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (m_iFile >= 0)
            m_TempPath = candidate;
        else if (errno != EEXIST)
            return Fail(std::strerror(errno), error);
    }
    if (m_iFile < 0)
        return Fail(std::strerror(EEXIST), error);
    // The replaced file's owner and group where this process may give them
    // (EPERM: only its group, or neither), then its permission bits.
    if (replacing) {
        if (fchown(m_iFile, existing.st_uid, existing.st_gid) != 0) {
            if (errno != EPERM)
                return Fail(std::strerror(errno), error);
            if (fchown(m_iFile, static_cast<uid_t>(-1), existing.st_gid) != 0 && errno != EPERM)
                return Fail(std::strerror(errno), error);
        }
        if (fchmod(m_iFile, existing.st_mode & 0777) != 0)
            return Fail(std::strerror(errno), error);
    }

    SF_INFO format = {};
    format.channels = channels;
    format.samplerate = sampleRate;
    format.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    errno = 0;
    m_pSound = sf_open_fd(m_iFile, SFM_WRITE, &format, SF_FALSE);
    if (m_pSound == nullptr)
        return Fail(Reason(errno, nullptr), error);
    sf_command(m_pSound, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    return true;
}

bool CAudioWriter::Write(const float* interleaved, int64_t frames, std::string* error)
{
    errno = 0;
    if (sf_writef_float(m_pSound, interleaved, frames) != frames)
        return Fail(Reason(errno, m_pSound), error);
    return true;
}

bool CAudioWriter::Commit(std::string* error)
{
    errno = 0;
    const int closed = sf_close(m_pSound);
    m_pSound = nullptr;
    if (closed != SF_ERR_NO_ERROR)
        return Fail(errno != 0 ? std::strerror(errno) : sf_error_number(closed), error);
    if (fsync(m_iFile) != 0)
        return Fail(std::strerror(errno), error);
    const int file = m_iFile;
    m_iFile = -1;
    if (close(file) != 0)
        return Fail(std::strerror(errno), error);
    if (rename(m_TempPath.c_str(), m_Target.c_str()) != 0)
        return Fail(std::strerror(errno), error);
    m_TempPath.clear();
    return true;
}

void CAudioWriter::Abandon()
{
    if (m_pSound != nullptr)
        sf_close(m_pSound);
    m_pSound = nullptr;
    if (m_iFile >= 0)
        close(m_iFile);
    m_iFile = -1;
    if (!m_TempPath.empty())
        unlink(m_TempPath.c_str());
    m_TempPath.clear();
}

bool CAudioWriter::Fail(const std::string& reason, std::string* error)
{
    *error = "cannot write " + m_Path + ": " + reason;
    Abandon();
    return false;
}

bool CheckOutputFile(const std::string& path, std::string* error)
{
    std::string target;
    struct stat existing;
    bool exists = false;
    const std::string reason = CheckTarget(path, &target, &existing, &exists);
    if (!reason.empty())
        *error = "cannot write " + path + ": " + reason;
    return reason.empty();
}

bool ReadAudioFile(const std::string& path, CAudioFile* file, std::string* error)
{
    CAudioReader reader;
    if (!reader.Open(path, error))
        return false;
    file->m_lChannels = reader.Channels();
    file->m_lSampleRate = reader.SampleRate();
    file->m_Samples.clear();
    const size_t chunk = static_cast<size_t>(kReadChunk) * static_cast<size_t>(reader.Channels());
    for (;;) {
        const size_t end = file->m_Samples.size();
        file->m_Samples.resize(end + chunk);
        const int64_t read = reader.Read(file->m_Samples.data() + end, kReadChunk, error);
        if (read < 0)
            return false;
        file->m_Samples.resize(end + static_cast<size_t>(read) * static_cast<size_t>(reader.Channels()));
        if (read < kReadChunk)
            return true;
    }
}

bool WriteAudioFile(const std::string& path, const CAudioFile& file, std::string* error)
{
    CAudioWriter writer;
    return writer.Open(path, file.m_lChannels, file.m_lSampleRate, error) &&
           writer.Write(file.m_Samples.data(),
                        static_cast<int64_t>(file.m_Samples.size() / static_cast<size_t>(file.m_lChannels)), error) &&
           writer.Commit(error);
}
