// The speaker's tone and silence, for the foreground and for the background player.
#include "platform/hw.h"
#include "platform/ports.h"
#include "sound/sound.h"
#include "sound/speaker_ports.h"

namespace {
constexpr uint32_t kPitHz = 1193182;
}

// Interrupts disabled: channel 2's three writes and port 61h's read-modify-write must not be cut
// by the background player's own.
void speaker_sound(uint16_t hz) {
  if (hz == 0) {
    speaker_quiet();
    return;
  }
  uint32_t count = (kPitHz + hz / 2) / hz;
  if (count > 0xFFFF) count = 0;  // 65,536: the lowest the channel makes
  hw_out8(kPitCommand, kPitLoadChannel2Mode3);
  hw_out8(kPitChannel2, static_cast<uint8_t>(count & 0xFF));
  hw_out8(kPitChannel2, static_cast<uint8_t>(count >> 8));
  hw_out8(kSystemControl, static_cast<uint8_t>(hw_in8(kSystemControl) | kSpeakerGate | kSpeakerData));
}

void speaker_quiet(void) {
  hw_out8(kSystemControl, static_cast<uint8_t>(hw_in8(kSystemControl) & ~(kSpeakerGate | kSpeakerData)));
}

void mx_tone(uint16_t hz) {
  mx_notes_stop();
  hw_disable_interrupts();
  speaker_sound(hz);
  hw_enable_interrupts();
}

void mx_silence(void) { mx_notes_stop(); }
