// The speaker's register sequences, internal to sound/: called with interrupts disabled.
#pragma once

#include <stdint.h>

void speaker_sound(uint16_t hz);  // 0: quiet
void speaker_quiet(void);
