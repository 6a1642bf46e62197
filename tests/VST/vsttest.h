// Helpers of the VST tests: the built plug-in files, temporary folders with
// plug-in and central-bundle layouts, the test central bundle's log, and a
// test tone.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tempfolder.h"
#include "testsignals.h"

namespace vsttest {

namespace fs = std::filesystem;

using ::CTempFolder;

// The built VST file with this stem ("ThinnerVst"), or empty.
inline std::string BuiltFile(const std::string& stem)
{
    std::istringstream list(QUELLIX_VST_FILES);
    for (std::string path; std::getline(list, path, ':');)
        if (fs::path(path).stem() == stem)
            return path;
    return "";
}

// A copy of a plug-in file: a new file is a new image when loaded, so its
// loader runs again. Returns the copy's path.
inline std::string CopyFile(const std::string& source, const fs::path& target)
{
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target.string();
}

// folder/Name.vst/Contents/MacOS/Name.so from a built plug-in file.
inline std::string MakeVstBundle(const std::string& source, const fs::path& folder)
{
    const std::string name = fs::path(source).stem().string();
    return CopyFile(source, folder / (name + ".vst") / "Contents" / "MacOS" / (name + ".so"));
}

// folder/AQX.pkd copied from a built central bundle; returns its code's path.
inline std::string PlantDepot(const std::string& depotBundle, const fs::path& folder)
{
    return CopyFile((fs::path(depotBundle) / "Contents" / "MacOS" / "AQX.so").string(),
                    folder / "AQX.pkd" / "Contents" / "MacOS" / "AQX.so");
}

// The test central bundle's code, opened at the path the plug-in opens it
// from, so both share its log.
class CDepotLog {
public:
    explicit CDepotLog(const std::string& code) : m_pHandle(dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~CDepotLog()
    {
        if (m_pHandle != nullptr)
            dlclose(m_pHandle);
    }
    bool IsOpen() const { return m_pHandle != nullptr; }
    std::vector<std::string> Lines() const
    {
        auto log = reinterpret_cast<const char* (*)()>(dlsym(m_pHandle, "DepotLog"));
        std::vector<std::string> lines;
        std::istringstream text(log != nullptr ? log() : "");
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    void Clear() const
    {
        if (auto clear = reinterpret_cast<void (*)()>(dlsym(m_pHandle, "DepotClearLog")))
            clear();
    }
    template <typename Function>
    Function Find(const char* name) const
    {
        return reinterpret_cast<Function>(dlsym(m_pHandle, name));
    }

private:
    void* m_pHandle;
};

inline std::vector<float> Sine(size_t n, double hertz, double rate, double amplitude)
{
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * hertz * i / rate));
    return out;
}

// The normalised correlation of one channel of two interleaved stereo
// signals: output frame f against input frame f − lag, over the output's
// frames from `from` to before `to`.
inline double StereoCorrelation(const std::vector<float>& input, const std::vector<float>& output, size_t channel,
                                long lag, size_t from, size_t to)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t f = from; f < to; ++f) {
        const double x = input[2 * static_cast<size_t>(static_cast<long>(f) - lag) + channel];
        const double y = output[2 * f + channel];
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xy / std::sqrt(xx * yy);
}

}  // namespace vsttest
