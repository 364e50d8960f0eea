/*
 * Pushes mono 16-bit samples into an SDL queue, keeping the device paused until enough wait and
 * starting over when too many do.
 */
#include "platform/host/audio_out.h"

#include <SDL.h>

namespace host {

namespace {
constexpr uint32_t kStartMs = 60;   // queued before the device starts
constexpr uint32_t kLongestMs = 250;  // queued at most: beyond, the sound is late
}  // namespace

bool AudioOut::open(uint32_t sample_rate, std::string& error) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(sample_rate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued, not pulled
  // With no format changes allowed, SDL converts for the hardware, so the rate asked for holds in
  // play(); the device opens paused.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Read before close(), whose SDL calls could replace the message.
    error = SDL_GetError();
    close();
    return false;
  }
  rate_ = sample_rate;
  started_ = false;
  return true;
}

void AudioOut::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void AudioOut::play(const int16_t* samples, size_t n) {
  if (device_ == 0 || n == 0) return;
  // Two bytes a sample, rounded down: 44100 Hz gives 88, so sound starts at 5280 bytes queued and
  // more than 22000 are dropped.
  const uint32_t bytes_per_ms = rate_ * 2 / 1000;
  if (SDL_GetQueuedAudioSize(device_) > kLongestMs * bytes_per_ms) {
    SDL_ClearQueuedAudio(device_);
    // Paused again, so that 60 ms build up before sound resumes.
    SDL_PauseAudioDevice(device_, 1);
    started_ = false;
  }
  SDL_QueueAudio(device_, samples, static_cast<uint32_t>(n * sizeof *samples));
  if (!started_ && SDL_GetQueuedAudioSize(device_) >= kStartMs * bytes_per_ms) {
    SDL_PauseAudioDevice(device_, 0);
    started_ = true;
  }
}

}  // namespace host
