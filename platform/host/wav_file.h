// The speaker's sound as a WAV file: 16-bit mono PCM at the speaker's sample rate, written as
// the samples come. The header's sizes are filled in when the file is complete; a file written
// straight into (a pipe, a device) keeps the sizes "unknown" (FFFFFFFFh), as a stream has them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/output_file.h"

namespace host {

class WavWriter {
 public:
  // Opens the output and writes the header. False with "PATH: reason".
  bool open(const std::string& path, uint32_t sample_rate, std::string& error);
  bool is_open() const { return out_.is_open(); }
  // Samples in order; false once a write has failed (failure() says why).
  bool add(const int16_t* samples, size_t n);
  // The sizes into the header, and the file into place. False with "PATH: reason".
  bool finish(std::string& error);
  void abandon() { out_.abandon(); }
  uint64_t samples() const { return samples_; }
  std::string failure() const { return out_.failure(); }
  int error_number() const { return out_.error_number(); }
  dev_t file_system() const { return out_.file_system(); }

 private:
  OutputFile out_;
  uint64_t samples_ = 0;
  uint32_t rate_ = 0;
};

}  // namespace host
