#include "platform/host/wav_file.h"

#include <cstring>

namespace host {

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFFu;
constexpr size_t kHeaderBytes = 44;

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// RIFF, the format chunk of 16-bit mono PCM, and the data chunk's header; `data_bytes` the
// samples' size (kUnknown while it is not known).
void header(uint8_t* h, uint32_t rate, uint32_t data_bytes) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, data_bytes == kUnknown ? kUnknown : 36 + data_bytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, 1);  // mono
  put32(h + 24, rate);
  put32(h + 28, rate * 2);
  put16(h + 32, 2);   // bytes a sample
  put16(h + 34, 16);  // bits
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, data_bytes);
}

}  // namespace

bool WavWriter::open(const std::string& path, uint32_t sample_rate, std::string& error) {
  samples_ = 0;
  rate_ = sample_rate;
  if (!out_.open(path, error)) return false;
  uint8_t h[kHeaderBytes];
  header(h, rate_, kUnknown);
  if (!out_.write(h, sizeof h)) {
    error = out_.failure();
    out_.abandon();
    return false;
  }
  return true;
}

bool WavWriter::add(const int16_t* samples, size_t n) {
  uint8_t block[2048];
  while (n > 0) {
    const size_t k = n < sizeof block / 2 ? n : sizeof block / 2;
    for (size_t i = 0; i < k; ++i) put16(block + 2 * i, static_cast<uint16_t>(samples[i]));
    if (!out_.write(block, 2 * k)) return false;
    samples += k;
    n -= k;
    samples_ += k;
  }
  return true;
}

bool WavWriter::finish(std::string& error) {
  const uint64_t bytes = samples_ * 2;
  if (bytes <= 0xFFFFFFFFu - 36) {
    uint8_t h[kHeaderBytes];
    header(h, rate_, static_cast<uint32_t>(bytes));
    out_.patch(0, h, sizeof h);  // a stream keeps its "unknown" sizes
  }
  return out_.commit(error);
}

}  // namespace host
