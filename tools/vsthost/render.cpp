// QuellixRender: runs an audio file through one effect in any of the three
// plug-in formats (plugininstance.h); --help says how to use it.
//
// The file streams through block by block (audiofile.h), so memory does not
// grow with its length, and the output lines up with the input
// (alignedrender.h). The output is written whole or not at all: a temporary
// file beside it replaces it only when everything succeeded, and an output
// that is the input, or an existing one that is not a regular file the user
// may write and replace, is refused before anything is opened. A file-size
// limit is an ordinary write error (SIGXFSZ is ignored); a signal that ends
// the program removes the temporary file. Errors go to standard error with
// exit status 1, usage errors with 2.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "alignedrender.h"
#include "audiofile.h"
#include "plugininstance.h"

namespace {

constexpr int32_t kDefaultBlock = 512;
constexpr int32_t kMaxBlock = 1 << 20;
constexpr int32_t kMaxDelay = 1 << 20;
constexpr double kProgressSeconds = 0.25;  // between progress lines

const char* const kUsage =
    "usage: QuellixRender [--program N] [--param INDEX=VALUE]... [--block N] [--delay N] PLUGIN IN OUT\n"
    "       QuellixRender --list [--program N] [--param INDEX=VALUE]... PLUGIN\n";

const char* const kHelp =
    "\n"
    "Runs the audio file IN (mono or stereo, any format libsndfile reads) through\n"
    "one effect and writes OUT, a 32-bit float WAV file with IN's rate and length.\n"
    "OUT must end in .wav; it is replaced only when the whole render succeeded.\n"
    "An existing OUT must be a regular file that you may write, in a folder where\n"
    "you may make files: it is replaced by a new file made there.\n"
    "\n"
    "PLUGIN names the effect in one of two forms:\n"
    "  a VST 2.4 plug-in file, for example\n"
    "    build/release/dist/ThinnerVst.vst/Contents/MacOS/ThinnerVst.so\n"
    "  a bundle, a colon and the four-character code of one of its effects\n"
    "  (an Audio Unit component or an AudioSuite effect type), for example\n"
    "    build/release/dist/Quellix.component:twnt\n"
    "    build/release/dist/SuitePlugin.bundle:twnt\n"
    "  A bundle named alone gets a list of its effects.\n"
    "\n"
    "Options:\n"
    "  --program N          select factory program N (from 0) first\n"
    "  --param INDEX=VALUE  then set parameter INDEX (from 0) to VALUE, a number\n"
    "                       from 0 to 1 (the whole range of the control); repeat\n"
    "                       for more parameters\n"
    "  --block N            process in blocks of N frames, 1 to 1048576 (default 512)\n"
    "  --delay N            compensate N samples of delay (0 to 1048576) instead of\n"
    "                       the measured delay; --delay 0 writes the raw output\n"
    "  --list               print the effect's programs and its parameters (index,\n"
    "                       name, value and unit at the settings given) and exit\n"
    "  -h, --help           print this help and exit\n"
    "\n"
    "The output lines up with the input sample for sample. Before rendering, the\n"
    "delay of the effect at these settings is measured with a noise probe on a\n"
    "second instance; that many samples are dropped from the start of the output,\n"
    "and silence after the end of the input brings out the rest, so nothing is\n"
    "lost. When the probe comes out silent (a gate that mutes it), the delay a VST\n"
    "file reports is used, or else 0. A line on standard error says which delay\n"
    "was compensated and what the plug-in reports.\n"
    "\n"
    "Example:\n"
    "  QuellixRender --program 1 --param 0=0.3 \\\n"
    "      build/release/dist/ThinnerVst.vst/Contents/MacOS/ThinnerVst.so in.wav out.wav\n";

struct COptions {
    int32_t block = kDefaultBlock;
    int32_t program = -1;
    int32_t delay = -1;  // −1: measured
    bool list = false;
    std::vector<std::pair<int32_t, float>> params;
    std::vector<std::string> files;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "QuellixRender: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message)
{
    std::fprintf(stderr, "QuellixRender: %s\n%s(QuellixRender --help explains)\n", message.c_str(), kUsage);
    return 2;
}

// The status, once standard output is written out; 1 with a message when it
// could not be (a full disk, a closed stream), so that help or a listing
// that was lost is not reported as shown.
int FlushedOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    const std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
    return Fail("cannot write the standard output" + reason);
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

bool EndsWithWav(const std::string& path)
{
    const std::string extension = ".wav";
    if (path.size() <= extension.size())
        return false;
    for (size_t i = 0; i < extension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - extension.size() + i])) != extension[i])
            return false;
    return true;
}

// The temporary output file, removed when a signal ends the program: any
// signal that can be caught and whose default action ends the program, from
// a terminal, a pipeline, another process, a limit or a fault. One ignored
// when the program started (nohup, a background job) stays ignored, and one
// that something else already handles (a sanitizer's fault handler) stays
// with it. SIGXFSZ is ignored from the start (main).
char g_TemporaryPath[PATH_MAX] = "";

// Whether a signal's default action ends the program, and a handler may
// take its place.
bool EndsTheProgram(int signal)
{
    if (signal > SIGSYS && signal < SIGRTMIN)
        return false;  // the C library's own
    switch (signal) {
    case SIGKILL:
    case SIGSTOP: return false;  // cannot be caught
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH: return false;  // ignored by default
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return false;  // stop the program
    default: return true;
    }
}

// Once the path is empty, the signal ends the program as it would have.
// Async-signal-safe: unlink, signal and raise only.
void RemoveTemporaryAndDie(int signal)
{
    if (g_TemporaryPath[0] != '\0')
        unlink(g_TemporaryPath);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Opens the writer with the handler in place as soon as its temporary file
// exists: the signals wait until both are done.
bool OpenWatched(CAudioWriter* writer, const std::string& path, int32_t channels, int32_t rate, std::string* error)
{
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (EndsTheProgram(signal))
            sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &previous);
    const bool opened = writer->Open(path, channels, rate, error);
    const std::string& temporary = writer->TemporaryPath();
    if (opened && temporary.size() < sizeof g_TemporaryPath) {
        std::memcpy(g_TemporaryPath, temporary.c_str(), temporary.size() + 1);
        struct sigaction handler = {};
        handler.sa_handler = RemoveTemporaryAndDie;
        sigfillset(&handler.sa_mask);
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            struct sigaction present = {};
            if (sigismember(&ending, signal) == 1 && sigaction(signal, nullptr, &present) == 0 &&
                present.sa_handler == SIG_DFL)
                sigaction(signal, &handler, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return opened;
}

void ForgetTemporary()
{
    g_TemporaryPath[0] = '\0';
}

// "the plug-in's programs are 0 to 2": the indices a plug-in takes.
std::string ValidIndices(int32_t count, const std::string& things, const std::string& thing)
{
    if (count <= 0)
        return "the plug-in has no " + things;
    if (count == 1)
        return "the plug-in's only " + thing + " is 0";
    return "the plug-in's " + things + " are 0 to " + std::to_string(count - 1);
}

// The plug-in of the command line, whose program and parameters are in its
// ranges; null with a message otherwise, and *usage set when the command line
// asked for a program or parameter the plug-in does not have.
std::unique_ptr<CPluginInstance> OpenChecked(const COptions& options, bool* usage, std::string* error)
{
    *usage = false;
    std::unique_ptr<CPluginInstance> plugin = OpenPlugin(options.files[0], error);
    if (plugin == nullptr)
        return nullptr;
    if (options.program >= plugin->ProgramCount()) {
        *usage = true;
        *error = "program " + std::to_string(options.program) + " out of range: " +
                 ValidIndices(plugin->ProgramCount(), "programs", "program");
        return nullptr;
    }
    for (const auto& param : options.params)
        if (param.first >= plugin->ParameterCount()) {
            *usage = true;
            *error = "parameter " + std::to_string(param.first) + " out of range: " +
                     ValidIndices(plugin->ParameterCount(), "parameters", "parameter");
            return nullptr;
        }
    return plugin;
}

void ApplySettings(CPluginInstance& plugin, const COptions& options)
{
    if (options.program >= 0)
        plugin.SetProgram(options.program);
    for (const auto& param : options.params)
        plugin.SetParameter(param.first, param.second);
}

int List(const COptions& options)
{
    std::string error;
    bool usage = false;
    std::unique_ptr<CPluginInstance> plugin = OpenChecked(options, &usage, &error);
    if (plugin == nullptr)
        return usage ? Usage(error) : Fail(error);
    ApplySettings(*plugin, options);

    std::printf("%s (%s)\n", plugin->EffectName().c_str(), options.files[0].c_str());
    std::printf("programs (--program N); * marks the one selected:\n");
    const int32_t selected = std::max(options.program, 0);
    for (int32_t p = 0; p < plugin->ProgramCount(); ++p)
        std::printf("  %c %2d  %s\n", p == selected ? '*' : ' ', p, plugin->ProgramNameIndexed(p).c_str());

    std::vector<CParameterText> texts;
    size_t nameWidth = 4, displayWidth = 5;
    for (int32_t i = 0; i < plugin->ParameterCount(); ++i) {
        texts.push_back(plugin->ParameterText(i));
        nameWidth = std::max(nameWidth, texts.back().name.size());
        displayWidth = std::max(displayWidth, texts.back().display.size());
    }
    std::printf("parameters (--param INDEX=VALUE, VALUE from 0 to 1) at these settings:\n");
    std::printf("  index  %-*s  %*s  unit\n", static_cast<int>(nameWidth), "name", static_cast<int>(displayWidth),
                "value");
    for (size_t i = 0; i < texts.size(); ++i)
        std::printf("  %5zu  %-*s  %*s  %s\n", i, static_cast<int>(nameWidth), texts[i].name.c_str(),
                    static_cast<int>(displayWidth), texts[i].display.c_str(), texts[i].label.c_str());
    const std::string note = plugin->ParameterNote();
    if (!note.empty())
        std::printf("%s\n", note.c_str());
    return FlushedOutput(0);
}

// Progress on a terminal: at most one line per kProgressSeconds, each
// written over the last.
class CProgress {
public:
    CProgress(int32_t sampleRate, int64_t headerFrames)
        : m_bShow(isatty(STDERR_FILENO) != 0),
          m_dRate(sampleRate),
          m_llTotal(headerFrames),
          m_Start(std::chrono::steady_clock::now()),
          m_Last(m_Start)
    {
    }
    void Update(int64_t frames)
    {
        if (!m_bShow)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - m_Last).count() < kProgressSeconds)
            return;
        m_Last = now;
        const double seconds = static_cast<double>(frames) / m_dRate;
        if (m_llTotal >= frames)
            std::fprintf(stderr, "\rQuellixRender: %.1f s of %.1f s rendered", seconds,
                         static_cast<double>(m_llTotal) / m_dRate);
        else
            std::fprintf(stderr, "\rQuellixRender: %.1f s rendered", seconds);
        m_bShown = true;
    }
    // Clears the progress line.
    void End()
    {
        if (m_bShown)
            std::fprintf(stderr, "\r%*s\r", 70, "");
        m_bShown = false;
    }
    double Elapsed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }

private:
    bool m_bShow;
    bool m_bShown = false;
    double m_dRate;
    int64_t m_llTotal;
    std::chrono::steady_clock::time_point m_Start, m_Last;
};

int Render(const COptions& options)
{
    const std::string& in = options.files[1];
    const std::string& out = options.files[2];
    struct stat input, output;
    if (stat(in.c_str(), &input) == 0 && stat(out.c_str(), &output) == 0 && input.st_dev == output.st_dev &&
        input.st_ino == output.st_ino)
        return Fail("the output " + out + " is the input file " + in + "; name another output file");
    std::string error;
    if (!CheckOutputFile(out, &error))
        return Fail(error);

    bool usage = false;
    std::unique_ptr<CPluginInstance> plugin = OpenChecked(options, &usage, &error);
    if (plugin == nullptr)
        return usage ? Usage(error) : Fail(error);

    CAudioReader reader;
    if (!reader.Open(in, &error))
        return Fail(error);
    const int32_t channels = reader.Channels(), rate = reader.SampleRate();
    if (channels < 1 || channels > 2)
        return Fail("only mono and stereo files: " + in + " has " + std::to_string(channels) + " channels");
    if (rate < 1)
        return Fail("cannot read " + in + ": a sample rate of " + std::to_string(rate) + " Hz");

    CAudioWriter writer;
    if (!OpenWatched(&writer, out, channels, rate, &error))
        return Fail(error);
    CProgress progress(rate, reader.HeaderFrames());

    if (!plugin->Start(rate, channels, options.block, &error))
        return Fail(error);
    ApplySettings(*plugin, options);
    CDelayChoice delay = {options.delay, CDelayChoice::kGiven, plugin->ReportedDelay(), plugin->ReportsOwnDelay()};
    if (options.delay < 0) {
        std::unique_ptr<CPluginInstance> twin = OpenPlugin(options.files[0], &error);
        long lag = -1;
        if (twin == nullptr || !twin->Start(rate, channels, options.block, &error))
            return Fail(error);
        ApplySettings(*twin, options);
        if (!ProbeDelay(*twin, channels, options.block, &lag, &error))
            return Fail(error);
        twin->Stop();
        delay = ChooseDelay(lag, delay.reported, delay.reportedIsOwn);
    }
    std::fprintf(stderr, "QuellixRender: %s\n", DescribeDelay(delay).c_str());

    const CFrameSource source = [&](float* frames, int64_t count, std::string* message) {
        return reader.Read(frames, count, message);
    };
    int64_t written = 0;
    const CFrameSink sink = [&](const float* frames, int64_t count, std::string* message) {
        written += count;
        progress.Update(written);
        return writer.Write(frames, count, message);
    };
    int64_t frames = 0;
    const bool rendered = RenderAligned(*plugin, channels, options.block, delay.samples, source, sink, &frames, &error);
    progress.End();
    plugin->Stop();
    if (!rendered || !writer.Commit(&error))
        return Fail(error);
    ForgetTemporary();

    if (reader.HeaderFrames() > frames)
        std::fprintf(stderr,
                     "QuellixRender: warning: %s holds %lld frames, but its header says %lld; rendered the %lld\n",
                     in.c_str(), static_cast<long long>(frames), static_cast<long long>(reader.HeaderFrames()),
                     static_cast<long long>(frames));
    std::fprintf(stderr, "QuellixRender: wrote %s: %lld frames (%.3f s at %d Hz) in %.2f s\n", out.c_str(),
                 static_cast<long long>(frames), static_cast<double>(frames) / rate, rate, progress.Elapsed());
    return 0;
}

// A standard stream closed when the program starts (`2>&-`, a daemon) would
// give its number to the next file opened, the temporary output among them,
// and the text meant for the stream would land in that file. Each closed one
// gets /dev/null, opened the other way round, so that using it fails as it
// would have. False when /dev/null cannot be opened.
bool HoldClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this stream's, as the ones below are open.
        if (open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) != stream)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!HoldClosedStandardStreams())
        return 1;
    // A file-size limit makes a write fail, which the writer reports and
    // cleans up after, instead of killing the program.
    signal(SIGXFSZ, SIG_IGN);

    COptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--block" || arg == "--program" || arg == "--param" || arg == "--delay";
        if (takesValue && i + 1 >= argc)
            return Usage(arg + " needs a value");
        if (arg == "-h" || arg == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            return FlushedOutput(0);
        } else if (arg == "--block") {
            if (!ParseInt(argv[++i], 1, kMaxBlock, &options.block))
                return Usage(std::string("bad block size: ") + argv[i]);
        } else if (arg == "--program") {
            if (!ParseInt(argv[++i], 0, INT32_MAX, &options.program))
                return Usage(std::string("bad program: ") + argv[i]);
        } else if (arg == "--delay") {
            if (!ParseInt(argv[++i], 0, kMaxDelay, &options.delay))
                return Usage(std::string("bad delay (0 to ") + std::to_string(kMaxDelay) + " samples): " + argv[i]);
        } else if (arg == "--param") {
            std::pair<int32_t, float> param;
            if (!ParseParam(argv[++i], &param))
                return Usage(std::string("bad parameter setting (INDEX=VALUE, VALUE from 0 to 1): ") + argv[i]);
            options.params.push_back(param);
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option: " + arg);
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.list && options.files.size() != 1)
        return Usage("--list takes PLUGIN alone");
    if (!options.list && options.files.size() != 3)
        return Usage("expected PLUGIN IN OUT");
    if (!options.list && !EndsWithWav(options.files[2]))
        return Usage("the renderer writes WAV files only: name the output *.wav, not " + options.files[2]);
    // Memory running out (under a limit such as ulimit -v; what the effect
    // takes grows with --block) is an error like any other: the stack
    // unwinds, and the writer removes its temporary file on the way.
    try {
        return options.list ? List(options) : Render(options);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    }
}
