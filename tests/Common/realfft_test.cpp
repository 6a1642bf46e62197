// The real FFT: against a plain double-precision DFT, against its plain form
// float for float, and one bin's place and sign.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plainrealfft.h"
#include "realfft.h"
#include "testsignals.h"

namespace {

constexpr int32_t kN = 512;  // the spectral noise reduction's transform size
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
