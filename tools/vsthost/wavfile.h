// Interleaved float audio files through libsndfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CAudioFile {
    std::vector<float> m_Samples;  // interleaved
    int32_t m_lChannels = 0;
    int32_t m_lSampleRate = 0;
};

// Any format libsndfile reads; false with a message in *error.
bool ReadAudioFile(const std::string& path, CAudioFile* file, std::string* error);
// A 32-bit float WAV file; false with a message in *error.
bool WriteAudioFile(const std::string& path, const CAudioFile& file, std::string* error);
