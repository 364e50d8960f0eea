// The start-address commit shared by the page flip, the start-address change and the split
// screen: posted to the retrace interrupt while it is installed, written directly otherwise.
#pragma once

#include <stdint.h>

extern const uint8_t pel_pan_table[4];  // Horizontal PEL Panning for x mod 4 in 256-colour modes

void commit_start_address(uint16_t start, uint8_t pel_panning);
