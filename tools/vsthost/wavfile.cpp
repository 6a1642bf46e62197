/*
 * Reads any libsndfile-supported file into a CAudioFile and writes one back out as a 32-bit float
 * WAV. Samples stay interleaved, so the vector length is always frames times channels.
 */
#include "wavfile.h"

#include <sndfile.h>

bool ReadAudioFile(const std::string& path, CAudioFile* file, std::string* error)
{
    SF_INFO info = {};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        *error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    file->m_lChannels = info.channels;
    file->m_lSampleRate = info.samplerate;
    // The buffer is sized as frames times channels, e.g. 1000 stereo frames give 2000 floats.
    file->m_Samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.f);
    const sf_count_t read = sf_readf_float(sound, file->m_Samples.data(), info.frames);
    sf_close(sound);
    // Shrinks to the frames actually read, so a short read leaves no trailing zeros.
    file->m_Samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    return true;
}

bool WriteAudioFile(const std::string& path, const CAudioFile& file, std::string* error)
{
    SF_INFO info = {};
    info.channels = file.m_lChannels;
    info.samplerate = file.m_lSampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    if (sound == nullptr) {
        *error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Converts interleaved samples to frames, e.g. 2000 stereo samples give 1000 frames.
    const sf_count_t frames = static_cast<sf_count_t>(file.m_Samples.size() / static_cast<size_t>(file.m_lChannels));
    const sf_count_t written = sf_writef_float(sound, file.m_Samples.data(), frames);
    sf_close(sound);
    if (written != frames) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
