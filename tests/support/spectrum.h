// What a sound holds, for the speaker's tests: the frequency of its strongest tone by FFT, and
// the amplitude of one frequency over a stretch (Goertzel), of 16-bit samples.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mxtest {

// The strongest frequency of n samples at `rate`, in hertz: an FFT of the largest power of two
// that fits, Hann-windowed, the peak's bin refined by a parabola through its neighbours.
inline double peak_frequency(const int16_t* samples, size_t n, double rate) {
  size_t size = 1;
  while (size * 2 <= n) size *= 2;
  if (size < 4) return 0;
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < size; ++i) a[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (size - 1)));
  for (size_t i = 1, j = 0; i < size; ++i) {  // bit-reversed order
    size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= size; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
    for (size_t i = 0; i < size; i += len) {
      std::complex<double> t = 1;
      for (size_t k = 0; k < len / 2; ++k, t *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  size_t best = 1;
  for (size_t k = 2; k < size / 2; ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  const double l = std::log(std::abs(a[best - 1]) + 1e-9), c = std::log(std::abs(a[best]) + 1e-9),
               r = std::log(std::abs(a[best + 1]) + 1e-9);
  const double shift = (l - r) / (2 * (l - 2 * c + r));
  return (static_cast<double>(best) + (std::isfinite(shift) ? shift : 0)) * rate / static_cast<double>(size);
}

// The amplitude of `hz` in n samples (Goertzel), in sample units: a sine of amplitude A gives A.
inline double tone_amplitude(const int16_t* samples, size_t n, double hz, double rate) {
  const double w = 2 * M_PI * hz / rate, coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double s = samples[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return n == 0 ? 0 : 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

}  // namespace mxtest
