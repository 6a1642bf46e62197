#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "cookbookreference.h"
#include "sweptbiquadtable.h"
#include "testsignals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolWave = 1e-6;       // wave values, absolute
constexpr double kTolFrequency = 1e-5;  // entry frequencies, relative
constexpr double kTolTaps = 2e-5;       // coefficients, relative to max(1, |reference|)

// LFO values in the middle of each shape's band.
constexpr float kSine = 0.1f, kTriangle = 0.3f, kSaw = 0.5f, kSquare = 0.7f, kRandom = 0.9f;

// Sweep rate 20 Hz (Rate 1) at 1280 Hz: exactly a quarter entry per sample.
constexpr float kQuarterRate = 1.f, kQuarterSampleRate = 1280.f;

void ExpectTapsNear(const _FilterTaps& taps, const CookbookSection& ref, const char* what)
{
    const double got[5] = {taps.b0, taps.b1, taps.b2, taps.a1, taps.a2};
    const double want[5] = {ref.b0, ref.b1, ref.b2, ref.a1, ref.a2};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(got[i], want[i], kTolTaps * std::fmax(1.0, std::fabs(want[i]))) << what << ", coefficient " << i;
}

// b0 … a2 of a + (b − a)·t in float, or a itself where the wave values match.
_FilterTaps Interpolated(const _FilterTaps& a, const _FilterTaps& b, float t)
{
    if (a.fModulation == b.fModulation)
        return a;
    _FilterTaps r = a;
    r.b0 = a.b0 + (b.b0 - a.b0) * t;
    r.b1 = a.b1 + (b.b1 - a.b1) * t;
    r.b2 = a.b2 + (b.b2 - a.b2) * t;
    r.a1 = a.a1 + (b.a1 - a.a1) * t;
    r.a2 = a.a2 + (b.a2 - a.a2) * t;
    return r;
}

// got against a·(1 − t) + b·t formed in double: a form of the blend
// independent of the filter's, for values of t worked out by hand.
void ExpectBlend(const _FilterTaps& got, const _FilterTaps& a, const _FilterTaps& b, double t, const std::string& what)
{
    constexpr double kTolBlend = 1e-6;  // float interpolation, relative to max(1, |value|)
    const double values[5] = {got.b0, got.b1, got.b2, got.a1, got.a2};
    const double from[5] = {a.b0, a.b1, a.b2, a.a1, a.a2};
    const double to[5] = {b.b0, b.b1, b.b2, b.a1, b.a2};
    for (int i = 0; i < 5; ++i) {
        const double want = from[i] * (1.0 - t) + to[i] * t;
        EXPECT_NEAR(values[i], want, kTolBlend * std::fmax(1.0, std::fabs(want))) << what << ", coefficient " << i;
    }
}

// A Random-shape table at Magnitude 1 sweeping a quarter entry per sample,
// reset with rand seeded by seed; draws receives the first count entries
// that rand then draws (rand() % 16), the reset's two first.
CSweptBiQuadTable RandomSweep(unsigned seed, int count, std::vector<int>& draws)
{
    std::srand(seed);
    draws.resize(static_cast<size_t>(count));
    for (int& d : draws)
        d = std::rand() % 16;
    CSweptBiQuadTable table;
    table.CalcLFO(kRandom, 1.f);
    table.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, kQuarterSampleRate);
    table.SetRate(kQuarterRate, kQuarterSampleRate);
    std::srand(seed);
    table.ResetSweep();
    return table;
}

void ExpectSameCoefficients(const _FilterTaps& got, const _FilterTaps& want, const std::string& what)
{
    EXPECT_EQ(got.b0, want.b0) << what;
    EXPECT_EQ(got.b1, want.b1) << what;
    EXPECT_EQ(got.b2, want.b2) << what;
    EXPECT_EQ(got.a1, want.a1) << what;
    EXPECT_EQ(got.a2, want.a2) << what;
}

}  // namespace

TEST(SweptBiQuadTable, ChoiceTexts)
{
    struct Case {
        float v;
        const char* filter;
        const char* lfo;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.f, "Low P", "Sine"},      {0.125f, "Low P", "Sine"},    {0.126f, "High P", "Sine"},
        {0.2f, "High P", "Sine"},    {0.21f, "High P", "Triangle"}, {0.3f, "Band P", "Triangle"},
        {0.45f, "Notch", "Saw"},     {0.55f, "All P", "Saw"},      {0.65f, "EQ", "Square"},
        {0.8f, "Low Sh", "Square"},  {0.9f, "High Sh", "Random"},  {1.f, "High Sh", "Random"},
        {1.2f, "???", "???"},        {-0.1f, "Low P", "Sine"},     {-0.3f, "???", "???"},
        {nan, "???", "???"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CSweptBiQuadTable::FilterChoiceText(c.v), c.filter) << "v = " << c.v;
        EXPECT_STREQ(CSweptBiQuadTable::LFOChoiceText(c.v), c.lfo) << "v = " << c.v;
    }
}

TEST(SweptBiQuadTable, WaveShapesFillTheTable)
{
    struct Case {
        const char* name;
        float lfo;
        bool random;
        double (*wave)(int e);
    };
    const Case cases[] = {
        {"Sine", kSine, false, [](int e) { return std::sin(2 * kPi * e / 16); }},
        {"Triangle", kTriangle, false, [](int e) { return e <= 4 ? e / 4.0 : e <= 12 ? 2 - e / 4.0 : e / 4.0 - 4; }},
        {"Saw", kSaw, false, [](int e) { return e / 8.0 - 1; }},
        {"Square", kSquare, false, [](int e) { return e < 8 ? 1.0 : -1.0; }},
        {"Random", kRandom, true, [](int e) { return e / 8.0 - 1; }},
    };
    constexpr float kMagnitude = 0.6f;
    for (const Case& c : cases) {
        CSweptBiQuadTable table;
        table.CalcLFO(c.lfo, kMagnitude);
        EXPECT_EQ(table.m_bRandom, c.random) << c.name;
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(table.m_taps[e].fModulation, kMagnitude * c.wave(e), kTolWave) << c.name << ", entry " << e;
    }
}

// With Magnitude 0 every entry is the same section whatever the shape; the
// entries follow the cookbook at f0 for each type, Q and gain.
TEST(SweptBiQuadTable, EntriesFollowTheCookbook)
{
    struct Case {
        float filter, frequency, q, gain, sr;
        int type;
        double f, Q, gainDb;
    };
    const Case cases[] = {
        {0.f, 0.6f, 0.5f, 0.5f, 48000, 0, SweptF0(0.6), 1, 0},
        {0.125f, 0.6f, 0.7f, 0.5f, 48000, 1, SweptF0(0.6), 4, 0},  // k/8 computes type k
        {0.25f, 0.3f, 0.f, 0.5f, 44100, 2, SweptF0(0.3), 0.03125, 0},
        {0.375f, 0.5f, 1.f, 0.5f, 48000, 3, SweptF0(0.5), 32, 0},
        {0.5f, 0.7f, 0.5f, 0.5f, 96000, 4, SweptF0(0.7), 1, 0},
        {0.625f, 0.6f, 0.5f, 0.8f, 48000, 5, SweptF0(0.6), 1, 24},
        {0.75f, 0.4f, 0.6f, 0.2f, 48000, 6, SweptF0(0.4), SweptQ(0.6), -24},
        {0.875f, 0.8f, 0.5f, 1.f, 48000, 7, SweptF0(0.8), 1, 40},
        {1.f, 0.6f, 0.5f, 0.25f, 48000, 7, SweptF0(0.6), 1, -20},  // type 8 runs the high shelf
        {0.f, 0.f, 0.5f, 0.5f, 48000, 0, 10, 1, 0},
        {0.f, 1.f, 0.5f, 0.5f, 48000, 0, 48000 / 2.01, 1, 0},  // 23988 Hz held below sr / 2.01
    };
    for (const float lfo : {kSine, kSquare, kRandom}) {
        for (const Case& c : cases) {
            CSweptBiQuadTable table;
            table.CalcLFO(lfo, 0.f);
            table.CalcFilter(c.filter, c.frequency, c.q, c.gain, c.sr);
            const CookbookSection ref = MakeCookbookSection(c.type, c.f, c.Q, c.gainDb, c.sr);
            for (int e = 0; e < 16; ++e) {
                const std::string what = "filter " + std::to_string(c.filter) + " frequency " +
                                         std::to_string(c.frequency) + " lfo " + std::to_string(lfo) + " entry " +
                                         std::to_string(e);
                EXPECT_NEAR(table.m_taps[e].fFrequency, c.f, kTolFrequency * c.f) << what;
                ExpectTapsNear(table.m_taps[e], ref, what.c_str());
            }
        }
    }
}

TEST(SweptBiQuadTable, SquareAtFullMagnitudeReachesThreeOctaves)
{
    struct Case {
        float frequency, sr;
    };
    const Case cases[] = {{0.6f, 48000}, {0.9f, 48000}, {0.f, 44100}, {0.75f, 22050}};
    for (const Case& c : cases) {
        CSweptBiQuadTable table;
        table.CalcLFO(kSquare, 1.f);
        table.CalcFilter(0.f, c.frequency, 0.5f, 0.5f, c.sr);
        const double f0 = SweptF0(c.frequency);
        const double high = std::fmin(f0 * 8, c.sr / 2.01), low = f0 / 8;
        for (int e = 0; e < 16; ++e) {
            const double f = e < 8 ? high : low;
            const std::string what = "frequency " + std::to_string(c.frequency) + " sr " + std::to_string(c.sr) +
                                     " entry " + std::to_string(e);
            EXPECT_NEAR(table.m_taps[e].fFrequency, f, kTolFrequency * f) << what;
            ExpectTapsNear(table.m_taps[e], MakeCookbookSection(0, f, 1, 0, c.sr), what.c_str());
        }
    }
}

TEST(SweptBiQuadTable, RateLaw)
{
    struct Case {
        float v, sr;
        double hertz, step;
    };
    const Case cases[] = {
        {0.f, 48000, 0.02, 0.02 * 16 / 48000},
        {0.5f, 44100, 0.6324555, 0.6324555 * 16 / 44100},
        {1.f, 48000, 20, 20.0 * 16 / 48000},
        {1.f, kQuarterSampleRate, 20, 0.25},
    };
    for (const Case& c : cases) {
        CSweptBiQuadTable table;
        table.SetRate(c.v, c.sr);
        EXPECT_NEAR(table.m_fRate, c.hertz, 1e-6 * c.hertz) << "v = " << c.v;
        EXPECT_NEAR(table.m_dStep, c.step, 1e-5 * c.step) << "v = " << c.v;
    }
}

// Each sample reads entry (ch·phase + whole) AND 15 and its successor at the
// fraction of the position, or copies the entry where both are equal.
TEST(SweptBiQuadTable, SweepInterpolatesNeighbouringEntries)
{
    struct Case {
        const char* name;
        float lfo;
        int32_t phase;
    };
    const Case cases[] = {{"Sine", kSine, 8}, {"Square", kSquare, 3}, {"Triangle", kTriangle, 0}, {"Saw", kSaw, 16}};
    for (const Case& c : cases) {
        CSweptBiQuadTable table;
        table.CalcLFO(c.lfo, 1.f);
        table.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, kQuarterSampleRate);
        table.SetRate(kQuarterRate, kQuarterSampleRate);
        table.m_lPhaseSteps = c.phase;
        table.ResetSweep();
        for (int s = 1; s <= 100; ++s) {
            table.Advance(2);
            const double position = 0.25 * s;
            const int whole = static_cast<int>(position);
            const float fraction = static_cast<float>(position - whole);
            for (int ch = 0; ch < 2; ++ch) {
                const int e = (ch * c.phase + whole) % 16;
                const _FilterTaps want = Interpolated(table.m_taps[e], table.m_taps[(e + 1) % 16], fraction);
                ExpectSameCoefficients(table.TakeTaps(ch), want,
                                       std::string(c.name) + " sample " + std::to_string(s) + " ch " + std::to_string(ch));
            }
        }
    }
}

// Hand-picked samples of a sweep at a quarter entry per sample, against a
// blend of the two entries worked out by hand (sample s sits at position
// s/4; channel 1 reads 3 entries ahead) and formed independently in double.
TEST(SweptBiQuadTable, SweepAtHandPickedSamples)
{
    struct Case {
        int sample, channel;
        int from, to;
        double t;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0.25},   {1, 1, 3, 4, 0.25},  // position 0.25
        {6, 0, 1, 2, 0.5},    {6, 1, 4, 5, 0.5},   // position 1.5
        {63, 0, 15, 0, 0.75}, {63, 1, 2, 3, 0.75}, // position 15.75: entry 15 blends into entry 0
        {64, 0, 0, 1, 0.0},   {64, 1, 3, 4, 0.0},  // position 16: a whole cycle
    };
    CSweptBiQuadTable table;
    table.CalcLFO(kSine, 1.f);
    table.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, kQuarterSampleRate);
    table.SetRate(kQuarterRate, kQuarterSampleRate);
    table.m_lPhaseSteps = 3;
    table.ResetSweep();
    int sample = 0;
    for (const Case& c : cases) {
        while (sample < c.sample) {
            table.Advance(2);
            ++sample;
        }
        ExpectBlend(table.TakeTaps(c.channel), table.m_taps[c.from], table.m_taps[c.to], c.t,
                    "sample " + std::to_string(c.sample) + " channel " + std::to_string(c.channel));
    }
}

// Random shape, right after a reset: each channel glides from entry 0 towards
// its drawn entry with t = position/16 (0.03125 at position 0.5); at position
// 1 the whole step first changes and each channel retargets, gliding from
// its first draw to a new one from there (t = 0.0625 at position 2).
TEST(SweptBiQuadTable, RandomGlideAtHandPickedSamples)
{
    const unsigned seed = TestSeed(1234);
    SCOPED_TRACE(testing::Message() << "rand seed " << seed);
    std::vector<int> draws;
    CSweptBiQuadTable table = RandomSweep(seed, 4, draws);  // the reset takes draws 0 and 1
    struct Case {
        int sample;
        int from[2], to[2];
        double t;
    };
    const Case cases[] = {
        {2, {0, 0}, {draws[0], draws[1]}, 0.03125},
        {8, {draws[0], draws[1]}, {draws[2], draws[3]}, 0.0625},
    };
    int sample = 0;
    for (const Case& c : cases) {
        while (sample < c.sample) {
            table.Advance(2);
            ++sample;
        }
        for (int ch = 0; ch < 2; ++ch)
            ExpectBlend(table.TakeTaps(ch), table.m_taps[c.from[ch]], table.m_taps[c.to[ch]], c.t,
                        "sample " + std::to_string(c.sample) + " channel " + std::to_string(ch));
    }
}

// Random shape: the reset draws one target per channel and the glide starts
// from entry 0; each 16th change of the whole step draws the next target per
// channel below the limit, gliding from the last one over one cycle.
TEST(SweptBiQuadTable, RandomShapeGlidesBetweenDrawnEntries)
{
    const unsigned seed = 20261217u;
    for (const int32_t channels : {2, 1}) {
        std::vector<int> draws;
        CSweptBiQuadTable table = RandomSweep(seed, 64, draws);  // draws[0] left, draws[1] right
        for (int s = 1; s <= 400; ++s) {
            table.Advance(channels);
            const double position = 0.25 * s;
            const int whole = static_cast<int>(position);
            for (int ch = 0; ch < channels; ++ch) {
                int from, to;
                double anchor;
                if (whole < 1) {
                    from = 0, to = draws[ch], anchor = 0;
                } else {
                    const int k = (whole - 1) / 16;  // retargets at whole 1, 17, 33 …
                    to = draws[2 + k * channels + ch];
                    from = k == 0 ? draws[ch] : draws[2 + (k - 1) * channels + ch];
                    anchor = 1 + 16 * k;
                }
                const float t = static_cast<float>((position - anchor) / 16);
                const _FilterTaps want = Interpolated(table.m_taps[from], table.m_taps[to], t);
                ExpectSameCoefficients(table.TakeTaps(ch), want,
                                       "seed " + std::to_string(seed) + " channels " + std::to_string(channels) +
                                           " sample " + std::to_string(s) + " ch " + std::to_string(ch));
            }
        }
    }
}

// Entering Random after a spell in another shape glides between two entries
// of the table: every coefficient lies between those of the glide's ends.
TEST(SweptBiQuadTable, SwitchingIntoRandomGlidesBetweenEntries)
{
    CSweptBiQuadTable table;
    table.SetRate(kQuarterRate, kQuarterSampleRate);
    table.ResetSweep();
    for (const float shape : {kRandom, kSine, kRandom, kSaw, kRandom}) {
        table.CalcLFO(shape, 1.f);
        table.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, kQuarterSampleRate);
        for (int s = 0; s < 1000; ++s) {
            table.Advance(2);
            const _FilterTaps taps = table.TakeTaps(0);
            if (!table.m_bRandom)
                continue;
            const _FilterTaps& a = table.m_taps[table.m_lFromEntry[0]];
            const _FilterTaps& b = table.m_taps[table.m_lToEntry[0]];
            const float got[5] = {taps.b0, taps.b1, taps.b2, taps.a1, taps.a2};
            const float from[5] = {a.b0, a.b1, a.b2, a.a1, a.a2};
            const float to[5] = {b.b0, b.b1, b.b2, b.a1, b.a2};
            for (int i = 0; i < 5; ++i) {
                const float slack = 1e-6f * std::fmax(1.f, std::fabs(from[i]));
                ASSERT_GE(got[i], std::fmin(from[i], to[i]) - slack) << "sample " << s << " coefficient " << i;
                ASSERT_LE(got[i], std::fmax(from[i], to[i]) + slack) << "sample " << s << " coefficient " << i;
            }
        }
    }
}

// A run long enough to cross the rebase gives the same coefficients as a copy
// of its state moved back by half the rebase span (a whole number of cycles),
// which stays clear of the rebase: the copy follows the unbounded position.
TEST(SweptBiQuadTable, RebaseIsInvisible)
{
    const unsigned seed = 77u;
    const double shift = CSweptBiQuadTable::kRebaseEntries / 2;
    for (const float lfo : {kSine, kRandom}) {
        CSweptBiQuadTable longRun;
        longRun.CalcLFO(lfo, 1.f);
        longRun.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, 1000.f);
        longRun.SetRate(1.f, 1000.f);  // 0.32 entries per sample, additions exact
        longRun.m_lPhaseSteps = 5;
        std::srand(seed);
        longRun.ResetSweep();
        const double kBefore = 1000;  // entries before the rebase where the comparison starts
        while (longRun.m_dPosition < CSweptBiQuadTable::kRebaseEntries - kBefore)
            longRun.Advance(2);

        CSweptBiQuadTable unbounded = longRun;
        unbounded.m_dPosition -= shift;
        unbounded.m_dAnchor -= shift;
        unbounded.m_lLastStep -= static_cast<int32_t>(shift);

        const int kSamples = 10000;  // crosses the rebase after about 3125 samples
        std::vector<_FilterTaps> expected;
        const unsigned windowSeed = seed + 1;
        std::srand(windowSeed);
        for (int s = 0; s < kSamples; ++s) {
            unbounded.Advance(2);
            for (int ch = 0; ch < 2; ++ch)
                expected.push_back(unbounded.TakeTaps(ch));
        }
        std::srand(windowSeed);
        for (int s = 0; s < kSamples; ++s) {
            longRun.Advance(2);
            for (int ch = 0; ch < 2; ++ch)
                ExpectSameCoefficients(longRun.TakeTaps(ch), expected[2 * s + ch],
                                       "lfo " + std::to_string(lfo) + " sample " + std::to_string(s));
        }
        EXPECT_LT(longRun.m_dPosition, kBefore + 0.32 * kSamples) << "lfo " << lfo;
        EXPECT_EQ(longRun.m_dPosition + shift, unbounded.m_dPosition) << "lfo " << lfo;
    }
}

// Host values that make the step infinite or NaN keep the position finite
// and every index in the table (the sanitizer build checks the conversions).
TEST(SweptBiQuadTable, ExtremeRatesKeepThePositionFinite)
{
    struct Case {
        float v, sr;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 48000},
        {100.f, 48000},
        {1.f, 0.f},
        {std::numeric_limits<float>::infinity(), 1.f},
    };
    for (const float lfo : {kSine, kRandom}) {
        for (const Case& c : cases) {
            CSweptBiQuadTable table;
            table.CalcLFO(lfo, 1.f);
            table.CalcFilter(0.f, 0.6f, 0.5f, 0.5f, 48000.f);
            table.SetRate(c.v, c.sr);
            table.ResetSweep();
            for (int s = 0; s < 1000; ++s) {
                table.Advance(2);
                table.TakeTaps(0);
                table.TakeTaps(1);
            }
            EXPECT_GE(table.m_dPosition, 0.0) << "v " << c.v << " sr " << c.sr;
            EXPECT_LT(table.m_dPosition, CSweptBiQuadTable::kRebaseEntries) << "v " << c.v << " sr " << c.sr;
        }
    }
}
