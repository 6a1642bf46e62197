// QuellixRender: runs an audio file through a plug-in.
//
//   QuellixRender [--block N] [--program N] [--param INDEX=VALUE]... PLUGIN IN OUT
//
// PLUGIN is a VST 2.4 file or an AudioSuite bundle with one of its effect
// types, "…/SuitePlugin.bundle:twnt" (plugininstance.h). Reads IN (mono or
// stereo, any format libsndfile reads), processes it in blocks of N frames
// (default 512) at the file's sample rate, and writes OUT as a 32-bit float
// WAV file of the same length. The program is selected first, then the
// parameters are set in order. Errors go to standard error with a non-zero
// exit.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugininstance.h"
#include "wavfile.h"

namespace {

constexpr int32_t kDefaultBlock = 512;
constexpr int32_t kMaxBlock = 1 << 20;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "QuellixRender: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message)
{
    std::fprintf(stderr,
                 "QuellixRender: %s\n"
                 "usage: QuellixRender [--block N] [--program N] [--param INDEX=VALUE]... PLUGIN IN OUT\n",
                 message.c_str());
    return 2;
}

// A whole number in [lo, hi] and nothing else.
bool ParseInt(const char* text, long lo, long hi, int32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lo || value > hi)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// "INDEX=VALUE" with a parameter index and a normalised value (0 to 1).
bool ParseParam(const std::string& text, std::pair<int32_t, float>* out)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    int32_t index;
    if (!ParseInt(text.substr(0, equals).c_str(), 0, INT32_MAX, &index))
        return false;
    const std::string number = text.substr(equals + 1);
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !(value >= 0.f && value <= 1.f))
        return false;
    *out = {index, value};
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int32_t block = kDefaultBlock;
    int32_t program = -1;
    std::vector<std::pair<int32_t, float>> params;
    std::vector<std::string> files;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--block" || arg == "--program" || arg == "--param";
        if (takesValue && i + 1 >= argc)
            return Usage(arg + " needs a value");
        if (arg == "--block") {
            if (!ParseInt(argv[++i], 1, kMaxBlock, &block))
                return Usage(std::string("bad block size: ") + argv[i]);
        } else if (arg == "--program") {
            if (!ParseInt(argv[++i], 0, INT32_MAX, &program))
                return Usage(std::string("bad program: ") + argv[i]);
        } else if (arg == "--param") {
            std::pair<int32_t, float> param;
            if (!ParseParam(argv[++i], &param))
                return Usage(std::string("bad parameter setting (INDEX=VALUE): ") + argv[i]);
            params.push_back(param);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option: " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 3)
        return Usage("expected PLUGIN IN OUT");

    std::string error;
    std::unique_ptr<CPluginInstance> plugin = OpenPlugin(files[0], &error);
    if (plugin == nullptr)
        return Fail(error);
    if (program >= plugin->ProgramCount())
        return Fail("program " + std::to_string(program) + " out of range (the plug-in has " +
                    std::to_string(plugin->ProgramCount()) + ")");
    for (const auto& param : params)
        if (param.first >= plugin->ParameterCount())
            return Fail("parameter " + std::to_string(param.first) + " out of range (the plug-in has " +
                        std::to_string(plugin->ParameterCount()) + ")");

    CAudioFile in;
    if (!ReadAudioFile(files[1], &in, &error))
        return Fail(error);
    if (in.m_lChannels < 1 || in.m_lChannels > 2)
        return Fail("only mono and stereo files: " + files[1] + " has " + std::to_string(in.m_lChannels) +
                    " channels");

    plugin->Start(static_cast<float>(in.m_lSampleRate), block);
    if (program >= 0)
        plugin->SetProgram(program);
    for (const auto& param : params)
        plugin->SetParameter(param.first, param.second);

    CAudioFile out;
    out.m_lChannels = in.m_lChannels;
    out.m_lSampleRate = in.m_lSampleRate;
    out.m_Samples = plugin->Render(in.m_Samples, in.m_lChannels, block);
    plugin->Stop();

    if (!WriteAudioFile(files[2], out, &error))
        return Fail(error);
    return 0;
}
