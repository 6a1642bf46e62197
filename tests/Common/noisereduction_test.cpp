#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "allocationcounter.h"
#include "fourcc.h"
#include "noisereduction.h"
#include "plainrealfft.h"
#include "realfft.h"
#include "magnitudelaw.h"
#include "testsignals.h"
#include "vectorpath.h"

namespace {

constexpr int32_t kN = 512;         // transform size
constexpr int32_t kDelay = 1024;    // samples from input to output
constexpr double kPi = 3.14159265358979323846;

// Packed spectrum of x by the plain double-precision definition:
// X[k] = (1/N)·Σ x[n]·e^(+2πi·k·n/N); [0] DC, [1] Nyquist, then re, im of k.
std::vector<double> ReferenceForward(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<double> packed(n);
    for (size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (size_t t = 0; t < n; ++t) {
            const double angle = 2.0 * kPi * static_cast<double>((k * t) % n) / static_cast<double>(n);
            re += x[t] * std::cos(angle);
            im += x[t] * std::sin(angle);
        }
        re /= static_cast<double>(n);
        im /= static_cast<double>(n);
        if (k == 0) {
            packed[0] = re;
        } else if (k == n / 2) {
            packed[1] = re;
        } else {
            packed[2 * k] = re;
            packed[2 * k + 1] = im;
        }
    }
    return packed;
}

// x[t] = Σ over all N bins of X[k]·e^(−2πi·k·t/N), the spectrum Hermitian.
std::vector<double> ReferenceInverse(const std::vector<float>& packed)
{
    const size_t n = packed.size();
    std::vector<double> x(n);
    for (size_t t = 0; t < n; ++t) {
        double sum = packed[0] + packed[1] * ((t % 2) ? -1.0 : 1.0);
        for (size_t k = 1; k < n / 2; ++k) {
            const double angle = 2.0 * kPi * static_cast<double>((k * t) % n) / static_cast<double>(n);
            sum += 2.0 * (packed[2 * k] * std::cos(angle) + packed[2 * k + 1] * std::sin(angle));
        }
        x[t] = sum;
    }
    return x;
}

double Rms(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// Runs a filter over the whole signal in blocks whose lengths cycle through
// the given list. Channel 1 gets rightIn (when given, else silence) and its
// output goes to rightOut.
std::vector<float> Process(CNoiseReduction& filter, const std::vector<float>& signal,
                           const std::vector<uint32_t>& blocks, const std::vector<float>* rightIn = nullptr,
                           std::vector<float>* rightOut = nullptr)
{
    std::vector<float> left(signal.size()), outRight(signal.size());
    std::vector<float> in0(signal), in1(rightIn != nullptr ? *rightIn : std::vector<float>(signal.size()));
    size_t pos = 0;
    for (size_t b = 0; pos < signal.size(); ++b) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(blocks[b % blocks.size()], signal.size() - pos));
        float* in[2] = {in0.data() + pos, in1.data() + pos};
        float* out[2] = {left.data() + pos, outRight.data() + pos};
        EXPECT_TRUE(filter.ProcessBlock(in, out, n, false));
        pos += n;
    }
    if (rightOut != nullptr)
        *rightOut = outRight;
    return left;
}

struct FilterDelete {
    void operator()(CFilter* filter) const { filter->Delete(); }
};
template <typename T>
using Owned = std::unique_ptr<T, FilterDelete>;

Owned<CNoiseReduction> MakeFilter(float strength, uint32_t blockSize)
{
    Owned<CNoiseReduction> filter(new CNoiseReduction);
    filter->SetBlockSize(blockSize);
    filter->SetParameter(CNoiseReduction::kParamStrength, strength);
    return filter;
}

}  // namespace

TEST(RealFFT, MatchesPlainDftForwardAndInverse)
{
    SeededRandom random;
    // Error relative to the RMS of the exact result; float rounding over up
    // to ten passes stays far below this.
    constexpr double kTolRelative = 2e-6;

    // 512 is the filter's size; the others take the short and odd paths.
    for (int32_t log2Size : {9, 3, 4, 5, 10}) {
        CRealFFT fft;
        fft.Init(log2Size);
        const int32_t size = int32_t{1} << log2Size;
        ASSERT_EQ(fft.GetSize(), size);
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE(testing::Message() << "size " << size << " trial " << trial);
            const std::vector<float> x = Noise(random, size, 1.f);
            const std::vector<double> expected = ReferenceForward(x);
            std::vector<float> data(x);
            fft.Forward(data.data());
            const double scale = Rms(expected);
            for (int32_t i = 0; i < size; ++i)
                ASSERT_NEAR(data[i], expected[i], kTolRelative * scale) << "element " << i;

            // Inverse of an arbitrary packed spectrum.
            const std::vector<float> spectrum = Noise(random, size, 0.01f);
            const std::vector<double> signal = ReferenceInverse(spectrum);
            std::vector<float> back(spectrum);
            fft.Inverse(back.data());
            const double signalScale = Rms(signal);
            for (int32_t i = 0; i < size; ++i)
                ASSERT_NEAR(back[i], signal[i], kTolRelative * signalScale) << "sample " << i;

            // Forward then inverse returns the frame.
            fft.Inverse(data.data());
            for (int32_t i = 0; i < size; ++i)
                ASSERT_NEAR(data[i], x[i], kTolRelative) << "sample " << i;
        }
    }
}

// The fast transform equals its plain form, float for float, forward and
// back, at the filter's size and at sizes that take the short paths.
TEST(RealFFT, SameFloatsAsThePlainForm)
{
    SeededRandom random;
    for (int32_t bits : {9, 3, 4, 5, 6, 7, 8, 10}) {
        CRealFFT fft;
        fft.Init(bits);
        CPlainRealFFT plain(bits);
        const int32_t size = int32_t{1} << bits;
        for (float amplitude : {1.f, 1e-30f, 3e4f}) {
            const std::vector<float> x = Noise(random, size, amplitude);
            std::vector<float> vector = x, expected = x;
            fft.Forward(vector.data());
            plain.Forward(expected.data());
            for (int32_t i = 0; i < size; ++i)
                ASSERT_EQ(vector[i], expected[i]) << "forward, size " << size << ", element " << i;
            fft.Inverse(vector.data());
            plain.Inverse(expected.data());
            for (int32_t i = 0; i < size; ++i)
                ASSERT_EQ(vector[i], expected[i]) << "inverse, size " << size << ", sample " << i;
        }
    }
}

TEST(RealFFT, CosineAtOneBinLandsInThatBin)
{
    CRealFFT fft;
    fft.Init(9);
    std::vector<float> x(kN);
    for (int32_t t = 0; t < kN; ++t)
        x[t] = static_cast<float>(std::sin(2.0 * kPi * 5.0 * t / kN));
    fft.Forward(x.data());
    // X[5] = (1/N)·Σ sin(θt)·e^(+iθt) = i/2: the sign of the exponent shows.
    EXPECT_NEAR(x[10], 0.0, 1e-6);
    EXPECT_NEAR(x[11], 0.5, 1e-6);
    for (int32_t i = 0; i < kN; ++i) {
        if (i != 11) {
            EXPECT_NEAR(x[i], 0.0, 1e-6) << "element " << i;
        }
    }
}

TEST(SpectralGain, HandBuiltSpectrumFollowsTheMagnitudeLaw)
{
    constexpr double kTolRelative = 1e-6;
    // Pairs as (re, im) in the unit of the packed spectrum, magnitude·512
    // gives m. Pair 0 is DC 3/512 with Nyquist 4/512: joint magnitude 5/512,
    // so m = 5 and both share one gain.
    const float pairs[][2] = {
        {3.f / 512.f, 4.f / 512.f},  // m = 5
        {0.f, 0.f},                  // silent bin stays 0
        {1.f / 512.f, 0.f},          // m = 1: gain p
        {0.f, -0.1f / 512.f},        // m = 0.1
        {-6e-4f, 8e-4f},             // m = 0.512
    };
    const int32_t count = sizeof(pairs) / sizeof(pairs[0]);
    for (float strength : {0.f, 0.3f, 1.f}) {
        const float p = (strength + strength) * 0.4f + 1.f;
        std::vector<float> spectrum(2 * count);
        for (int32_t k = 0; k < count; ++k) {
            spectrum[2 * k] = pairs[k][0];
            spectrum[2 * k + 1] = pairs[k][1];
        }
        ApplySpectralGain(spectrum.data(), count, 512.f, p);
        for (int32_t k = 0; k < count; ++k) {
            const double re = pairs[k][0], im = pairs[k][1];
            const double m = std::sqrt(re * re + im * im) * 512.0;
            const double gain = m == 0.0 ? 0.0 : p * std::pow(m, p - 1.0);
            EXPECT_NEAR(spectrum[2 * k], re * gain, kTolRelative * std::fabs(re * gain))
                << "strength " << strength << " pair " << k;
            EXPECT_NEAR(spectrum[2 * k + 1], im * gain, kTolRelative * std::fabs(im * gain))
                << "strength " << strength << " pair " << k;
        }
        if (strength == 0.f) {
            for (int32_t k = 0; k < count; ++k)
                EXPECT_EQ(spectrum[2 * k], pairs[k][0]) << "strength 0 keeps pair " << k;
        }
    }
}

namespace {

// Distance in float steps between two finite floats of the same sign.
int64_t UlpDistance(float a, float b)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib));
}

}  // namespace

// The fast gains against the plain double formula over the float range of
// magnitudes and the strengths 0 to 1, and on to 1.25 where the fast form
// ends (and a little beyond, where the plain formula takes over): at most
// one ulp apart.
TEST(SpectralGain, FastGainsWithinOneUlpOfThePlainFormula)
{
    SeededRandom random;
    constexpr int64_t kMaxUlps = 1;

    std::vector<float> magnitudes = {1.f, 0.1f, 0.5f, 2.f, 512.f, 1.4142135f, 1.4142137f, 0.70710677f,
                                     FLT_MIN, FLT_MAX, 1e-30f, 1e30f, 3.f};
    // Log-uniform over the normal floats.
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 4000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    std::vector<float> gains(magnitudes.size());

    int64_t exact = 0, total = 0;
    for (int step = 0; step <= 130; ++step) {
        const float strength = static_cast<float>(step) / 100.f;
        const float p = (strength + strength) * 0.4f + 1.f;
        SpectralGains(magnitudes.data(), gains.data(), static_cast<int32_t>(magnitudes.size()), p);
        for (size_t i = 0; i < magnitudes.size(); ++i) {
            const float expected = SpectralGainReference(magnitudes[i], p);
            ASSERT_LE(UlpDistance(gains[i], expected), kMaxUlps)
                << "m " << magnitudes[i] << " strength " << strength << ": " << gains[i] << " vs " << expected;
            exact += gains[i] == expected;
            ++total;
        }
    }
    // Almost all agree exactly; one ulp only next to a rounding boundary.
    EXPECT_GT(static_cast<double>(exact) / static_cast<double>(total), 0.999) << exact << " of " << total << " exact";
}

// One law kept through a run of strengths, as under automation: the same
// one twice, back to an earlier one, and through exponents outside the fast
// form. Every call gives the gains of a law built for its exponent alone.
TEST(SpectralGain, ALawKeptAcrossStrengthsGivesTheGainsOfAFreshOne)
{
    SeededRandom random;
    std::vector<float> magnitudes = {0.f, 1e-40f, FLT_MIN, 1.f, 512.f, FLT_MAX, INFINITY, NAN};
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 1000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    const int32_t count = static_cast<int32_t>(magnitudes.size());

    CMagnitudeLaw kept;
    for (float p : {1.4f, 1.8f, 1.8f, 1.f, 2.5f, 1.f, 1.4f, NAN, 2.f}) {
        std::vector<float> gains(magnitudes.size()), fresh(magnitudes.size());
        kept.Gains(magnitudes.data(), gains.data(), count, p);
        SpectralGains(magnitudes.data(), fresh.data(), count, p);
        for (size_t i = 0; i < magnitudes.size(); ++i) {
            if (std::isnan(fresh[i]))
                EXPECT_TRUE(std::isnan(gains[i])) << "p " << p << ", m " << magnitudes[i];
            else
                ASSERT_EQ(gains[i], fresh[i]) << "p " << p << ", m " << magnitudes[i];
        }
    }
}

// Zero, subnormal, infinite and NaN magnitudes. With p = 1.5 the gain is
// 1.5·√m, exact for the subnormal powers of two 2^-140 and 2^-128.
TEST(SpectralGain, SpecialMagnitudes)
{
    const float p = 1.5f;
    const float magnitudes[] = {0.f, 0x1p-140f, 0x1p-128f, INFINITY, NAN};
    float gains[5];
    SpectralGains(magnitudes, gains, 5, p);
    EXPECT_EQ(gains[0], 0.f);
    EXPECT_EQ(gains[1], 1.5f * 0x1p-70f);
    EXPECT_EQ(gains[2], 1.5f * 0x1p-64f);
    EXPECT_TRUE(std::isnan(gains[3]));
    EXPECT_TRUE(std::isnan(gains[4]));
    // Strength 0 passes every bin unchanged.
    const float ones[] = {1e-20f, 0.3f, 7.f};
    SpectralGains(ones, gains, 3, 1.f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gains[i], 1.f) << "m " << ones[i];
}

TEST(SpectralGain, DecibelFiguresAtFullStrength)
{
    // p = 1.8, gain p·m^0.8: m = 0.1 drops by 20·(log10 1.8 − 0.8) = −10.89455
    // dB, m = 1 rises by 20·log10 1.8 = 5.10545 dB, both in the plain formula
    // and in the fast one.
    constexpr double kTolDb = 0.0001;
    const float p = 1.8f;
    const float magnitudes[] = {0.1f, 1.f, 0.1f, 1.f};  // four lanes: the fast form
    float gains[4];
    SpectralGains(magnitudes, gains, 4, p);
    const double expectedDb[] = {-10.89455, 5.10545};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(20.0 * std::log10(gains[i]), expectedDb[i % 2], kTolDb) << "m " << magnitudes[i];
        EXPECT_NEAR(20.0 * std::log10(SpectralGainReference(magnitudes[i], p)), expectedDb[i % 2], kTolDb)
            << "m " << magnitudes[i];
    }
}

TEST(NoiseReduction, Identity)
{
    CNoiseReduction filter;
    char text[32] = "untouched";
    filter.GetEffectName(text);
    EXPECT_STREQ(text, "NoiseReduction");
    EXPECT_EQ(filter.GetUniqueID(), FourCharCode("TWnr"));
    EXPECT_EQ(filter.GetParameterCount(), 1);
    EXPECT_EQ(filter.GetParameter(CNoiseReduction::kParamStrength), 0.5f);
    filter.GetParameterName(0, text);
    EXPECT_STREQ(text, "Noise Reduction");
    filter.GetParameterDisplay(CNoiseReduction::kParamStrength, text);
    EXPECT_STREQ(text, "0.50");
    std::strcpy(text, "untouched");
    filter.GetParameterName(1, text);
    filter.GetParameterDisplay(1, text);
    EXPECT_STREQ(text, "untouched");
    filter.GetParameterLabel(3, text);
    EXPECT_STREQ(text, "");
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.418f);
    filter.GetParameterDisplay(CNoiseReduction::kParamStrength, text);
    EXPECT_STREQ(text, "0.42");
}

// The windows against their formulas in double: Hamming times the sinc with
// zeros every 512 (analysis) or 256 (synthesis) samples, the analysis window
// scaled to sum to 2 and the synthesis window by the inverse factor.
TEST(NoiseReduction, WindowsFollowTheirFormulas)
{
    constexpr double kTolRelative = 1e-5;  // of the peak: float steps of the formulas
    CNoiseReduction filter;
    ASSERT_EQ(filter.m_lWindowSize, 1024);
    std::vector<double> a(1024), s(1024);
    double sum = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        const double hamming = 0.54 - 0.46 * std::cos(2.0 * kPi * i / 1023.0);
        const double x = i - 511.5;
        a[i] = hamming * 512.0 * std::sin(kPi * x / 512.0) / (kPi * x);
        s[i] = hamming * 256.0 * std::sin(kPi * x / 256.0) / (kPi * x);
        sum += a[i];
    }
    double peakA = 0.0, peakS = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        a[i] *= 2.0 / sum;
        s[i] *= sum / 2.0;
        peakA = std::max(peakA, std::fabs(a[i]));
        peakS = std::max(peakS, std::fabs(s[i]));
    }
    double windowSum = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        EXPECT_NEAR(filter.m_pAnalysisWindow[i], a[i], kTolRelative * peakA) << "analysis " << i;
        EXPECT_NEAR(filter.m_pSynthesisWindow[i], s[i], kTolRelative * peakS) << "synthesis " << i;
        windowSum += filter.m_pAnalysisWindow[i];
    }
    EXPECT_NEAR(windowSum, 2.0, 1e-5);
}

// Any partition into blocks gives the same samples.
TEST(NoiseReduction, PartitionInvariance)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 48000, 0.3f);
    const std::vector<float> other = Noise(random, 48000, 0.1f);

    struct Case {
        const char* name;
        uint32_t blockSize;
        std::vector<uint32_t> blocks;
    };
    const Case cases[] = {
        {"512", 512, {512}},
        {"mixed 1, 37, 300, 512", 512, {1, 37, 300, 512}},
        {"4096", 4096, {4096}},
        {"64", 64, {64}},
    };
    std::vector<float> reference, referenceRight;
    for (const Case& c : cases) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.7f, c.blockSize);
        std::vector<float> right;
        const std::vector<float> left = Process(*filter, signal, c.blocks, &other, &right);
        if (reference.empty()) {
            reference = left;
            referenceRight = right;
            continue;
        }
        for (size_t i = 0; i < signal.size(); ++i) {
            ASSERT_EQ(left[i], reference[i]) << c.name << " sample " << i;
            ASSERT_EQ(right[i], referenceRight[i]) << c.name << " right sample " << i;
        }
    }
}

// With strength 0 every gain is 1: an impulse comes out 1024 samples later,
// the delay the filter reports, with the echoes at ±512 that the fold makes,
// and nothing anywhere else.
TEST(NoiseReduction, StrengthZeroDelaysAnImpulseBy1024)
{
    constexpr double kTolSilent = 1e-6;  // FFT rounding, in full scale
    for (int32_t at : {0, 100, 1000, 1234, 3000}) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.f, 512);
        EXPECT_EQ(filter->GetLatency(), static_cast<uint32_t>(kDelay));
        std::vector<float> signal(8192, 0.f);
        signal[at] = 1.f;
        const std::vector<float> out = Process(*filter, signal, {512});
        const int32_t main = at + kDelay;
        EXPECT_GT(out[main], 0.8f) << "impulse at " << at;
        EXPECT_LT(out[main], 1.05f) << "impulse at " << at;
        for (int32_t t = 0; t < static_cast<int32_t>(out.size()); ++t) {
            if (t == main)
                continue;
            if (t == main - 512 || t == main + 512) {
                EXPECT_LT(std::fabs(out[t]), 0.03f) << "echo at " << t - main << ", impulse at " << at;
                continue;
            }
            ASSERT_NEAR(out[t], 0.0, kTolSilent) << "sample " << t << ", impulse at " << at;
        }
    }
}

TEST(NoiseReduction, StrengthZeroTurnsAConstantIntoTheWindowRipple)
{
    const Owned<CNoiseReduction> filter = MakeFilter(0.f, 512);
    const std::vector<float> out = Process(*filter, std::vector<float>(8192, 1.f), {512});
    // The first 1024 samples come from the leading zeros, but for transform
    // rounding and, from 512 on, the fold's small pre-echo.
    for (int32_t t = 0; t < kDelay; ++t)
        ASSERT_NEAR(out[t], 0.f, t < 512 ? 1e-6 : 0.03) << "sample " << t;
    // Settled once a full window of ones has passed.
    float low = 2.f, high = -2.f;
    for (int32_t t = 2 * kDelay; t < 8192 - 256; ++t) {
        low = std::min(low, out[t]);
        high = std::max(high, out[t]);
        ASSERT_NEAR(out[t], out[t + 256], 1e-5) << "period 256 at sample " << t;
    }
    EXPECT_NEAR(low, 0.85, 0.02);
    EXPECT_NEAR(high, 1.0, 0.02);
}

// A sine at a bin centre: loud passes louder, quiet is pushed down.
TEST(NoiseReduction, StrengthRaisesLoudAndLowersQuietTones)
{
    struct Case {
        float amplitude;
        double minDb, maxDb;  // level change against strength 0
    };
    const Case cases[] = {{1.f, 3.0, 6.0}, {0.1f, -14.0, -8.0}};
    auto level = [](float strength, float amplitude) {
        const Owned<CNoiseReduction> filter = MakeFilter(strength, 512);
        std::vector<float> signal(16384);
        for (size_t t = 0; t < signal.size(); ++t)
            signal[t] = amplitude * static_cast<float>(std::sin(2.0 * kPi * 40.0 * t / kN));
        const std::vector<float> out = Process(*filter, signal, {512});
        double sum = 0.0;
        for (size_t t = 4096; t < out.size(); ++t)
            sum += static_cast<double>(out[t]) * out[t];
        return 10.0 * std::log10(sum);
    };
    for (const Case& c : cases) {
        const double change = level(1.f, c.amplitude) - level(0.f, c.amplitude);
        EXPECT_GT(change, c.minDb) << "amplitude " << c.amplitude;
        EXPECT_LT(change, c.maxDb) << "amplitude " << c.amplitude;
    }
}

TEST(NoiseReduction, SilenceInSilenceOut)
{
    const Owned<CNoiseReduction> filter = MakeFilter(0.5f, 512);
    std::vector<float> right;
    const std::vector<float> silence(4096, 0.f);
    const std::vector<float> out = Process(*filter, silence, {512}, &silence, &right);
    for (size_t t = 0; t < out.size(); ++t) {
        ASSERT_EQ(out[t], 0.f) << "sample " << t;
        ASSERT_EQ(right[t], 0.f) << "right sample " << t;
    }
}

TEST(NoiseReduction, OverlongBlockIsRefusedAndLeavesOutputs)
{
    CNoiseReduction filter;
    filter.SetBlockSize(256);
    std::vector<float> x(257, 0.5f), left(257, 7.f), right(257, 7.f);
    float* in[2] = {x.data(), x.data()};
    float* out[2] = {left.data(), right.data()};
    EXPECT_FALSE(filter.ProcessBlock(in, out, 257, false));
    EXPECT_EQ(left, std::vector<float>(257, 7.f));
    EXPECT_EQ(right, std::vector<float>(257, 7.f));
    EXPECT_EQ(filter.m_InFifo[0].m_lWritePos, 1024);
}

// A null channel is skipped and its FIFOs do not move: channel 1 started
// later gives what a fresh filter gives.
TEST(NoiseReduction, NullChannelIsSkipped)
{
    SeededRandom random;
    const std::vector<float> a = Noise(random, 2048, 0.5f);
    const std::vector<float> b = Noise(random, 2048, 0.5f);

    CNoiseReduction filter;
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.6f);
    std::vector<float> left(512), right(512, 9.f);
    for (int32_t block = 0; block < 4; ++block) {
        float* in[2] = {const_cast<float*>(a.data()) + 512 * block, nullptr};
        float* out[2] = {left.data(), right.data()};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
    }
    EXPECT_EQ(right, std::vector<float>(512, 9.f));
    // Input present but output null: skipped as well.
    {
        float* in[2] = {nullptr, const_cast<float*>(b.data())};
        float* out[2] = {nullptr, nullptr};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
    }
    EXPECT_EQ(filter.m_InFifo[1].m_lWritePos, 1024);
    EXPECT_EQ(filter.m_OutFifo[1].m_lWritePos, 0);

    const Owned<CNoiseReduction> fresh = MakeFilter(0.6f, 512);
    const std::vector<float> expected = Process(*fresh, b, {512});
    for (int32_t block = 0; block < 4; ++block) {
        float* in[2] = {nullptr, const_cast<float*>(b.data()) + 512 * block};
        float* out[2] = {nullptr, right.data()};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
        for (int32_t i = 0; i < 512; ++i)
            ASSERT_EQ(right[i], expected[512 * block + i]) << "sample " << 512 * block + i;
    }
}

TEST(NoiseReduction, AddModeAddsAndReplaceModeOverwrites)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> replace = MakeFilter(0.5f, 512);
    const Owned<CNoiseReduction> add = MakeFilter(0.5f, 512);
    for (int32_t block = 0; block < 8; ++block) {
        std::vector<float> x(signal.begin() + 512 * block, signal.begin() + 512 * (block + 1));
        std::vector<float> replaced(512, 0.25f), added(512, 0.25f);
        float* in[2] = {x.data(), nullptr};
        float* outReplace[2] = {replaced.data(), nullptr};
        float* outAdd[2] = {added.data(), nullptr};
        replace->ProcessBlock(in, outReplace, 512, false);
        add->ProcessBlock(in, outAdd, 512, true);
        for (int32_t i = 0; i < 512; ++i)
            ASSERT_EQ(added[i], 0.25f + replaced[i]) << "block " << block << " sample " << i;
    }
}

TEST(NoiseReduction, InPlaceEqualsOutOfPlace)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> apart = MakeFilter(0.8f, 512);
    const Owned<CNoiseReduction> inPlace = MakeFilter(0.8f, 512);
    const std::vector<float> expected = Process(*apart, signal, {512});
    std::vector<float> data(signal), data2(signal);
    for (size_t pos = 0; pos < data.size(); pos += 512) {
        float* io[2] = {data.data() + pos, data2.data() + pos};
        inPlace->ProcessBlock(io, io, 512, false);
    }
    EXPECT_EQ(data, expected);
}

// A block-size change, also at reset time, restarts the delay from silence.
TEST(NoiseReduction, BlockSizeChangeAndResetRestartTheDelay)
{
    SeededRandom random;
    const std::vector<float> first = Noise(random, 3000, 0.5f);
    const std::vector<float> second = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> fresh = MakeFilter(0.5f, 256);
    const std::vector<float> expected = Process(*fresh, second, {256});

    for (bool viaReset : {false, true}) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.5f, 512);
        Process(*filter, first, {512});
        if (viaReset) {
            filter->SetBlockSize(256);
            Process(*filter, first, {100});
            filter->Reset();
        } else {
            filter->SetBlockSize(256);
        }
        const std::vector<float> out = Process(*filter, second, {256});
        // The first frame after the restart holds only the leading zeros.
        for (int32_t t = 0; t < 256; ++t)
            ASSERT_EQ(out[t], 0.f) << (viaReset ? "reset" : "block size") << " sample " << t;
        EXPECT_EQ(out, expected) << (viaReset ? "reset" : "block size");
    }
}

// Set to one channel and then to a large block, the filter still sizes the
// FIFOs of both channels: a second channel fed to it (as a stereo-only
// effect does with a mono stream) is processed like the first instead of
// running past FIFOs sized for the construction's block of 512.
TEST(NoiseReduction, MonoConfiguredFilterHandlesASecondChannel)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 16384, 0.5f);
    CNoiseReduction filter;
    filter.SetChannels(1);
    filter.SetBlockSize(4096);
    EXPECT_EQ(filter.m_InFifo[1].m_lBufferSize, filter.m_lFifoSize);
    EXPECT_EQ(filter.m_OutFifo[1].m_lBufferSize, filter.m_lFifoSize);
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.5f);
    std::vector<float> right;
    const std::vector<float> left = Process(filter, signal, {4096}, &signal, &right);
    EXPECT_EQ(right, left);
}

TEST(NoiseReduction, CloneTakesBlockSizeAndStrength)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> original = MakeFilter(0.9f, 1024);
    const Owned<CFilter> clone(original->Clone());
    EXPECT_EQ(clone->m_dwBlockSize, 1024u);
    EXPECT_EQ(clone->GetParameter(CNoiseReduction::kParamStrength), 0.9f);
    const std::vector<float> expected = Process(*original, signal, {1024});
    const std::vector<float> out = Process(*static_cast<CNoiseReduction*>(clone.get()), signal, {1024});
    EXPECT_EQ(out, expected);
}

TEST(NoiseReduction, SteadyBlocksAndResetDoNotAllocate)
{
    SeededRandom random;
    for (uint32_t block : {64u, 512u, 4096u}) {
        std::vector<float> left = Noise(random, block, 0.5f), right = Noise(random, block, 0.5f);
        const Owned<CNoiseReduction> filter = MakeFilter(0.5f, block);
        float* io[2] = {left.data(), right.data()};
        AllocationCounter counter;
        for (int i = 0; i < 40; ++i)
            filter->ProcessBlock(io, io, block, i % 2 == 0);
        filter->Reset();
        filter->ActivatePreset();
        filter->ProcessBlock(io, io, block, false);
        EXPECT_EQ(counter.Count(), 0) << "block size " << block;
    }
}

namespace {

// Selects a build for the test's duration, then puts back the one in force.
class VectorBuild {
public:
    explicit VectorBuild(bool avx2) : m_bBefore(TWUseAvx2()), m_bActive(TWSetUseAvx2(avx2)) {}
    ~VectorBuild() { TWSetUseAvx2(m_bBefore); }
    bool Active() const { return m_bActive; }

private:
    bool m_bBefore;
    bool m_bActive;
};

}  // namespace

// The AVX2 and baseline builds of the spectral code give the same floats: the
// gains over the float range at every strength, and the filter's output.
TEST(VectorPath, BothBuildsGiveTheSameFloats)
{
    SeededRandom random;
    std::vector<float> magnitudes = {0.f, 1e-40f, FLT_MIN, 1.f, 512.f, FLT_MAX, INFINITY};
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 2000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    const std::vector<float> signal = Noise(random, 16384, 0.5f);

    std::vector<float> gains[2], outputs[2];
    for (int build = 0; build < 2; ++build) {
        const VectorBuild selected(build == 0);
        if (build == 0 && !selected.Active())
            GTEST_SKIP() << "this processor runs only the baseline build";
        for (float strength : {0.f, 0.35f, 1.f, 1.25f}) {
            const float p = (strength + strength) * 0.4f + 1.f;
            std::vector<float> g(magnitudes.size());
            SpectralGains(magnitudes.data(), g.data(), static_cast<int32_t>(g.size()), p);
            gains[build].insert(gains[build].end(), g.begin(), g.end());
        }
        const Owned<CNoiseReduction> filter = MakeFilter(0.7f, 512);
        outputs[build] = Process(*filter, signal, {512});
    }
    ASSERT_EQ(gains[0].size(), gains[1].size());
    for (size_t i = 0; i < gains[0].size(); ++i) {
        if (std::isnan(gains[0][i])) {
            EXPECT_TRUE(std::isnan(gains[1][i])) << "gain " << i;
            continue;
        }
        ASSERT_EQ(gains[0][i], gains[1][i]) << "gain " << i << " of m " << magnitudes[i % magnitudes.size()];
    }
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(outputs[0][i], outputs[1][i]) << "sample " << i;
}
