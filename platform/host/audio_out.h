// The speaker heard through the host's sound device (SDL audio), beside the window: the samples
// of each frame queued as the frame is shown, so that sound and picture keep to the same pace.
// No device (none on the host, SDL_AUDIODRIVER=dummy) is no sound, and no error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class AudioOut {
 public:
  AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut() { close(); }

  // Mono 16-bit at `sample_rate`. False, with SDL's reason, when no device can be opened.
  bool open(uint32_t sample_rate, std::string& error);
  void close();
  bool is_open() const { return device_ != 0; }
  // A frame's samples, after those queued before. The device starts once a few frames' worth
  // wait, so that it does not run dry between frames; when it falls behind by more than a
  // moment (the window was held, the host was busy), what waits is dropped rather than played late.
  void play(const int16_t* samples, size_t n);

 private:
  uint32_t device_ = 0;
  uint32_t rate_ = 0;
  bool started_ = false;
  bool subsystem_ = false;
};

}  // namespace host
