/*
 * Checks the biquad filter against a double-precision rebuild of the cookbook section from the
 * same normalised type, frequency, Q and gain values. SetAll and Display drive the filter only
 * through its public parameter calls. Its float taps are compared with the rebuilt ones, and
 * measured sine gain is compared with the reference response. Other tests pin down the type
 * boundaries, the held frequency limit, the output guard that clears history beyond ±50,
 * non-finite input, missing channels, stereo independence, Reset and a sample-rate change that
 * takes effect on the next parameter set.
 */
#include "biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sinegain.h"

namespace {

constexpr double kTapTol = 1e-5;   // float taps against the double reference, relative to max(1, |tap|)
constexpr double kTolDb = 0.01;    // measured sine gain against the reference response

// The taps are already divided by a0, so a0 itself is not kept.
struct ReferenceTaps {
    double b0, b1, b2, a1, a2;
};

// The cookbook section computed from the normalised values entirely in double.
ReferenceTaps Reference(double filter, double frequency, double q, double gain, double sr)
{
    // The type comes from floor(v·8·0.999) = floor(v·7.992). So 1.0 gives 7 (high shelf), 0.125
    // gives floor(0.999) = 0 rather than 1, and -0.2 gives -2 and 1.5 gives 11, both of which fall
    // to the default case.
    const int type = static_cast<int>(std::floor(filter * 8.0 * 0.999));
    // Here 0 maps to 10 Hz and 1 to 2394.0151 × 10 ≈ 23940 Hz. For 0.6 it is 2394.0151^0.6 × 10 ≈
    // 1065 Hz.
    double f = std::pow(10.0, frequency * std::log10(2394.0151) + 1.0);
    // The frequency is held at sr/2.01, just under half the rate. At 48 kHz that is about 23880.6
    // Hz, which the 23940 Hz top exceeds.
    if (f > sr / 2.01)
        f = sr / 2.01;
    // With this law, 0.7 gives Q 4, 0.5 gives 4/4 = 1, 1 gives 4 × 8 = 32, and 0 gives 4/128 ≈
    // 0.03.
    const double Q = 4.0 / std::pow(2.0, (0.7 - q) * 10.0);
    // A = 10^(dB/40) with dB = gain·80 − 40. So 0.5 is 0 dB (A = 1), 1 is +40 dB (A = 10), and 0
    // is −40 dB (A = 0.1).
    const double A = std::pow(10.0, (gain * 80.0 - 40.0) / 40.0);
    const double w0 = 2.0 * M_PI * f / sr;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * Q);
    const double s = 2.0 * std::sqrt(A) * alpha;
    double b0, b1, b2, a0, a1, a2;
    // The cases in order are low pass, high pass, band pass, notch, all pass, peaking, low shelf,
    // and every other index, negative ones included, high shelf.
    switch (type) {
    case 0: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
    case 1: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
    case 2: b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
    case 3: b0 = 1; b1 = -2 * c; b2 = 1; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
    case 4: b0 = 1 - alpha; b1 = -2 * c; b2 = 1 + alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha; break;
    case 5: b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A; a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A; break;
    case 6:
        b0 = A * ((A + 1) - (A - 1) * c + s); b1 = 2 * A * ((A - 1) - (A + 1) * c); b2 = A * ((A + 1) - (A - 1) * c - s);
        a0 = (A + 1) + (A - 1) * c + s; a1 = -2 * ((A - 1) + (A + 1) * c); a2 = (A + 1) + (A - 1) * c - s;
        break;
    default:
        b0 = A * ((A + 1) + (A - 1) * c + s); b1 = -2 * A * ((A - 1) + (A + 1) * c); b2 = A * ((A + 1) + (A - 1) * c - s);
        a0 = (A + 1) - (A - 1) * c + s; a1 = 2 * ((A - 1) - (A + 1) * c); a2 = (A + 1) - (A - 1) * c - s;
        break;
    }
    // Dividing through by a0 makes the leading denominator tap 1.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

void SetAll(CBiQuadFilter& filter, float type, float frequency, float q, float gain)
{
    filter.SetParameter(CBiQuadFilter::kParamFilter, type);
    filter.SetParameter(CBiQuadFilter::kParamFrequency, frequency);
    filter.SetParameter(CBiQuadFilter::kParamQ, q);
    filter.SetParameter(CBiQuadFilter::kParamGain, gain);
}

std::string Display(CFilter& filter, int32_t index)
{
    // Pre-filled so that a call which writes nothing returns "untouched" and fails the comparison.
    char text[32] = "untouched";
    filter.GetParameterDisplay(index, text);
    return text;
}

}  // namespace

TEST(BiQuadFilter, TapsMatchDoubleReference)
{
    struct Case {
        const char* name;
        float type, frequency, q, gain;
        uint32_t rate;
    };
    const Case cases[] = {
        {"low pass defaults", 0.f, 0.6f, 0.5f, 0.5f, 48000},
        {"high pass", 0.2f, 0.4f, 0.3f, 0.5f, 48000},
        {"band pass", 0.3f, 0.5f, 0.7f, 0.5f, 44100},
        {"notch", 0.45f, 0.55f, 0.6f, 0.5f, 48000},
        {"all pass", 0.56f, 0.65f, 0.4f, 0.5f, 96000},
        {"peaking boost", 0.7f, 0.5f, 0.55f, 0.8f, 48000},
        {"peaking cut", 0.7f, 0.45f, 0.5f, 0.1f, 48000},
        {"low shelf", 0.8f, 0.3f, 0.5f, 0.2f, 48000},
        {"high shelf (brightness stage)", 0.949f, 0.7168f, 0.5f, 0.7719f, 44100},
        {"high shelf at 1", 1.f, 0.8f, 0.5f, 0.3f, 48000},
        {"above range takes high shelf", 1.5f, 0.6f, 0.5f, 0.7f, 48000},
        {"negative type takes high shelf", -0.2f, 0.6f, 0.5f, 0.7f, 48000},
        {"lowest Q at 10 Hz", 0.f, 0.f, 0.f, 0.5f, 48000},
        {"highest Q", 0.3f, 0.5f, 1.f, 0.5f, 48000},
        {"limited frequency", 0.f, 1.f, 0.5f, 0.5f, 48000},
        {"peaking +40 dB", 0.7f, 0.6f, 0.5f, 1.f, 48000},
        {"low shelf -40 dB", 0.8f, 0.4f, 0.2f, 0.f, 48000},
    };
    // Each case uses a fresh filter at its own rate. The five float taps must lie within 1e-5 ×
    // max(1, |tap|) of the reference, so a tap of 3.0 is allowed an error of 3e-5.
    for (const Case& c : cases) {
        CBiQuadFilter filter;
        // The rate is set before the parameters, since only a parameter set recomputes the taps at
        // a new rate.
        filter.SetSampleRate(c.rate);
        SetAll(filter, c.type, c.frequency, c.q, c.gain);
        const ReferenceTaps ref = Reference(c.type, c.frequency, c.q, c.gain, c.rate);
        const double expected[] = {ref.b0, ref.b1, ref.b2, ref.a1, ref.a2};
        const float actual[] = {filter.m_Taps.b0, filter.m_Taps.b1, filter.m_Taps.b2, filter.m_Taps.a1,
                                filter.m_Taps.a2};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(actual[i], expected[i], kTapTol * std::fmax(1.0, std::fabs(expected[i])))
                << c.name << ", tap " << i;
        // These two fields stay zero after any of these settings.
        EXPECT_EQ(filter.m_Taps.fModulation, 0.f) << c.name;
        EXPECT_EQ(filter.m_Taps.fFrequency, 0.f) << c.name;
    }
}

TEST(BiQuadFilter, TypeBoundariesFollowTheTruncatedLaw)
{
    const char* const texts[] = {"Low Pass", "High Pass", "Band Pass", "Notch",
                                 "All Pass", "EQ",        "Low Shelf", "High Shelf"};
    CBiQuadFilter filter;
    // Under the truncated law the boundary for type k sits at k/7.992: just above it selects k and
    // just below it k − 1. The value k/8 itself scales to k × 0.999 and still selects k − 1; for k
    // = 1, 0.125 × 7.992 = 0.999 gives Low Pass.
    for (int k = 1; k <= 7; ++k) {
        const float boundary = static_cast<float>(k / 7.992);
        filter.SetParameter(CBiQuadFilter::kParamFilter, boundary + 1e-5f);
        EXPECT_EQ(Display(filter, 0), texts[k]) << "just above k/7.992, k = " << k;
        filter.SetParameter(CBiQuadFilter::kParamFilter, boundary - 1e-5f);
        EXPECT_EQ(Display(filter, 0), texts[k - 1]) << "just below k/7.992, k = " << k;
        filter.SetParameter(CBiQuadFilter::kParamFilter, k / 8.f);
        EXPECT_EQ(Display(filter, 0), texts[k - 1]) << "k/8 still selects k - 1, k = " << k;
    }
    const struct {
        float v;
        const char* text;
    } ends[] = {{0.f, "Low Pass"}, {0.949f, "High Shelf"}, {1.f, "High Shelf"}, {1.2f, "???"}, {-0.2f, "???"},
                {std::numeric_limits<float>::quiet_NaN(), "???"}};
    for (const auto& e : ends) {
        filter.SetParameter(CBiQuadFilter::kParamFilter, e.v);
        EXPECT_EQ(Display(filter, 0), e.text) << "Filter " << e.v;
        // GetFilterChoice must give the same text as the display for every value.
        char choice[32] = "";
        filter.GetFilterChoice(choice);
        EXPECT_STREQ(choice, e.text) << "Filter " << e.v;
    }
}

TEST(BiQuadFilter, FrequencyIsHeldBelowTheLimit)
{
    CBiQuadFilter limited;
    limited.SetSampleRate(44100);
    // Setting 1 (about 23940 Hz) at 44.1 kHz must give the same taps as asking directly for the
    // held limit.
    SetAll(limited, 0.f, 1.f, 0.5f, 0.5f);
    // The same filter asked directly for 44100 / 2.01 Hz (21940.3 Hz).
    const double limit = static_cast<float>(44100.0 / 2.01);
    // The inverse frequency law, v = (log10 f − 1) / log10 2394.0151, is applied to the limit
    // after it has been rounded to float.
    const double v = (std::log10(limit) - 1.0) / std::log10(2394.0151);
    const ReferenceTaps ref = Reference(0.0, v, 0.5, 0.5, 44100.0);
    EXPECT_NEAR(limited.m_Taps.b0, ref.b0, kTapTol);
    EXPECT_NEAR(limited.m_Taps.a1, ref.a1, kTapTol);
    EXPECT_NEAR(limited.m_Taps.a2, ref.a2, kTapTol);
    // Below the limit nothing is held: 0.95 is about 15.9 kHz.
    CBiQuadFilter free;
    free.SetSampleRate(44100);
    SetAll(free, 0.f, 0.95f, 0.5f, 0.5f);
    const ReferenceTaps unheld = Reference(0.0, 0.95, 0.5, 0.5, 44100.0);
    EXPECT_NEAR(free.m_Taps.a1, unheld.a1, kTapTol);
}

TEST(BiQuadFilter, DefaultsMeasureAsTheirResponse)
{
    CBiQuadFilter filter;  // low pass at 1065.3 Hz, Q 1, 48 kHz
    const ReferenceTaps ref = Reference(0.0, 0.6, 0.5, 0.5, 48000.0);
    const struct {
        double hertz;
        double expectedDb;
    } points[] = {{1065.3, 0.0}, {5000.0, -27.3}, {100.0, 0.0}};
    // Each point is measured from a reset filter. It must match the reference response within 0.01
    // dB and the stated value within 0.05 dB. With Q 1, a low pass has gain Q = 1, that is 0 dB,
    // at its corner of 1065.3 Hz, and 5 kHz is about 27.3 dB down.
    for (const auto& p : points) {
        filter.Reset();
        const double measured = SineGainDb(filter, p.hertz);
        EXPECT_NEAR(measured, SectionResponseDb(ref.b0, ref.b1, ref.b2, ref.a1, ref.a2, p.hertz, 48000.0), kTolDb)
            << p.hertz << " Hz";
        EXPECT_NEAR(measured, p.expectedDb, 0.05) << p.hertz << " Hz";
    }
}

TEST(BiQuadFilter, ZeroGainLeavesPeakingAndShelvesTransparent)
{
    constexpr double kFlatDb = 0.001;
    // Peaking, low shelf and high shelf at gain 0.5 (0 dB, A = 1) must be flat within 0.001 dB at
    // low, middle and high frequencies.
    for (float type : {0.7f, 0.8f, 0.949f}) {
        CBiQuadFilter filter;
        SetAll(filter, type, 0.6f, 0.5f, 0.5f);
        for (double hertz : {50.0, 1000.0, 12000.0}) {
            filter.Reset();
            EXPECT_NEAR(SineGainDb(filter, hertz, {48000.0, 0.2, 0.5}), 0.0, kFlatDb) << type << " at " << hertz;
        }
    }
}

TEST(BiQuadFilter, SectionStepClearsHistoryBeyondFifty)
{
    // A pass-through section shows the guard on its output directly.
    _FilterTaps through{0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f};
    const struct {
        float x;
        float y;
        bool cleared;
    } cases[] = {{50.f, 50.f, false}, {-50.f, -50.f, false}, {50.001f, 0.f, true}, {-51.f, 0.f, true},
                 {1e-40f, 0.f, false}};
    for (const auto& c : cases) {
        _FilterState state{2.f, 3.f, 4.f, 5.f};
        const float y = CBiQuadFilter::Filter(&through, &state, c.x);
        EXPECT_EQ(y, c.y) << "x = " << c.x;
        if (c.cleared) {
            EXPECT_EQ(state.x1, 0.f);
            EXPECT_EQ(state.x2, 0.f);
            EXPECT_EQ(state.y1, 0.f);
            EXPECT_EQ(state.y2, 0.f);
        } else {
            EXPECT_EQ(state.x1, c.x);
            EXPECT_EQ(state.x2, 2.f);
            EXPECT_EQ(state.y1, c.y);
            EXPECT_EQ(state.y2, 4.f);
        }
    }

    // A resonant filter driven hard: every runaway sample comes out as 0 and
    // the next one starts from silence, so nothing ever exceeds the bound.
    CBiQuadFilter filter;
    // 0.3 maps to about 103 Hz, so a 20-amplitude sine at 40.6 Hz plus the start-up ringing at Q
    // 32 is driven past the bound.
    SetAll(filter, 0.f, 0.3f, 1.f, 0.5f);  // low pass, Q 32
    std::vector<float> drive(4096);
    for (size_t i = 0; i < drive.size(); ++i)
        drive[i] = 20.f * static_cast<float>(std::sin(2.0 * M_PI * 40.6 * i / 48000.0));
    std::vector<float> out(drive.size());
    // The right pointers are null, so only the left channel runs; the last argument false replaces
    // the output rather than adding to it.
    float* in[2] = {drive.data(), nullptr};
    float* outs[2] = {out.data(), nullptr};
    filter.ProcessBlock(in, outs, static_cast<uint32_t>(drive.size()), false);
    int zeros = 0;
    // Any sample above 50 in magnitude fails. A count of zeros above 0 shows the guard actually
    // fired.
    for (float y : out) {
        EXPECT_LE(std::fabs(y), 50.f);
        zeros += y == 0.f;
    }
    EXPECT_GT(zeros, 0) << "the drive should push the section past the bound";
}

TEST(BiQuadFilter, InfiniteOrNanInputCountsAsSilence)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The clean input holds 0 wherever the spoiled one holds a non-finite sample.
    std::vector<float> spoiled = {0.3f, inf, -0.2f, nan, -inf, 0.1f, 0.f, 0.f};
    std::vector<float> clean = {0.3f, 0.f, -0.2f, 0.f, 0.f, 0.1f, 0.f, 0.f};
    CBiQuadFilter a, b;
    SetAll(a, 0.7f, 0.5f, 0.6f, 0.8f);
    SetAll(b, 0.7f, 0.5f, 0.6f, 0.8f);
    std::vector<float> outA(8), outB(8);
    float* inA[2] = {spoiled.data(), nullptr};
    float* inB[2] = {clean.data(), nullptr};
    float* oA[2] = {outA.data(), nullptr};
    float* oB[2] = {outB.data(), nullptr};
    // The first call covers only two samples, so x1 holds the stored form of the infinite input.
    a.ProcessBlock(inA, oA, 2, false);
    EXPECT_EQ(a.m_State[0].x1, 0.f) << "an infinite input is stored as 0";
    // Both filters then run the same calls, the second covering all eight samples again. Equal
    // outputs mean non-finite input behaved exactly as 0, in the output and in the history.
    a.ProcessBlock(inA, oA, 8, false);
    b.ProcessBlock(inB, oB, 2, false);
    b.ProcessBlock(inB, oB, 8, false);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(std::isfinite(outA[i])) << i;
        EXPECT_EQ(outA[i], outB[i]) << i;
    }
}

TEST(BiQuadFilter, MissingChannelIsSkippedWithItsHistory)
{
    // The outputs are pre-filled with 7 to show which ones get written.
    std::vector<float> input(64, 0.5f), outL(64, 7.f), outR(64, 7.f);
    CBiQuadFilter filter;
    float* in[2] = {input.data(), nullptr};
    float* out[2] = {outL.data(), outR.data()};
    EXPECT_TRUE(filter.ProcessBlock(in, out, 64, false));
    EXPECT_NE(outL[63], 7.f);
    EXPECT_EQ(outR[63], 7.f) << "right output untouched";
    // The right channel's history keeps the zero it had from construction.
    EXPECT_EQ(filter.m_State[1].x1, 0.f) << "right history untouched";

    // Right alone matches a left-only run of a fresh filter.
    CBiQuadFilter rightOnly, leftOnly;
    std::vector<float> r(64, 7.f), l(64, 7.f);
    float* inRight[2] = {nullptr, input.data()};
    float* outRight[2] = {nullptr, r.data()};
    float* outLeft[2] = {l.data(), nullptr};
    rightOnly.ProcessBlock(inRight, outRight, 64, false);
    leftOnly.ProcessBlock(in, outLeft, 64, false);
    EXPECT_EQ(r, l);
}

// The two channels run side by side and share only the taps: each channel of
// a stereo run, replacing or adding, is what a run of that channel alone
// gives, a runaway and a non-finite input on one side included.
TEST(BiQuadFilter, StereoChannelsAreTheirOwnRuns)
{
    std::vector<float> left(300), right(300);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = std::sin(0.05f * static_cast<float>(i));
        right[i] = 0.3f * std::cos(0.011f * static_cast<float>(i * i));
    }
    for (size_t i = 100; i < 140; ++i)
        left[i] = 1000.f;  // drives the low pass past ±50
    // The right channel gets one NaN while the left has its runaway block, so each side's special
    // case can be checked against its solo run.
    right[200] = std::numeric_limits<float>::quiet_NaN();
    // Both replacing and adding are tested. The outputs start at 0.5, so in adding mode the prior
    // contents must be kept identically by the stereo and solo runs.
    for (bool add : {false, true}) {
        auto make = [] { return std::make_unique<CBiQuadFilter>(); };  // low pass at 1065 Hz
        auto stereo = make(), leftOnly = make(), rightOnly = make();
        std::vector<float> outL(300, 0.5f), outR(300, 0.5f), soloL(300, 0.5f), soloR(300, 0.5f);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outL.data(), outR.data()};
        stereo->ProcessBlock(in, out, 300, add);
        float* inL[2] = {left.data(), nullptr};
        float* outSoloL[2] = {soloL.data(), nullptr};
        leftOnly->ProcessBlock(inL, outSoloL, 300, add);
        float* inR[2] = {nullptr, right.data()};
        float* outSoloR[2] = {nullptr, soloR.data()};
        rightOnly->ProcessBlock(inR, outSoloR, 300, add);
        EXPECT_EQ(outL, soloL) << (add ? "adding" : "replacing");
        EXPECT_EQ(outR, soloR) << (add ? "adding" : "replacing");
    }
}

TEST(BiQuadFilter, ResetClearsHistoryAndKeepsTaps)
{
    std::vector<float> impulse(32, 0.f);
    impulse[0] = 1.f;
    CBiQuadFilter used, fresh;
    // junk serves as both input and output, so the 100-frame run works in place and leaves history
    // behind.
    std::vector<float> junk(100, 0.3f), out(32), expected(32);
    float* in[2] = {junk.data(), junk.data()};
    float* scratch[2] = {junk.data(), junk.data()};
    used.ProcessBlock(in, scratch, 100, false);
    // After Reset, the impulse response must equal a never-used filter's. The history is gone,
    // while the taps, which are the defaults on both filters, are kept.
    used.Reset();
    float* imp[2] = {impulse.data(), nullptr};
    float* o1[2] = {out.data(), nullptr};
    float* o2[2] = {expected.data(), nullptr};
    used.ProcessBlock(imp, o1, 32, false);
    fresh.ProcessBlock(imp, o2, 32, false);
    EXPECT_EQ(out, expected);
}

TEST(BiQuadFilter, RateChangeWaitsForTheNextActivation)
{
    // The default taps are those for 48 kHz.
    CBiQuadFilter filter;
    const _FilterTaps before = filter.m_Taps;
    // Changing the rate alone does not recompute the taps.
    filter.SetSampleRate(44100);
    EXPECT_EQ(filter.m_Taps.b0, before.b0);
    EXPECT_EQ(filter.m_Taps.a1, before.a1);
    // Setting any parameter recomputes the taps at the new rate. 0.6 is already the default
    // frequency, so only the rate differs from the earlier taps.
    filter.SetParameter(CBiQuadFilter::kParamFrequency, 0.6f);
    const ReferenceTaps ref = Reference(0.0, 0.6, 0.5, 0.5, 44100.0);
    EXPECT_NEAR(filter.m_Taps.a1, ref.a1, kTapTol);
}

// Identity, names and labels: the library-filter suite (libfilters_test.cpp).
TEST(BiQuadFilter, DisplayTexts)
{
    CBiQuadFilter filter;
    const struct {
        int32_t index;
        float v;
        const char* text;
    } displays[] = {
        {CBiQuadFilter::kParamFrequency, 0.f, "10"},   {CBiQuadFilter::kParamFrequency, 0.6f, "1066"},
        {CBiQuadFilter::kParamFrequency, 1.f, "24000"}, {CBiQuadFilter::kParamQ, 0.5f, "1.00"},
        {CBiQuadFilter::kParamQ, 0.7f, "4.00"},         {CBiQuadFilter::kParamQ, 1.f, "32.00"},
        {CBiQuadFilter::kParamQ, 0.f, "0.03"},          {CBiQuadFilter::kParamGain, 0.5f, "0.0"},
        {CBiQuadFilter::kParamGain, 1.f, "40.0"},       {CBiQuadFilter::kParamGain, 0.f, "-40.0"},
        {CBiQuadFilter::kParamGain, 0.7719f, "21.8"},   {CBiQuadFilter::kParamFilter, 0.949f, "High Shelf"},
    };
    for (const auto& d : displays) {
        filter.SetParameter(d.index, d.v);
        EXPECT_EQ(Display(filter, d.index), d.text) << "index " << d.index << " at " << d.v;
    }
    // The processing law: 1 maps to 23940.13 Hz while it shows 24000.
    EXPECT_FLOAT_EQ(MapFrequency(1.f, kFrequencyTop), 23940.13f);
    EXPECT_NEAR(MapFrequency(0.6f, kFrequencyTop), 1065.3f, 0.05f);
}

TEST(BiQuadFilter, InitStoresTheTypeItIsGiven)
{
    // Each enum type from kLowPass to kHighShelf is passed to Init. The normalised value it stores
    // must map back through MapFilterType to that same type.
    for (int32_t type = kLowPass; type <= kHighShelf; ++type) {
        CBiQuadFilter filter;
        filter.Init(static_cast<FilterType>(type), 0.f, 0.6f, 0.5f, 0.5f);
        EXPECT_EQ(MapFilterType(filter.GetParameter(CBiQuadFilter::kParamFilter)), type);
    }
}

