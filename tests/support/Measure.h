// Measuring helpers for rendered audio: level, DC, spectrum, pitch, onsets.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace measure
{

using Signal = std::vector<float>;

// Renders n samples from a per-sample generator.
Signal render(size_t n, const std::function<float()>& nextSample);

// A view [start, end) of a signal; end past the signal's size is clipped.
Signal slice(const Signal& x, size_t start, size_t end = std::numeric_limits<size_t>::max());

double rms(const Signal& x);
double peak(const Signal& x);
double dc(const Signal& x);
bool allFinite(const Signal& x);

double toDb(double gain);

// Magnitude spectrum of the first fftSize samples (fftSize a power of two), Blackman-Harris
// windowed and normalised so that a full-scale sine of amplitude A shows about A at its bin.
std::vector<double> magnitudeSpectrum(const Signal& x, size_t fftSize);

// Frequency of the strongest spectral peak above minHz, refined by parabolic interpolation
// of the log magnitudes around it.
double peakFrequency(const Signal& x, double sampleRate, size_t fftSize, double minHz = 10.0);

// Average frequency from rising zero crossings (with linear interpolation of each crossing);
// accurate for clean periodic signals over many cycles.
double zeroCrossingFrequency(const Signal& x, double sampleRate);

// Amplitude of the component at freq, by correlating with a sine and a cosine over the
// whole signal (a single-bin DFT); pick lengths that hold whole periods.
double amplitudeAt(const Signal& x, double freq, double sampleRate);

// Largest spectral component below maxHz that is not a harmonic of the fundamental, in dB
// relative to the fundamental's peak. Harmonics and their window skirts are excluded.
double worstAliasDb(const Signal& x, double fundamental, double sampleRate, double maxHz, size_t fftSize);

// First index where |x| exceeds threshold, or x.size() when none does.
size_t onsetIndex(const Signal& x, float threshold);

// First index where two signals differ, or the shorter one's length when they agree.
size_t firstDifference(const Signal& a, const Signal& b);

// Cents between two frequencies.
double cents(double frequency, double reference);

} // namespace measure
