// The renderer as a user runs it, and the host library against a VST 2.4
// plug-in from someone else.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audiofile.h"
#include "effectfacts.h"
#include "vsthost.h"
#include "vsttest.h"
#include "waitfor.h"

namespace {

namespace fs = std::filesystem;
using vsttest::CTempFolder;

constexpr float kTolerance = 1e-6f;  // float rounding of a gain of 0.5

// A finished run of a program.
struct CRendererRun {
    int status;  // the exit status; −1 when a signal ended it
    std::string out, err;
    long peakResidentKb;  // measured runs only
    int signal = 0;       // the signal that ended it
};

// How a run starts: standard input from a file through a pipe, as from
// another program, or held open for the test to write; a limit on the size
// of the files it writes and one on its address space; a signal ignored (as nohup ignores SIGHUP; every
// other signal starts unblocked at its default action, and core dumps are
// off); the peak resident size measured by VstResidentProbe; the folder it
// starts in and environment variables ("NAME=VALUE") set over the test's
// own; standard error on a terminal (a pseudo-terminal the test reads); run
// as an unprivileged user (kNobody when the test runs as root); standard
// streams closed when it starts (0 to 2); standard output to a file (such as
// /dev/full) instead of the test.
struct CRunSetup {
    std::string pipedInput;
    bool holdInput = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    int ignoredSignal = 0;
    bool measureResident = false;
    std::string folder;
    std::vector<std::string> environment;
    bool terminal = false;
    bool unprivileged = false;
    std::vector<int> closedStreams;
    std::string standardOutput;
};

constexpr uid_t kNobody = 65534;  // user and group "nobody"

// Becomes kNobody when running as root; false when that fails.
bool BecomeUnprivileged()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

CRunSetup PipedFrom(const std::string& path)
{
    CRunSetup setup;
    setup.pipedInput = path;
    return setup;
}

CRunSetup FileSizeLimit(rlim_t bytes)
{
    CRunSetup setup;
    setup.fileSizeLimit = bytes;
    return setup;
}

// QuellixRender as a process of its own, its arguments given as they are.
class CRenderer {
public:
    ~CRenderer()
    {
        if (m_Pid > 0)
            Finish();
    }

    void Start(const std::vector<std::string>& arguments, const CRunSetup& setup = {})
    {
        std::vector<std::string> words = {QUELLIX_RENDER};
        if (setup.measureResident)
            words.insert(words.begin(), VST_RESIDENT_PROBE);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        std::vector<std::string> variables = setup.environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            if (std::none_of(variables.begin(), variables.end(),
                             [&](const std::string& set) { return set.compare(0, name.size(), name) == 0; }))
                variables.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);

        int out[2], err[2], in[2] = {-1, -1};
        const bool piped = setup.holdInput || !setup.pipedInput.empty();
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || (piped && pipe2(in, O_CLOEXEC) != 0))
            FAIL() << "no pipe: " << std::strerror(errno);
        if (setup.terminal) {
            const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
                FAIL() << "no terminal: " << std::strerror(errno);
            close(err[0]);
            close(err[1]);
            err[0] = terminal;
            err[1] = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (err[1] < 0)
                FAIL() << "no terminal: " << std::strerror(errno);
        }
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(piped ? in[0] : open("/dev/null", O_RDONLY), 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            if (!setup.standardOutput.empty())
                dup2(open(setup.standardOutput.c_str(), O_WRONLY), 1);
            if (setup.fileSizeLimit != RLIM_INFINITY) {
                const rlimit limit = {setup.fileSizeLimit, setup.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (setup.addressSpaceLimit != RLIM_INFINITY) {
                const rlimit limit = {setup.addressSpaceLimit, setup.addressSpaceLimit};
                setrlimit(RLIMIT_AS, &limit);
            }
            for (int signal = 1; signal <= SIGRTMAX; ++signal)
                ::signal(signal, signal == setup.ignoredSignal ? SIG_IGN : SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0)
                _exit(127);
            if (setup.unprivileged && !BecomeUnprivileged())
                _exit(127);
            for (int stream : setup.closedStreams)
                close(stream);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_iOut = out[0];
        m_iErr = err[0];
        if (!piped)
            return;
        close(in[0]);
        m_iIn = in[1];
        if (!setup.pipedInput.empty()) {
            m_Feeder = fork();
            if (m_Feeder == 0) {
                std::ifstream file(setup.pipedInput, std::ios::binary);
                char buffer[4096];
                while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
                    if (write(m_iIn, buffer, static_cast<size_t>(file.gcount())) < 0)
                        _exit(1);
                _exit(0);
            }
            CloseInput();
        }
    }
    pid_t Pid() const { return m_Pid; }
    void WriteInput(const std::string& bytes)
    {
        ASSERT_EQ(write(m_iIn, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseInput()
    {
        if (m_iIn >= 0)
            close(m_iIn);
        m_iIn = -1;
    }

    CRendererRun Finish()
    {
        CloseInput();
        CRendererRun run{-1, "", "", -1};
        // Both outputs until both end.
        pollfd fds[2] = {{m_iOut, POLLIN, 0}, {m_iErr, POLLIN, 0}};
        std::string* texts[2] = {&run.out, &run.err};
        for (int open = 2; open > 0;) {
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0)
                    continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = 0;
        if (m_Feeder > 0)
            waitpid(m_Feeder, nullptr, 0);
        m_Feeder = 0;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        const size_t peak = run.err.rfind("peak resident: ");
        if (peak != std::string::npos)
            run.peakResidentKb = std::atol(run.err.c_str() + peak + std::strlen("peak resident: "));
        return run;
    }

private:
    pid_t m_Pid = 0;
    pid_t m_Feeder = 0;
    int m_iIn = -1, m_iOut = -1, m_iErr = -1;
};

CRendererRun Render(const std::vector<std::string>& arguments, const CRunSetup& setup = {})
{
    CRenderer renderer;
    renderer.Start(arguments, setup);
    return renderer.Finish();
}

// The words of a command line, split at spaces.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream text(line);
    std::vector<std::string> words;
    for (std::string word; text >> word;)
        words.push_back(word);
    return words;
}

std::string WriteSignal(const fs::path& path, int32_t channels, int32_t rate, const std::vector<float>& samples)
{
    CAudioFile file;
    file.m_lChannels = channels;
    file.m_lSampleRate = rate;
    file.m_Samples = samples;
    std::string error;
    EXPECT_TRUE(WriteAudioFile(path.string(), file, &error)) << error;
    return path.string();
}

std::string WriteNoise(const CTempFolder& folder, int32_t channels, size_t frames, TestRandom& random)
{
    const std::vector<float> noise = Noise(random, frames * static_cast<size_t>(channels));
    return WriteSignal(folder.Path() / "in.wav", channels, 44100, noise);
}

// A 16-bit file of another format through libsndfile, in blocks.
void WritePcm16(const fs::path& path, int format, int32_t rate, size_t frames, TestRandom& random,
                int32_t channels = 2)
{
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    const size_t width = static_cast<size_t>(channels);
    constexpr size_t kBlock = 65536;
    for (size_t done = 0; done < frames; done += kBlock) {
        const std::vector<float> block = Noise(random, width * std::min(kBlock, frames - done), 0.3f);
        sf_writef_float(sound, block.data(), static_cast<sf_count_t>(block.size() / width));
    }
    sf_close(sound);
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry below a folder: a file's bytes, a link's target, a folder's
// name, the type of anything else.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (entry.is_symlink())
            entries[path.string()] = "link to " + fs::read_symlink(path).string();
        else if (entry.is_directory())
            entries[path.string()] = "folder";
        else if (!entry.is_regular_file())
            entries[path.string()] = "special file of type " + std::to_string(static_cast<int>(entry.status().type()));
        else
            entries[path.string()] = ReadBytes(path);
    }
    return entries;
}

std::string Plugin(const std::string& form)
{
    if (form == "VST")
        return vsttest::BuiltFile("ThinnerVst");
    if (form == "Audio Unit")
        return std::string(QUELLIX_UNIT_BUNDLE) + ":twnt";
    return std::string(SUITE_PLUGIN_BUNDLE) + ":twnt";
}

TEST(Renderer, RunsAFileThroughAPlugInWithProgramAndParameters)
{
    CTempFolder folder;
    SeededRandom random(11);
    for (int32_t channels : {1, 2}) {
        for (const char* settings : {"--program 1", "--param 0=0.25", "--program 2 --param 0=0.25 --block 64"}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + settings);
            const std::string in = WriteNoise(folder, channels, 3000, random);
            const std::string out = (folder.Path() / "out.wav").string();
            const CRendererRun run = Render(Words(std::string(settings) + " " + TEST_GAIN_VST + " " + in + " " + out));
            ASSERT_EQ(run.status, 0) << run.err;

            CAudioFile a, b;
            std::string error;
            ASSERT_TRUE(ReadAudioFile(in, &a, &error)) << error;
            ASSERT_TRUE(ReadAudioFile(out, &b, &error)) << error;
            ASSERT_EQ(b.m_lChannels, channels);
            ASSERT_EQ(b.m_lSampleRate, 44100);
            ASSERT_EQ(b.m_Samples.size(), a.m_Samples.size());
            for (size_t i = 0; i < a.m_Samples.size(); ++i)
                ASSERT_NEAR(b.m_Samples[i], 0.5f * a.m_Samples[i], kTolerance) << "sample " << i;
        }
    }
}

TEST(Renderer, FailsClearlyOnBadInput)
{
    CTempFolder folder;
    SeededRandom random(1);
    const std::string in = WriteNoise(folder, 2, 100, random);
    const std::string out = (folder.Path() / "out.wav").string();
    const std::string depotCode = std::string(TEST_DEPOT_WITH) + "/Contents/MacOS/AQX.so";
    const std::string gain = TEST_GAIN_VST;
    const std::string suite = SUITE_PLUGIN_BUNDLE;
    const std::string unit = QUELLIX_UNIT_BUNDLE;
    const std::string fifo = (folder.Path() / "Pipe.so").string();  // no writer: opening it would wait
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
    // Exit status 1 for what went wrong, 2 for a command line to correct.
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/Missing.so " + in + " " + out, 1, "no such file: /nonexistent/Missing.so"},
        {in + " " + in + " " + out, 1, "not a plug-in library"},
        {depotCode + " " + in + " " + out, 1, "not a VST plug-in (no VSTPluginMain)"},
        {fifo + " " + in + " " + out, 1, "not a plug-in library: " + fifo + " (not a regular file)\n"},
        {"--list /dev/zero", 1, "not a plug-in library: /dev/zero (not a regular file)\n"},
        {gain + " /nonexistent/in.wav " + out, 1, "cannot read /nonexistent/in.wav"},
        {gain + " " + folder.Path().string() + " " + out, 1,
         "cannot read " + folder.Path().string() + ": Is a directory\n"},
        {gain + " " + in + " /nonexistent/folder/out.wav", 1,
         "cannot write /nonexistent/folder/out.wav: No such file or directory"},
        {"--program 3 " + gain + " " + in + " " + out, 2,
         "program 3 out of range: the plug-in's programs are 0 to 2\nusage:"},
        {"--program 99 " + gain + " " + in + " " + out, 2, "program 99 out of range: the plug-in's programs are 0 to 2"},
        {"--list --program 99 " + gain, 2, "program 99 out of range: the plug-in's programs are 0 to 2"},
        {"--param 2=0.5 " + gain + " " + in + " " + out, 2,
         "parameter 2 out of range: the plug-in's parameters are 0 to 1\nusage:"},
        {"--list --param 99=0.5 " + gain, 2, "parameter 99 out of range: the plug-in's parameters are 0 to 1"},
        {"--block 0 " + gain + " " + in + " " + out, 2, "bad block size: 0"},
        {"--block -64 " + gain + " " + in + " " + out, 2, "bad block size: -64"},
        {"--block 12x " + gain + " " + in + " " + out, 2, "bad block size: 12x"},
        {"--delay -1 " + gain + " " + in + " " + out, 2, "bad delay (0 to 1048576 samples): -1"},
        {"--program -1 " + gain + " " + in + " " + out, 2, "bad program: -1"},
        {"--param 0 " + gain + " " + in + " " + out, 2, "bad parameter setting"},
        {"--param 0=1.5 " + gain + " " + in + " " + out, 2, "bad parameter setting"},
        {"--param x=0.5 " + gain + " " + in + " " + out, 2, "bad parameter setting"},
        {"--param 0=nan " + gain + " " + in + " " + out, 2, "bad parameter setting"},
        {"--loud " + gain + " " + in + " " + out, 2, "unknown option: --loud"},
        {suite + ":twzz " + in + " " + out, 1, "no effect type 'twzz' in " + suite + "; name one of its effects:\n  " +
                                                   suite + ":twgl  (Tarnwell Audio Gleam)\n"},
        {unit + ":tw " + in + " " + out, 1, "no component 'tw' in " + unit + "; name one of its effects:\n  " + unit +
                                                ":twgl  (Tarnwell: Audio Gleam)\n"},
        {unit + " " + in + " " + out, 1, unit + " is a bundle; name one of its effects:\n  " + unit + ":twgl  ("},
        {suite + " " + in + " " + out, 1, suite + " is a bundle; name one of its effects:\n  " + suite + ":twgl  ("},
        {"--program 1 " + suite + ":twnt " + in + " " + out, 2,
         "program 1 out of range: the plug-in's only program is 0\n"},
        {"--param 1=0.5 " + suite + ":twnt " + in + " " + out, 2,
         "parameter 1 out of range: the plug-in's only parameter is 0\n"},
        {folder.Path().string() + ":twnt " + in + " " + out, 1, "no such file: " + folder.Path().string()},
        {gain + " " + in, 2, "expected PLUGIN IN OUT"},
        {gain + " " + in + " " + out + " --block", 2, "--block needs a value"},
        {"--list " + gain + " " + in, 2, "--list takes PLUGIN alone"},
    };
    for (const Case& c : cases) {
        const CRendererRun run = Render(Words(c.arguments));
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("QuellixRender: " + c.message), std::string::npos) << c.arguments << "\n" << run.err;
    }
}

TEST(Renderer, HelpGoesToStandardOutputWithBothPluginFormsAndTheOptions)
{
    for (const char* option : {"--help", "-h"}) {
        const CRendererRun run = Render({option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.err, "") << option;
        for (const char* text :
             {"usage: QuellixRender [--program N] [--param INDEX=VALUE]... [--block N] [--delay N] PLUGIN IN OUT\n",
              "ThinnerVst.vst/Contents/MacOS/ThinnerVst.so\n", "Quellix.component:twnt\n", "SuitePlugin.bundle:twnt\n",
              "from 0 to 1", "--delay 0 writes the raw output", "--list", "OUT must end in .wav", "Example:\n"})
            EXPECT_NE(run.out.find(text), std::string::npos) << option << " lacks " << text << "\n" << run.out;
    }
}

// Help or a listing that cannot be written (standard output on a full
// disk) is an error with the reason, never a success.
TEST(Renderer, HelpOrAListingThatCannotBeWrittenIsAnError)
{
    CRunSetup full;
    full.standardOutput = "/dev/full";
    for (const std::string& arguments :
         {std::string("--help"), "--list " + Plugin("VST"), "--list " + Plugin("Audio Unit"),
          "--list " + Plugin("AudioSuite")}) {
        const CRendererRun run = Render(Words(arguments), full);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(run.err, "QuellixRender: cannot write the standard output: No space left on device\n") << arguments;
    }
}

// --list in each form: the programs, then each parameter's index, name,
// display and unit at the settings given.
TEST(Renderer, ListsProgramsAndParametersInEachForm)
{
    struct Case {
        std::string form;
        std::string settings;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"VST",
         "--program 2",
         {"Tarnwell Noise Thinner (", "     0  Moderate\n", "  *  2  Overboard\n", "  index  name",
          "      0  Strength"}},
        {"VST", "--param 0=0", {"  *  0  Moderate\n", "      0  Strength      0  \n"}},
        {"Audio Unit", "--program 1", {"Tarnwell: Noise Thinner (", "  *  1  Just a Touch\n", "      0  Strength"}},
        {"AudioSuite",
         "--param 0=0.25",
         {"Tarnwell Noise Thinner (", "  *  0  as opened\n", "      0  TW0002   0.25  dB\n",
          "The effect's own names and displays show through its VST file"}},
    };
    for (const Case& c : cases) {
        const CRendererRun run = Render(Words("--list " + c.settings + " " + Plugin(c.form)));
        EXPECT_EQ(run.status, 0) << c.form << "\n" << run.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.out.find(line), std::string::npos) << c.form << " " << c.settings << " lacks \"" << line
                                                             << "\"\n" << run.out;
    }
}

// A plug-in file named without a slash is the file of that name in the
// current folder, never a library the loader's search path finds.
TEST(Renderer, APlugInNamedWithoutASlashIsTheFileInTheCurrentFolder)
{
    CTempFolder folder;
    const fs::path here = folder.Path() / "here", elsewhere = folder.Path() / "elsewhere";
    vsttest::CopyFile(TEST_GAIN_VST, here / "Gain.so");
    vsttest::CopyFile(TEST_GAIN_INVERTED_VST, elsewhere / "Gain.so");
    struct Case {
        std::string name;
        std::vector<std::string> environment;
    };
    for (const Case& c : {Case{"alone", {}}, Case{"with another Gain.so on the library path",
                                                   {"LD_LIBRARY_PATH=" + elsewhere.string()}}}) {
        SCOPED_TRACE(c.name);
        CRunSetup setup;
        setup.folder = here.string();
        setup.environment = c.environment;
        const CRendererRun run = Render({"--list", "Gain.so"}, setup);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("Test Gain (Gain.so)\n", 0), 0u) << run.out;
    }
    CRunSetup setup;
    setup.folder = folder.Path().string();
    setup.environment = {"LD_LIBRARY_PATH=" + elsewhere.string()};
    const CRendererRun run = Render({"--list", "Gain.so"}, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "QuellixRender: no such file: Gain.so\n");
}

// Bad inputs and outputs, each with its message and exit status; nothing on
// disk changes but the output a successful render writes.
TEST(Renderer, BadFilesGetTheirMessageAndLeaveEverythingElseAsItWas)
{
    CTempFolder folder;
    SeededRandom random(24);
    const fs::path& dir = folder.Path();
    const std::string thinner = Plugin("VST");
    const std::string in = WriteSignal(dir / "in.wav", 2, 44100, Noise(random, 2 * 44100));
    const std::string out = (dir / "out.wav").string();

    // A FLAC file whose header claims 2^36 − 1 frames (STREAMINFO's total,
    // the low four bits of byte 21 and bytes 22 to 25).
    WritePcm16(dir / "huge.flac", SF_FORMAT_FLAC, 44100, 4410, random);
    std::string flac = ReadBytes(dir / "huge.flac");
    ASSERT_EQ(flac.compare(0, 4, "fLaC"), 0);
    flac[21] = static_cast<char>(flac[21] | 0x0F);
    for (size_t i = 22; i < 26; ++i)
        flac[i] = '\xFF';
    WriteBytes(dir / "huge.flac", flac);
    // A WAV file whose header says 44100 frames and that holds 1239.
    WritePcm16(dir / "whole.wav", SF_FORMAT_WAV, 44100, 44100, random);
    const std::string whole = ReadBytes(dir / "whole.wav");
    const size_t data = whole.find("data") + 8;
    WriteBytes(dir / "truncated.wav", whole.substr(0, data + 1239 * 4));
    // As a writer to a pipe leaves a WAV header: sizes all ones.
    std::string streamed = whole;
    streamed.replace(4, 4, "\xFF\xFF\xFF\xFF");
    streamed.replace(data - 4, 4, "\xFF\xFF\xFF\xFF");
    const fs::path pipeSource = dir / "streamed.wav";
    WriteBytes(pipeSource, streamed);
    fs::remove(dir / "whole.wav");
    // Formats whose count libsndfile works out from the file's length, and
    // SDS, which it reads to the end of the length it is given.
    for (const char* format : {"w64", "voc"})
        WritePcm16(dir / (std::string("whole.") + format),
                   std::string(format) == "w64" ? SF_FORMAT_W64 : SF_FORMAT_VOC, 44100, 44100, random);
    // (SDS keeps the sample period in whole nanoseconds: 50 kHz is exact.)
    WritePcm16(dir / "mono.sds", SF_FORMAT_SDS, 50000, 5000, random, 1);
    // An AU file whose header says 44100 frames, one that holds 1239 of them,
    // and one whose data size is all ones, as a writer to a pipe leaves it.
    WritePcm16(dir / "whole.au", SF_FORMAT_AU, 44100, 44100, random);
    std::string au = ReadBytes(dir / "whole.au");
    const size_t auData = static_cast<size_t>(static_cast<unsigned char>(au[6]) << 8 | static_cast<unsigned char>(au[7]));
    WriteBytes(dir / "truncated.au", au.substr(0, auData + 1239 * 4));
    au.replace(8, 4, "\xFF\xFF\xFF\xFF");
    WriteBytes(dir / "streamed.au", au);
    fs::remove(dir / "whole.au");

    fs::create_symlink("in.wav", dir / "link.wav");
    const std::string old = (dir / "old.wav").string();
    WriteBytes(old, "the earlier output, to be kept");
    fs::create_directory(dir / "folder.wav");
    // A named pipe, a socket, and a link to a device node (the same device
    // as /dev/null), where only root may make one.
    const std::string fifo = (dir / "fifo.wav").string(), socket = (dir / "socket.wav").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(listener);
    const bool device = mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (device)
        fs::create_symlink("device", dir / "device.wav");
    else
        std::printf("no device node (%s): the row for a link to one is left out\n", std::strerror(errno));
    for (int32_t rate : {1, 2147483583, 2147483584, 2147483647})
        WriteSignal(dir / ("rate-" + std::to_string(rate) + ".wav"), 2, rate, Noise(random, 2 * 4000));
    auto rateFile = [&](int32_t rate) { return (dir / ("rate-" + std::to_string(rate) + ".wav")).string(); };

    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        CRunSetup setup;
        int status;
        std::string message;
        int64_t outputFrames;  // of out.wav when it is written, −1 when none may appear
        int32_t outputRate;
    };
    const std::string huge = (dir / "huge.flac").string(), truncated = (dir / "truncated.wav").string();
    const std::string wrote1s = "wrote " + out + ": 44100 frames (1.000 s at 44100 Hz)";
    const std::string truncatedAu = (dir / "truncated.au").string();
    std::vector<Case> cases = {
        {"huge-header FLAC", {thinner, huge, out}, CRunSetup(), 0,
         "warning: " + huge + " holds 4410 frames, but its header says 68719476735; rendered the 4410\n", 4410, 44100},
        {"streamed WAV from a pipe", {thinner, "/dev/stdin", out}, PipedFrom(pipeSource.string()), 0, wrote1s, 44100,
         44100},
        {"truncated WAV", {thinner, truncated, out}, CRunSetup(), 0,
         "warning: " + truncated + " holds 1239 frames, but its header says 44100; rendered the 1239\n", 1239, 44100},
        {"truncated AU", {thinner, truncatedAu, out}, CRunSetup(), 0,
         "warning: " + truncatedAu + " holds 1239 frames, but its header says 44100; rendered the 1239\n", 1239, 44100},
        {"streamed AU", {thinner, (dir / "streamed.au").string(), out}, CRunSetup(), 0, wrote1s, 44100, 44100},
        {"streamed AU from a pipe", {thinner, "/dev/stdin", out}, PipedFrom((dir / "streamed.au").string()), 0, wrote1s,
         44100, 44100},
        {"W64", {thinner, (dir / "whole.w64").string(), out}, CRunSetup(), 0, wrote1s, 44100, 44100},
        {"W64 from a pipe", {thinner, "/dev/stdin", out}, PipedFrom((dir / "whole.w64").string()), 0, wrote1s, 44100,
         44100},
        {"VOC", {thinner, (dir / "whole.voc").string(), out}, CRunSetup(), 0, wrote1s, 44100, 44100},
        {"mono SDS", {thinner, (dir / "mono.sds").string(), out}, CRunSetup(), 0,
         "wrote " + out + ": 5000 frames (0.100 s at 50000 Hz)", 5000, 50000},
        {"output is the input", {thinner, in, in}, CRunSetup(), 1,
         "the output " + in + " is the input file " + in + "; name another output file", -1, 0},
        {"output is the input by another path", {thinner, in, (dir / "." / "in.wav").string()}, CRunSetup(), 1,
         "the output " + (dir / "." / "in.wav").string() + " is the input file " + in, -1, 0},
        {"output is a link to the input", {thinner, in, (dir / "link.wav").string()}, CRunSetup(), 1,
         "the output " + (dir / "link.wav").string() + " is the input file " + in, -1, 0},
        {"file-size limit over an earlier output", {thinner, in, old}, FileSizeLimit(65536), 1,
         "cannot write " + old + ": File too large\n", -1, 0},
        {"folder as output", {thinner, in, (dir / "folder.wav").string()}, CRunSetup(), 1,
         "cannot write " + (dir / "folder.wav").string() + ": Is a directory\n", -1, 0},
        {"named pipe as output", {thinner, in, fifo}, CRunSetup(), 1,
         "cannot write " + fifo + ": it is a named pipe (FIFO), not a regular file\n", -1, 0},
        {"socket as output", {thinner, in, socket}, CRunSetup(), 1,
         "cannot write " + socket + ": it is a socket, not a regular file\n", -1, 0},
        {"FLAC output name", {thinner, in, (dir / "out.flac").string()}, CRunSetup(), 2,
         "the renderer writes WAV files only: name the output *.wav, not " + (dir / "out.flac").string(), -1, 0},
    };
    if (device)
        cases.push_back({"link to a device as output", {thinner, in, (dir / "device.wav").string()}, CRunSetup(), 1,
                         "cannot write " + (dir / "device.wav").string() + ": " + (dir / "device").string() +
                             " is a character device, not a regular file\n",
                         -1, 0});
    for (const char* form : {"VST", "Audio Unit", "AudioSuite"})
        for (int32_t rate : {1, 2147483583, 2147483584, 2147483647}) {
            const bool refused = std::string(form) == "AudioSuite" && rate > 2147483583;
            cases.push_back({std::string(form) + " at " + std::to_string(rate) + " Hz",
                             {Plugin(form), rateFile(rate), out}, CRunSetup(), refused ? 1 : 0,
                             refused ? "an AudioSuite process takes rates from 1 to 2147483583 Hz, not " +
                                           std::to_string(rate) + " Hz\n"
                                     : "wrote " + out + ": 4000 frames",
                             refused ? -1 : 4000, rate});
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> before = Snapshot(dir);
        const CRendererRun run = Render(c.arguments, c.setup);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find("QuellixRender: " + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("warning") != std::string::npos, c.message.find("warning") != std::string::npos)
            << run.err;
        std::map<std::string, std::string> after = Snapshot(dir);
        if (c.outputFrames >= 0) {
            CAudioFile written;
            std::string error;
            ASSERT_TRUE(ReadAudioFile(out, &written, &error)) << error;
            EXPECT_EQ(written.m_Samples.size(),
                      static_cast<size_t>(written.m_lChannels) * static_cast<size_t>(c.outputFrames));
            EXPECT_EQ(written.m_lSampleRate, c.outputRate);
            after.erase(out);
            fs::remove(out);
        }
        EXPECT_EQ(after, before);
    }
}

// An output name of the longest length a folder takes (255 bytes) is written
// new and replaced: the temporary name beside it is not made from it.
TEST(Renderer, AnOutputNameOfTheLongestLengthIsWrittenAndReplaced)
{
    CTempFolder folder;
    SeededRandom random(9);
    const std::string in = WriteNoise(folder, 2, 4000, random);
    const std::string out = (folder.Path() / (std::string(251, 'n') + ".wav")).string();
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replaced" : "new");
        if (existing)
            WriteBytes(out, "the earlier output");
        const CRendererRun run = Render({TEST_GAIN_VST, in, out});
        EXPECT_EQ(run.status, 0) << run.err;
        CAudioFile written;
        std::string error;
        ASSERT_TRUE(ReadAudioFile(out, &written, &error)) << error;
        EXPECT_EQ(written.m_Samples.size(), 2 * 4000u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
    }
}

// Memory running out is an error with its message, not an abort, and leaves
// the earlier output and no temporary file, in each format. The renderer
// starts in a 48 MB address space (about 20 MB at the default block), where
// blocks of 2^20 frames do not fit (76 to 174 MB by format).
TEST(Renderer, RunningOutOfMemoryIsAnErrorThatLeavesTheEarlierOutput)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit in a limited address space";
#endif
    constexpr rlim_t kAddressSpace = rlim_t{48} << 20;
    CTempFolder folder;
    SeededRandom random(43);
    const std::string in = WriteNoise(folder, 2, 4000, random);
    const std::string out = (folder.Path() / "out.wav").string();
    CRunSetup limited;
    limited.addressSpaceLimit = kAddressSpace;
    for (const char* form : {"VST", "Audio Unit", "AudioSuite"}) {
        SCOPED_TRACE(form);
        WriteBytes(out, "the earlier output");
        const std::map<std::string, std::string> before = Snapshot(folder.Path());
        const CRendererRun run = Render({"--block", "1048576", Plugin(form), in, out}, limited);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("QuellixRender: out of memory\n"), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(folder.Path()), before);
        // The limit leaves room to render at the default block.
        EXPECT_EQ(Render({Plugin(form), in, out}, limited).status, 0);
    }
}

// A standard stream closed when the renderer starts (`2>&-`, a daemon's)
// gives its number to no file: the output equals the one rendered with all
// three open, and no temporary file stays. (With standard input and error
// closed, the temporary file took number 2 and the delay line landed in it.)
TEST(Renderer, ClosedStandardStreamsLeaveTheOutputAsItWouldBe)
{
    CTempFolder folder;
    SeededRandom random(41);
    const std::string in = WriteNoise(folder, 2, 4000, random);
    const std::string reference = (folder.Path() / "reference.wav").string();
    const std::string out = (folder.Path() / "out.wav").string();
    for (const char* form : {"VST", "Audio Unit", "AudioSuite"}) {
        ASSERT_EQ(Render({Plugin(form), in, reference}).status, 0) << form;
        for (const std::vector<int>& closed : {std::vector<int>{0, 2}, std::vector<int>{0, 1, 2}}) {
            SCOPED_TRACE(std::string(form) + ", " + std::to_string(closed.size()) + " streams closed");
            CRunSetup setup;
            setup.closedStreams = closed;
            EXPECT_EQ(Render({Plugin(form), in, out}, setup).status, 0);
            EXPECT_EQ(ReadBytes(out), ReadBytes(reference));
            EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
            fs::remove(out);
        }
    }
}

// On a terminal, the progress line gives the input's length where its header
// states one, and only the time rendered where libsndfile works the count out
// from the file's length (W64).
TEST(Renderer, ProgressGivesATotalOnlyWhereTheHeaderStatesOne)
{
    CTempFolder folder;
    SeededRandom random(5);
    const std::string out = (folder.Path() / "out.wav").string();
    struct Case {
        const char* format;
        int type;
        std::string line;  // of the progress, after a time
        bool total;
    };
    for (const Case& c : {Case{"wav", SF_FORMAT_WAV, " s of 1.0 s rendered", true},
                          Case{"w64", SF_FORMAT_W64, " s rendered", false}}) {
        SCOPED_TRACE(c.format);
        const fs::path in = folder.Path() / (std::string("in.") + c.format);
        WritePcm16(in, c.type, 44100, 44100, random);
        const std::string bytes = ReadBytes(in);
        CRenderer renderer;
        CRunSetup setup;
        setup.holdInput = true;
        setup.terminal = true;
        renderer.Start({vsttest::BuiltFile("ThinnerVst"), "/dev/stdin", out}, setup);
        renderer.WriteInput(bytes.substr(0, bytes.size() / 2));
        // The temporary file appears as the progress starts, which shows a
        // line at the first write more than a quarter second later.
        ASSERT_TRUE(WaitFor([&] {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
                if (entry.path().extension() == ".part")
                    return true;
            return false;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        renderer.WriteInput(bytes.substr(bytes.size() / 2));
        const CRendererRun run = renderer.Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("\rQuellixRender: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(" s of ") != std::string::npos, c.total) << run.err;
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    }
}

// An output is written as a shell's redirection would write it. As a user
// without root's privileges, an existing output that the user may not write
// is refused (root may write it). A new output gets 0666 less the umask; a
// replaced one keeps its permission bits, and its owner and group where the
// process may set them; another hard link to it keeps the earlier content.
// Replacing makes a new file beside the output, so an output in a folder
// the user may not write, or another user's in a shared folder (sticky
// bit), is refused before rendering, with a message that names the folder.
// The renderer runs as kNobody where the test runs as root.
TEST(Renderer, AnOutputIsWrittenAsARedirectionWouldWriteIt)
{
    const bool root = geteuid() == 0;
    const pid_t probe = fork();
    if (probe == 0)
        _exit(BecomeUnprivileged() && access(QUELLIX_RENDER, X_OK) == 0 && access(TEST_GAIN_VST, R_OK) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(probe, &status, 0), probe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "cannot run " << QUELLIX_RENDER << " and read " << TEST_GAIN_VST << " as user " << kNobody;
    const uid_t user = root ? kNobody : geteuid();
    const gid_t group = root ? kNobody : getegid();
    const mode_t mask = umask(0);
    umask(mask);

    CTempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);  // for the user's temporary files
    SeededRandom random(12);
    const std::string in = WriteNoise(folder, 2, 4000, random);
    const std::string out = (folder.Path() / "out.wav").string();
    const fs::path other = folder.Path() / "other.wav";  // a hard link to the earlier output
    const std::string earlier = "the earlier output";
    struct Case {
        std::string name;
        bool asRoot;    // the renderer runs as root, not as the user
        bool existing;  // an earlier output, the user's or root's, with this mode
        bool rootsFile;
        mode_t mode;
        int status;
        std::string message;
        mode_t modeAfter;  // the output's owner is the user, unless root's file stays
        mode_t folderMode = 0777;  // while the renderer runs
    };
    const std::string wrote = "wrote " + out + ": 4000 frames";
    const std::string here = folder.Path().string();
    const Case cases[] = {
        {"new", false, false, false, 0, 0, wrote, static_cast<mode_t>(0666 & ~mask)},
        {"read-only", false, true, false, 0444, 1, "cannot write " + out + ": Permission denied\n", 0444},
        {"private", false, true, false, 0600, 0, wrote, 0600},
        {"group-writable", false, true, false, 0664, 0, wrote, 0664},
        {"root's, writable by all", false, true, true, 0666, 0, wrote, 0666},
        {"the user's, read-only, by root", true, true, false, 0444, 0, wrote, 0444},
        {"the user's, in a folder the user may not write", false, true, false, 0644, 1,
         "cannot write " + out + ": Permission denied to make its replacement in " + here + "\n", 0644, 0555},
        {"the user's, in a shared folder", false, true, false, 0644, 0, wrote, 0644, 01777},
        {"root's, writable by all, in a shared folder", false, true, true, 0666, 1,
         "cannot write " + out + ": Operation not permitted to replace another user's file in the shared folder " +
             here + "\n",
         0666, 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.asRoot || c.rootsFile) && !root)
            continue;
        if (c.existing) {
            WriteBytes(out, earlier);
            fs::create_hard_link(out, other);
            if (!c.rootsFile) {
                ASSERT_EQ(chown(out.c_str(), user, group), 0) << std::strerror(errno);
            }
            ASSERT_EQ(chmod(out.c_str(), c.mode), 0) << std::strerror(errno);
        }
        CRunSetup setup;
        setup.unprivileged = !c.asRoot;
        ASSERT_EQ(chmod(here.c_str(), c.folderMode), 0) << std::strerror(errno);
        const CRendererRun run = Render({TEST_GAIN_VST, in, out}, setup);
        ASSERT_EQ(chmod(here.c_str(), 0777), 0) << std::strerror(errno);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find("QuellixRender: " + c.message), std::string::npos) << run.err;
        struct stat written = {};
        ASSERT_EQ(stat(out.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.modeAfter);
        const bool rootsStays = c.rootsFile && c.status != 0;
        EXPECT_EQ(written.st_uid, rootsStays ? 0 : user);
        EXPECT_EQ(written.st_gid, rootsStays ? 0 : group);
        EXPECT_EQ(ReadBytes(out) == earlier, c.status != 0);
        if (c.existing) {
            EXPECT_EQ(ReadBytes(other), earlier);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), c.existing ? 3 : 2);
        fs::remove(out);
        fs::remove(other);
    }
}

// Ended by a signal while it waits for input, the renderer removes its
// temporary file and the earlier output stays: every signal that can be
// caught and whose default action ends a program (signal(7); SIGXFSZ is a
// write error, above), the real-time ones included. A signal it was started
// ignoring (nohup's SIGHUP) leaves it rendering to the end. A signal whose
// action in this build is not the default (a sanitizer's fault handler,
// which the renderer's build has too) is left to that handler.
TEST(Renderer, ASignalLeavesNoTemporaryFileAndTheEarlierOutput)
{
    CTempFolder folder;
    SeededRandom random(7);
    WritePcm16(folder.Path() / "whole.wav", SF_FORMAT_WAV, 44100, 10000, random);
    const std::string source = ReadBytes(folder.Path() / "whole.wav");
    fs::remove(folder.Path() / "whole.wav");
    const std::string out = (folder.Path() / "out.wav").string();
    const std::string earlier = "the earlier output, to be kept";
    auto temporaryFiles = [&]() {
        size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            count += entry.path().extension() == ".part";
        return count;
    };

    struct Case {
        int signal;
        bool ignored;
    };
    std::vector<Case> cases;
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                       SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        cases.push_back({signal, false});
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        cases.push_back({signal, false});
    for (int signal : {SIGHUP, SIGUSR1, SIGRTMAX})
        cases.push_back({signal, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
        struct sigaction present = {};
        if (sigaction(c.signal, nullptr, &present) == 0 && present.sa_handler != SIG_DFL) {
            std::printf("signal %d (%s) has a handler in this build: left out\n", c.signal, strsignal(c.signal));
            continue;
        }
        WriteBytes(out, earlier);
        const std::map<std::string, std::string> before = Snapshot(folder.Path());
        CRenderer renderer;
        CRunSetup setup;
        setup.holdInput = true;
        setup.ignoredSignal = c.ignored ? c.signal : 0;
        renderer.Start({vsttest::BuiltFile("ThinnerVst"), "/dev/stdin", out}, setup);
        renderer.WriteInput(source.substr(0, source.size() / 2));
        // The temporary file appears once the renderer is ready to write.
        ASSERT_TRUE(WaitFor([&] { return temporaryFiles() > 0; }));
        ASSERT_EQ(temporaryFiles(), 1u);
        kill(renderer.Pid(), c.signal);
        if (c.ignored)
            renderer.WriteInput(source.substr(source.size() / 2));
        const CRendererRun run = renderer.Finish();
        if (!c.ignored) {
            EXPECT_EQ(run.signal, c.signal) << run.err;
            EXPECT_EQ(Snapshot(folder.Path()), before);
            // What a failed case left, so that the next one starts clean.
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
                if (entry.path().extension() == ".part")
                    fs::remove(entry.path());
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(temporaryFiles(), 0u);
        CAudioFile written;
        std::string error;
        ASSERT_TRUE(ReadAudioFile(out, &written, &error)) << error;
        EXPECT_EQ(written.m_Samples.size(), 2 * 10000u);
    }
}

// Each effect in each format, at settings where it passes a broadband
// signal: the output has the input's length and correlates best with it at
// lag 0, to its last samples.
TEST(Renderer, OutputLinesUpWithTheInputInEveryFormat)
{
    // Where each effect passes the signal.
    const std::map<std::string, std::string> passing = {
        {"NoiseThinner", "--param 0=0"},
        {"AutoHush", ""},
        {"NoiseDimmer", ""},
        {"HumStripper", ""},
        {"Cleaner", "--param 0=0 --param 2=0"},
        {"Gleam", "--param 0=0 --param 1=0 --param 2=0 --param 3=0"},
    };
    constexpr int32_t kRate = 48000;
    constexpr size_t kFrames = 12000;
    constexpr size_t kMaxLag = 1500;  // each way: beyond every format's delay
    constexpr size_t kEnd = 1024;     // the last part, which an uncompensated delay pushes out
    // Audio Gleam's chain still colours the noise at these settings (about
    // 0.9); at any other lag white noise correlates near 0.
    constexpr double kMinCorrelation = 0.8;
    CTempFolder folder;
    SeededRandom random(2024);
    const std::vector<float> signal = Noise(random, 2 * kFrames, 0.3f);
    const std::string in = WriteSignal(folder.Path() / "in.wav", 2, kRate, signal);
    const std::string out = (folder.Path() / "out.wav").string();

    for (const EffectFacts& facts : Effects()) {
        const std::string settings = passing.at(facts.key);
        for (const std::string& plugin :
             {vsttest::BuiltFile(facts.vstFile), std::string(SUITE_PLUGIN_BUNDLE) + ":" + facts.id,
              std::string(QUELLIX_UNIT_BUNDLE) + ":" + facts.id}) {
            SCOPED_TRACE(plugin + " " + settings);
            const CRendererRun run = Render(Words(settings + " " + plugin + " " + in + " " + out));
            ASSERT_EQ(run.status, 0) << run.err;
            CAudioFile rendered;
            std::string error;
            ASSERT_TRUE(ReadAudioFile(out, &rendered, &error)) << error;
            ASSERT_EQ(rendered.m_Samples.size(), signal.size());

            auto correlation = [&](size_t channel, long lag, size_t from, size_t to) {
                return vsttest::StereoCorrelation(signal, rendered.m_Samples, channel, lag, from, to);
            };
            for (size_t channel = 0; channel < 2; ++channel) {
                long best = 0;
                double bestValue = 0.0;
                for (long lag = -static_cast<long>(kMaxLag); lag <= static_cast<long>(kMaxLag); ++lag) {
                    const double value = std::fabs(correlation(channel, lag, kMaxLag, kFrames - kMaxLag));
                    if (value > bestValue) {
                        best = lag;
                        bestValue = value;
                    }
                }
                EXPECT_EQ(best, 0) << "channel " << channel;
                EXPECT_GT(correlation(channel, 0, kMaxLag, kFrames), kMinCorrelation) << "channel " << channel;
                EXPECT_GT(correlation(channel, 0, kFrames - kEnd, kFrames), kMinCorrelation)
                    << "channel " << channel << ", the last " << kEnd << " frames";
            }
        }
    }
}

// A file shorter than the block is one short block, and the silence after
// it is a longer one, beyond the 512 frames AudioSuite announces: the effect
// grows for it and keeps the audio it holds, so the AudioSuite render equals
// the VST render sample for sample, as it does for longer files.
TEST(Renderer, AFileShorterThanTheBlockRendersAlikeInAudioSuiteAndVst)
{
    constexpr int32_t kBlock = 1024;
    CTempFolder folder;
    SeededRandom random(31);
    for (size_t frames : {size_t{1}, size_t{400}, size_t{1000}, size_t{1024}, size_t{3000}}) {
        const std::string in = WriteNoise(folder, 2, frames, random);
        for (const EffectFacts& facts : Effects()) {
            SCOPED_TRACE(std::string(facts.key) + ", " + std::to_string(frames) + " frames");
            std::vector<float> samples[2];
            const std::string plugins[2] = {vsttest::BuiltFile(facts.vstFile),
                                            std::string(SUITE_PLUGIN_BUNDLE) + ":" + facts.id};
            for (int i = 0; i < 2; ++i) {
                const std::string out = (folder.Path() / "out.wav").string();
                const CRendererRun run = Render({"--block", std::to_string(kBlock), plugins[i], in, out});
                ASSERT_EQ(run.status, 0) << run.err;
                CAudioFile rendered;
                std::string error;
                ASSERT_TRUE(ReadAudioFile(out, &rendered, &error)) << error;
                ASSERT_EQ(rendered.m_Samples.size(), 2 * frames);
                samples[i] = rendered.m_Samples;
            }
            for (size_t s = 0; s < samples[0].size(); ++s)
                ASSERT_EQ(samples[1][s], samples[0][s]) << "sample " << s;
            if (frames == 1)
                continue;  // a gate may well hold back a single sample
            const auto louder = [](float a, float b) { return std::fabs(a) < std::fabs(b); };
            EXPECT_GT(std::fabs(*std::max_element(samples[0].begin(), samples[0].end(), louder)), 0.01f)
                << "a render of silence";
        }
    }
}

// Memory does not grow with the file: rendering 10 s and 3 min of stereo
// 48 kHz audio (a whole-file render of the long one held 138 MB of samples)
// peaks below the same bound, about twice what it takes (8 MB, 32 MB under
// AddressSanitizer).
TEST(Renderer, PeakMemoryStaysBelowABoundWhateverTheFileLength)
{
    constexpr long kMaxResidentKb = 64 * 1024;
    CTempFolder folder;
    SeededRandom random(3);
    for (size_t seconds : {10, 180}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        const fs::path in = folder.Path() / "long.wav";
        WritePcm16(in, SF_FORMAT_WAV, 48000, seconds * 48000, random);
        const std::string out = (folder.Path() / "out.wav").string();
        CRunSetup measured;
        measured.measureResident = true;
        const CRendererRun run = Render({vsttest::BuiltFile("ThinnerVst"), in.string(), out}, measured);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("wrote " + out + ": " + std::to_string(seconds * 48000) + " frames"), std::string::npos)
            << run.err;
        EXPECT_GT(run.peakResidentKb, 0) << run.err;
        EXPECT_LT(run.peakResidentKb, kMaxResidentKb);
        RecordProperty("peakResidentKbAt" + std::to_string(seconds) + "s", std::to_string(run.peakResidentKb));
        fs::remove(in);
        fs::remove(out);
    }
}

// A VST 2.4 plug-in built by someone else, from the distribution's packages
// (tools/deps.sh installs it): our host side must drive it as any host would.
TEST(ThirdPartyPlugin, LoadsAndProcessesWithTheMeasuredGainItsDisplayShows)
{
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(THIRD_PARTY_VST, &error)) << error << " (tools/deps.sh installs dpf-plugins-vst)";
    EXPECT_EQ(host.EffectName(), "3 Band EQ");
    EXPECT_FALSE(host.VendorString().empty());
    EXPECT_EQ(host.Effect()->numInputs, 2);
    EXPECT_EQ(host.Effect()->numOutputs, 2);
    EXPECT_NE(host.Effect()->flags & kEffFlagsCanReplacing, 0);
    ASSERT_GE(host.ParameterCount(), 4);
    EXPECT_EQ(host.ParameterName(3), "Master");
    EXPECT_EQ(host.ParameterLabel(3), "dB");

    constexpr double kRate = 44100.0;
    constexpr size_t kFrames = 44100;
    constexpr double kTolDb = 0.1;
    host.Start(static_cast<float>(kRate), 512);
    const std::vector<float> tone = vsttest::Sine(kFrames, 1000.0, kRate, 0.25);
    std::vector<float> interleaved(2 * kFrames);
    for (size_t i = 0; i < kFrames; ++i)
        interleaved[2 * i] = interleaved[2 * i + 1] = tone[i];
    auto gainDb = [&]() {
        const std::vector<float> out = RenderInterleaved(host, interleaved, 2, 512);
        double in = 0.0, sum = 0.0;
        for (size_t i = kFrames; i < 2 * kFrames; ++i) {  // the second half, past any settling
            in += static_cast<double>(interleaved[i]) * interleaved[i];
            sum += static_cast<double>(out[i]) * out[i];
        }
        return 10.0 * std::log10(sum / in);
    };

    EXPECT_NEAR(gainDb(), 0.0, kTolDb);  // every band and the master at 0 dB
    host.SetParameter(3, 0.f);
    EXPECT_EQ(host.GetParameter(3), 0.f);
    const double shown = std::stod(host.ParameterDisplay(3));
    EXPECT_LT(shown, -6.0);
    EXPECT_NEAR(gainDb(), shown, kTolDb);
    host.Stop();
}

}  // namespace
