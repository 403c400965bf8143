/*
 * Implements the measuring helpers over float signals, adding up in double. The spectral helpers
 * share one path: magnitudeSpectrum windows the first fftSize samples, zero-padding a shorter
 * signal, then runs an in-place radix-2 FFT and scales the bins. peakFrequency and worstAliasDb
 * then search those bins. The level, crossing and single-frequency helpers work over every sample
 * in the time domain.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace measure
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// An iterative radix-2 transform: a bit-reversal reordering, then butterfly stages whose length
// doubles each time. n must be a power of two.
void fft(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    // j walks i's bit-reversed index; for n = 8, i = 1 gives j = 4 and i = 3 gives j = 6, and each
    // pair is swapped once because of the i < j test.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        // The negative angle makes this the forward transform; step is the twiddle factor for one
        // stage.
        const double angle = -2.0 * pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = data[i + k];
                const auto v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

double blackmanHarris(size_t i, size_t n)
{
    // Dividing by n rather than n - 1 makes the window periodic; its sum is about 0.35875 n.
    const double x = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
}
} // namespace

Signal render(size_t n, const std::function<float()>& nextSample)
{
    Signal out(n);
    for (auto& sample : out)
        sample = nextSample();
    return out;
}

Signal slice(const Signal& x, size_t start, size_t end)
{
    end = std::min(end, x.size());
    if (start >= end)
        return {};
    return Signal(x.begin() + static_cast<std::ptrdiff_t>(start), x.begin() + static_cast<std::ptrdiff_t>(end));
}

double rms(const Signal& x)
{
    if (x.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : x)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

double peak(const Signal& x)
{
    double result = 0.0;
    for (float s : x)
        result = std::max(result, std::fabs(static_cast<double>(s)));
    return result;
}

double dc(const Signal& x)
{
    if (x.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : x)
        sum += s;
    return sum / static_cast<double>(x.size());
}

bool allFinite(const Signal& x)
{
    return std::all_of(x.begin(), x.end(), [](float s) { return std::isfinite(s); });
}

double toDb(double gain)
{
    // The floor keeps the logarithm finite: a gain of 0 gives -600 dB.
    return 20.0 * std::log10(std::max(gain, 1e-30));
}

std::vector<double> magnitudeSpectrum(const Signal& x, size_t fftSize)
{
    std::vector<std::complex<double>> data(fftSize);
    double windowSum = 0.0;
    for (size_t i = 0; i < fftSize; ++i)
    {
        const double w = blackmanHarris(i, fftSize);
        windowSum += w;
        data[i] = i < x.size() ? static_cast<double>(x[i]) * w : 0.0;
    }
    fft(data);
    std::vector<double> magnitudes(fftSize / 2 + 1);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = 2.0 * std::abs(data[k]) / windowSum;
    return magnitudes;
}

double peakFrequency(const Signal& x, double sampleRate, size_t fftSize, double minHz)
{
    const auto magnitudes = magnitudeSpectrum(x, fftSize);
    const double binHz = sampleRate / static_cast<double>(fftSize);
    // At 48 kHz and 4096 points a bin is about 11.7 Hz, so minHz 10 gives bin 0, which is raised
    // to 1 to skip DC.
    size_t best = std::max<size_t>(1, static_cast<size_t>(minHz / binHz));
    for (size_t k = best; k + 1 < magnitudes.size(); ++k)
        if (magnitudes[k] > magnitudes[best])
            best = k;
    if (best == 0 || best + 1 >= magnitudes.size())
        return static_cast<double>(best) * binHz;
    const double a = std::log(magnitudes[best - 1] + 1e-30);
    const double b = std::log(magnitudes[best] + 1e-30);
    const double c = std::log(magnitudes[best + 1] + 1e-30);
    // The vertex of a parabola through the three log magnitudes; when the neighbours are equal the
    // offset is 0.
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (static_cast<double>(best) + offset) * binHz;
}

double zeroCrossingFrequency(const Signal& x, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // The fraction of a sample past i - 1 where the line crosses zero: -0.2 then 0.6 gives
            // 0.25.
            const double t = static_cast<double>(i - 1) + x[i - 1] / (static_cast<double>(x[i - 1]) - x[i]);
            if (crossings == 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // n crossings span n - 1 periods; 11 crossings 1000 samples apart at 48 kHz give 480 Hz.
    return static_cast<double>(crossings - 1) * sampleRate / (last - first);
}

double amplitudeAt(const Signal& x, double freq, double sampleRate)
{
    double re = 0.0, im = 0.0;
    const double w = 2.0 * pi * freq / sampleRate;
    for (size_t i = 0; i < x.size(); ++i)
    {
        re += x[i] * std::cos(w * static_cast<double>(i));
        im -= x[i] * std::sin(w * static_cast<double>(i));
    }
    // The factor 2/N turns the correlation into an amplitude; a sine of amplitude 0.5 over whole
    // periods reads 0.5.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

double worstAliasDb(const Signal& x, double fundamental, double sampleRate, double maxHz, size_t fftSize)
{
    const auto magnitudes = magnitudeSpectrum(x, fftSize);
    const double binHz = sampleRate / static_cast<double>(fftSize);
    constexpr double guardBins = 6.0; // the window's main lobe is 4 bins wide on each side

    const auto fundamentalBin = static_cast<size_t>(std::lround(fundamental / binHz));
    double fundamentalLevel = 0.0;
    // The fundamental's level is the largest bin within 3 bins of where it should fall, since the
    // window spreads it.
    for (size_t k = fundamentalBin > 3 ? fundamentalBin - 3 : 0; k <= fundamentalBin + 3 && k < magnitudes.size(); ++k)
        fundamentalLevel = std::max(fundamentalLevel, magnitudes[k]);

    double worst = 0.0;
    const auto lastBin = std::min(magnitudes.size() - 1, static_cast<size_t>(maxHz / binHz));
    // Starting at bin 6 keeps DC and its window lobe out of the search.
    for (size_t k = static_cast<size_t>(guardBins); k <= lastBin; ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        const double harmonic = std::round(f / fundamental);
        // With a 1000 Hz fundamental and 10 Hz bins, 2050 Hz lies within 60 Hz of the second
        // harmonic and is skipped, while 2500 Hz is 500 Hz from the third and counts.
        if (harmonic >= 1.0 && std::fabs(f - harmonic * fundamental) <= guardBins * binHz)
            continue;
        worst = std::max(worst, magnitudes[k]);
    }
    // Negative when the worst component lies below the fundamental; with none found, the floor in
    // toDb makes this very low.
    return toDb(worst) - toDb(fundamentalLevel);
}

size_t onsetIndex(const Signal& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return i;
    return x.size();
}

double cents(double frequency, double reference)
{
    // An octave gives 1200; 442 Hz against 440 Hz gives about 7.85.
    return 1200.0 * std::log2(frequency / reference);
}

size_t firstDifference(const Signal& a, const Signal& b)
{
    const size_t n = std::min(a.size(), b.size());
    // Exact comparison, so a NaN sample differs even from itself.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return n;
}

} // namespace measure
