#include "toneremove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "persamplecascade.h"
#include "sinegain.h"
#include "testsignals.h"

namespace {

constexpr double kTolDb = 0.05;         // measured cascade against the double reference
// Rounding noise of up to 20 recursive unit sections in float, relative to
// the signal: narrow low sections (poles within 3e-4 of the unit circle at
// 60 Hz) amplify it to about -65 dB.
constexpr double kTransparentDb = -60.0;
constexpr uint32_t kSeed = 611;

void SetAll(CToneRemove& filter, float frequency, float width, float cut, float harmonics)
{
    filter.SetParameter(CToneRemove::kParamFrequency, frequency);
    filter.SetParameter(CToneRemove::kParamWidth, width);
    filter.SetParameter(CToneRemove::kParamCut, cut);
    filter.SetParameter(CToneRemove::kParamHarmonics, harmonics);
}

// The normalised value whose fundamental is `hertz`.
float FrequencyValue(double hertz)
{
    return static_cast<float>((std::log10(hertz) - 1.0) / std::log10(2394.0151));
}

// Response in dB of the whole cascade, every step in double.
double CascadeDb(double frequency, double width, double cut, double harmonics, double rate, double hertz)
{
    const double f0 = std::pow(10.0, frequency * std::log10(2394.0151) + 1.0);
    const double bw = (width * std::sqrt(2.0)) * (width * std::sqrt(2.0));
    const int count = static_cast<int>(harmonics * 19.0 + 1.0);
    const double limit = rate * (0.5 - bw / 12.0);
    double g = cut * 80.0 - 40.0, total = 0.0;
    for (int h = 1; h <= count; ++h) {
        double fh = h * f0;
        if (h > 1 && fh >= limit)
            break;
        fh = std::fmin(fh, limit);
        g *= 0.94;
        const double A = std::pow(10.0, g / 40.0);
        const double w = 2.0 * M_PI * fh / rate;
        const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2.0 * bw * w / std::sin(w));
        const double a0 = 1.0 + alpha / A;
        total += SectionResponseDb((1.0 + alpha * A) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * A) / a0,
                                   -2.0 * std::cos(w) / a0, (1.0 - alpha / A) / a0, hertz, rate);
    }
    return total;
}

std::string Display(CFilter& filter, int32_t index)
{
    char text[32] = "untouched";
    filter.GetParameterDisplay(index, text);
    return text;
}

}  // namespace

// The fast filter, its sections pipelined across samples in vector lanes,
// equals its plain form in samples and histories, bit for bit: every section
// count, blocks shorter and longer than the pipeline, one channel or two,
// adding, in place, a count that falls and rises again (the sections beyond
// it keep their histories), and inputs that run sections away, ring down to
// silence or are not finite.
TEST(ToneRemove, PipelinedSectionsGiveThePerSampleSamples)
{
    SeededRandom random(kSeed);
    std::vector<float> input;
    // Ends in silence, so the histories compared at the end have rung down.
    for (float peak : {0.5f, 3e3f, 1.f, 1e-20f, 0.f}) {
        const std::vector<float> part = Noise(random, 700, peak);
        input.insert(input.end(), part.begin(), part.end());
    }
    input[100] = std::numeric_limits<float>::infinity();
    input[2500] = std::numeric_limits<float>::quiet_NaN();
    const size_t n = input.size();
    const uint32_t blocks[] = {1, 5, 19, 20, 21, 64, 512, 4096};
    struct Layout {
        const char* name;
        bool left, right, add, inPlace;
    };
    const Layout layouts[] = {
        {"stereo", true, true, false, false},
        {"left only, adding", true, false, true, false},
        {"right only, in place", false, true, false, true},
    };

    for (int32_t harmonics = 0; harmonics < CToneRemove::kMaxSections; ++harmonics) {
        for (uint32_t block : blocks) {
            const Layout& layout = layouts[(harmonics + block) % 3];
            CToneRemove filter;
            // 60 Hz, narrow, a deep cut; the count from Harmonics.
            SetAll(filter, 0.2301f, 0.05f + 0.01f * harmonics, 0.1f, (harmonics + 0.5f) / 19.f);
            const int32_t count = filter.m_lSectionCount;
            ASSERT_EQ(count, harmonics + 1);
            std::vector<float> channel[2] = {input, input};
            std::reverse(channel[1].begin(), channel[1].end());
            std::vector<float> output[2] = {std::vector<float>(n, 0.25f), std::vector<float>(n, 0.25f)};
            std::vector<float> expected[2] = {output[0], output[1]};
            CPerSampleCascade reference(filter);
            for (size_t at = 0; at < n; at += block) {
                // Half way, two sections fewer for one block.
                const bool fewer = at >= n / 2 && at < n / 2 + block && count > 2;
                filter.m_lSectionCount = fewer ? count - 2 : count;
                const uint32_t m = static_cast<uint32_t>(std::min<size_t>(block, n - at));
                float* in[2] = {nullptr, nullptr};
                float* out[2] = {nullptr, nullptr};
                for (int ch = 0; ch < 2; ++ch) {
                    if (!(ch == 0 ? layout.left : layout.right))
                        continue;
                    for (uint32_t i = 0; i < m; ++i) {
                        const float y = reference.Step(ch, filter.m_lSectionCount, channel[ch][at + i]);
                        expected[ch][at + i] = layout.add ? expected[ch][at + i] + y : y;
                    }
                    if (layout.inPlace)
                        std::copy(channel[ch].begin() + at, channel[ch].begin() + at + m, output[ch].begin() + at);
                    in[ch] = (layout.inPlace ? output[ch] : channel[ch]).data() + at;
                    out[ch] = output[ch].data() + at;
                }
                filter.ProcessBlock(in, out, m, layout.add);
            }
            const std::string what = std::string(layout.name) + ", " + std::to_string(count) + " sections, blocks of " +
                                     std::to_string(block);
            for (int ch = 0; ch < 2; ++ch) {
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(output[ch][i], expected[ch][i]) << what << ", channel " << ch << ", sample " << i;
                for (int32_t i = 0; i < CToneRemove::kMaxSections; ++i) {
                    const _FilterState& h = filter.m_State[ch][i];
                    const _FilterState& r = reference.state[ch][i];
                    ASSERT_TRUE(h.x1 == r.x1 && h.x2 == r.x2 && h.y1 == r.y1 && h.y2 == r.y2)
                        << what << ", channel " << ch << ", history of section " << i;
                }
            }
        }
    }
}

TEST(ToneRemove, ZeroCutIsTransparent)
{
    SeededRandom random(kSeed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    // Whatever the other parameters, every section's transfer function is 1.
    for (int trial = 0; trial < 50; ++trial) {
        CToneRemove filter;
        SetAll(filter, unit(random), unit(random), 0.5f, unit(random));
        for (int32_t i = 0; i < filter.m_lSectionCount; ++i) {
            const _FilterTaps& t = filter.m_Taps[i];
            ASSERT_EQ(t.b0, 1.f) << "trial " << trial << ", section " << i;
            ASSERT_EQ(t.b1, t.a1) << "trial " << trial << ", section " << i;
            ASSERT_EQ(t.b2, t.a2) << "trial " << trial << ", section " << i;
        }
    }
    // The audio then differs from the input by rounding noise only. Poles
    // nearer still amplify that noise further (about -50 dB at the defaults,
    // 0.02 octaves at 21.8 Hz), so the measured settings are the Hum Stripper's
    // 60 Hz hum setting and wider ones.
    const struct {
        float frequency, width, harmonics;
    } settings[] = {{0.2301f, 0.2271f, 0.6058f}, {0.5f, 0.5f, 0.8f}, {0.7f, 1.f, 1.f}};
    for (const auto& setting : settings) {
        CToneRemove filter;
        SetAll(filter, setting.frequency, setting.width, 0.5f, setting.harmonics);
        std::vector<float> input = Noise(random, 20000, 1.f), output(20000);
        float* in[2] = {input.data(), nullptr};
        float* out[2] = {output.data(), nullptr};
        filter.ProcessBlock(in, out, 20000, false);
        double error = 0.0, power = 0.0;
        for (size_t s = 0; s < input.size(); ++s) {
            error += (output[s] - input[s]) * (output[s] - input[s]);
            power += input[s] * input[s];
        }
        EXPECT_LT(10.0 * std::log10(error / power), kTransparentDb)
            << "Frequency " << setting.frequency << ", Width " << setting.width;
    }
}

TEST(ToneRemove, SectionCountFollowsHarmonicsAndTheLimit)
{
    const struct {
        const char* name;
        float frequency, width, harmonics;
        uint32_t rate;
        int32_t count;
    } cases[] = {
        {"defaults", 0.1f, 0.1f, 0.5f, 48000, 10},
        {"Harmonics 0", 0.1f, 0.1f, 0.f, 48000, 1},
        {"Harmonics 1", 0.1f, 0.1f, 1.f, 48000, 20},
        // Width 1 (BW 2 octaves) puts the limit at 16000 Hz: 14 · 1100 Hz fit.
        {"limit at 16 kHz", FrequencyValue(1100.0), 1.f, 1.f, 48000, 14},
        {"fundamental beyond the limit", 1.f, 0.1f, 1.f, 48000, 1},
        // Values a host may store: the count stays within the section arrays.
        {"Harmonics 5", 0.1f, 0.1f, 5.f, 48000, CToneRemove::kMaxSections},
        {"Harmonics -3", 0.1f, 0.1f, -3.f, 48000, 1},
        {"Harmonics NaN", 0.1f, 0.1f, std::nanf(""), 48000, 1},
    };
    for (const auto& c : cases) {
        CToneRemove filter;
        filter.SetSampleRate(c.rate);
        SetAll(filter, c.frequency, c.width, 0.2f, c.harmonics);
        EXPECT_EQ(filter.m_lSectionCount, c.count) << c.name;
        // The clamped count processes without touching memory past the arrays.
        std::vector<float> buffer(256, 0.5f);
        float* io[2] = {buffer.data(), buffer.data()};
        EXPECT_TRUE(filter.ProcessBlock(io, io, 256, false)) << c.name;
    }
}

TEST(ToneRemove, FundamentalBeyondTheLimitSitsAtTheLimit)
{
    CToneRemove beyond, atLimit;
    SetAll(beyond, 1.f, 0.1f, 0.2f, 1.f);  // about 23940 Hz; limit 24000 − 80 = 23920 Hz
    const float limit = 48000.f * 0.02f / -12.f + 24000.f;
    SetAll(atLimit, FrequencyValue(limit), 0.1f, 0.2f, 0.f);
    EXPECT_EQ(beyond.m_lSectionCount, 1);
    EXPECT_NEAR(beyond.m_Taps[0].a1, atLimit.m_Taps[0].a1, 1e-4f);
    EXPECT_NEAR(beyond.m_Taps[0].b0, atLimit.m_Taps[0].b0, 1e-5f);
    EXPECT_NEAR(beyond.m_Taps[0].a2, atLimit.m_Taps[0].a2, 1e-5f);
}

// One section (Harmonics 0) cuts or lifts exactly its depth at its
// frequency: a peaking section's gain at its centre is A² = 10^(g/20), and
// the one section gets g·0.94. Frequency 0.5 runs at 10·√2394.0151 =
// 489.29 Hz; Width 0.5 is half an octave, wide enough that the 0.003 Hz of
// rounding in that figure changes nothing.
TEST(ToneRemove, OneSectionReachesItsDepthAtItsFrequency)
{
    constexpr double kTolCentreDb = 0.02;  // sine measurement
    const struct {
        float cut;
        double depthDb;
    } cases[] = {
        {0.3f, -16.0 * 0.94},  // −15.04 dB
        {0.f, -40.0 * 0.94},   // −37.6 dB
        {0.8f, 24.0 * 0.94},   // +22.56 dB
    };
    for (const auto& c : cases) {
        CToneRemove filter;
        SetAll(filter, 0.5f, 0.5f, c.cut, 0.f);
        ASSERT_EQ(filter.m_lSectionCount, 1);
        EXPECT_NEAR(SineGainDb(filter, 489.29), c.depthDb, kTolCentreDb) << "Cut " << c.cut;
    }
}

TEST(ToneRemove, MeasuredCascadeMatchesDoubleReference)
{
    // The Hum Stripper's 60 Hz setting and a wide, shallow one at 44.1 kHz.
    const struct {
        float frequency, width, cut, harmonics;
        uint32_t rate;
    } settings[] = {{0.2301f, 0.2271f, 0.0745f, 0.6058f, 48000}, {0.4f, 0.6f, 0.3f, 0.3f, 44100}};
    for (const auto& s : settings) {
        CToneRemove filter;
        filter.SetSampleRate(s.rate);
        SetAll(filter, s.frequency, s.width, s.cut, s.harmonics);
        const double f0 = std::pow(10.0, s.frequency * std::log10(2394.0151) + 1.0);
        for (double hertz : {f0, 2.0 * f0, 3.5 * f0, 5000.0}) {
            filter.Reset();
            SineMeasurement m;
            m.sampleRate = s.rate;
            m.settleSeconds = 3.0;
            m.measureSeconds = 2.0;
            EXPECT_NEAR(SineGainDb(filter, hertz, m),
                        CascadeDb(s.frequency, s.width, s.cut, s.harmonics, s.rate, hertz), kTolDb)
                << "f0 " << f0 << " Hz, at " << hertz << " Hz, rate " << s.rate;
        }
    }
}

TEST(ToneRemove, RunawaySectionRestartsFromTheInput)
{
    CToneRemove filter;
    SetAll(filter, 0.1f, 0.1f, 0.5f, 0.f);  // one section
    // A pass-through section shows the ±100 bound directly.
    filter.m_Taps[0] = _FilterTaps{0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f};
    filter.m_State[0][0] = _FilterState{2.f, 3.f, 4.f, 5.f};
    std::vector<float> samples = {100.f, 150.f, -100.5f, 7.f};
    std::vector<float> out(4);
    float* in[2] = {samples.data(), nullptr};
    float* o[2] = {out.data(), nullptr};
    filter.ProcessBlock(in, o, 2, false);
    EXPECT_EQ(out[0], 100.f) << "100 itself passes";
    EXPECT_EQ(out[1], 0.f);
    const _FilterState& h = filter.m_State[0][0];
    EXPECT_EQ(h.x1, 150.f) << "restarts from x1 = input";
    EXPECT_EQ(h.x2, 0.f);
    EXPECT_EQ(h.y1, 0.f);
    EXPECT_EQ(h.y2, 0.f);
    float* rest[2] = {samples.data() + 2, nullptr};
    float* oRest[2] = {out.data() + 2, nullptr};
    filter.ProcessBlock(rest, oRest, 2, false);
    EXPECT_EQ(out[2], 0.f);
    EXPECT_EQ(out[3], 7.f);
}

// The ring floor, step by step on a pass-through section: a quiet output
// after a louder one passes, the second quiet output in a row comes out as 0
// and clears y1, and a louder input passes again at once.
TEST(ToneRemove, RingFloorEndsTheSecondQuietOutputInARow)
{
    CToneRemove filter;
    SetAll(filter, 0.1f, 0.1f, 0.5f, 0.f);  // one section
    filter.m_Taps[0] = _FilterTaps{0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f};  // y = x
    const float loud = 2.f * CToneRemove::kRingFloor, quiet = 0.5f * CToneRemove::kRingFloor;
    std::vector<float> samples = {loud, quiet, quiet, -loud}, out(4);
    float* in[2] = {samples.data(), nullptr};
    float* o[2] = {out.data(), nullptr};
    filter.ProcessBlock(in, o, 3, false);
    EXPECT_EQ(out[0], loud);
    EXPECT_EQ(out[1], quiet) << "the output before was above the floor";
    EXPECT_EQ(out[2], 0.f) << "the second quiet output in a row";
    const _FilterState& h = filter.m_State[0][0];
    EXPECT_EQ(h.y1, 0.f);
    EXPECT_EQ(h.y2, 0.f) << "the y1 the floor cleared";
    EXPECT_EQ(h.x1, quiet) << "inputs are kept";
    float* rest[2] = {samples.data() + 3, nullptr};
    float* oRest[2] = {out.data() + 3, nullptr};
    filter.ProcessBlock(rest, oRest, 1, false);
    EXPECT_EQ(out[3], -loud);
}

// What the ring floor is for: a narrow low section rings down to nothing
// after a loud passage, its histories ending exactly at zero instead of
// circling near 1e-36, where the sections would compute on subnormal numbers
// without end.
TEST(ToneRemove, NarrowSectionsFallSilent)
{
    SeededRandom random(kSeed);
    CToneRemove filter;
    SetAll(filter, 0.2301f, 0.2271f, 0.0745f, 0.6058f);  // 60 Hz, 12 sections, -32 dB
    const std::vector<float> noise = Noise(random, 94 * 512, 1.f);  // 1 s
    std::vector<float> block(512);
    float* io[2] = {block.data(), nullptr};
    for (size_t start = 0; start < noise.size(); start += 512) {
        std::copy(noise.begin() + start, noise.begin() + start + 512, block.begin());
        filter.ProcessBlock(io, io, 512, false);
    }
    for (int b = 0; b < 188; ++b) {  // 2 s of silence
        std::fill(block.begin(), block.end(), 0.f);
        filter.ProcessBlock(io, io, 512, false);
    }
    EXPECT_EQ(block, std::vector<float>(512, 0.f));
    for (int32_t i = 0; i < filter.m_lSectionCount; ++i) {
        const _FilterState& h = filter.m_State[0][i];
        EXPECT_EQ(h.x1, 0.f) << "section " << i;
        EXPECT_EQ(h.x2, 0.f) << "section " << i;
        EXPECT_EQ(h.y1, 0.f) << "section " << i;
        EXPECT_EQ(h.y2, 0.f) << "section " << i;
    }
}

// Identity, names and labels: the library-filter suite (libfilters_test.cpp).
TEST(ToneRemove, DisplayTexts)
{
    CToneRemove filter;
    const struct {
        int32_t index;
        float v;
        const char* text;
    } displays[] = {
        {CToneRemove::kParamFrequency, 0.5f, "489.9"}, {CToneRemove::kParamFrequency, 1.f, "24000.0"},
        {CToneRemove::kParamFrequency, 0.f, "10.0"},   {CToneRemove::kParamWidth, 0.1f, "0.020"},
        {CToneRemove::kParamWidth, 1.f, "2.000"},      {CToneRemove::kParamCut, 0.5f, "0.0"},
        {CToneRemove::kParamCut, 0.f, "-40.0"},        {CToneRemove::kParamCut, 1.f, "40.0"},
        {CToneRemove::kParamHarmonics, 0.f, "1"},      {CToneRemove::kParamHarmonics, 1.f, "20"},
        {CToneRemove::kParamHarmonics, 0.5f, "10"},
    };
    for (const auto& d : displays) {
        filter.SetParameter(d.index, d.v);
        EXPECT_EQ(Display(filter, d.index), d.text) << "index " << d.index << " at " << d.v;
    }
    // Processing runs the exact law: 0.5 at 489.29 Hz while it shows 489.9.
    EXPECT_NEAR(MapFrequency(0.5f, kFrequencyTop), 489.29f, 0.01f);
}

TEST(ToneRemove, ResetClearsEveryHistory)
{
    CToneRemove used, fresh;
    SetAll(used, 0.2f, 0.2f, 0.1f, 1.f);
    SetAll(fresh, 0.2f, 0.2f, 0.1f, 1.f);
    std::vector<float> noise(300, 0.f), a(64), b(64), impulse(64, 0.f);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<float>(std::sin(i * 0.37));
    impulse[0] = 1.f;
    float* in[2] = {noise.data(), noise.data()};
    float* sink[2] = {noise.data(), noise.data()};
    used.ProcessBlock(in, sink, 300, false);
    used.Reset();
    float* imp[2] = {impulse.data(), nullptr};
    float* oa[2] = {a.data(), nullptr};
    float* ob[2] = {b.data(), nullptr};
    used.ProcessBlock(imp, oa, 64, false);
    fresh.ProcessBlock(imp, ob, 64, false);
    EXPECT_EQ(a, b);
}
