// The joystick, through the game port (201h): a write fires the port's four one-shots, and each
// axis's bit then stays 1 for a time that grows with the stick's position; the library counts
// the reads of the port until each bit drops. Counts depend on the machine's speed, so a program
// calibrates them: the centre, and the range seen as the stick is moved to its edges. An axis
// whose bit never drops has no stick: the port floats, "no joystick".
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MX_JOYSTICK_AXES = 4,     // 0 and 1 the first stick's x and y, 2 and 3 the second's
  MX_JOYSTICK_FIRST = 3,    // the axes bits of the first stick
  MX_JOYSTICK_SECOND = 12,  // of the second
};

// One reading of the port.
typedef struct JoystickReading {
  uint16_t count[MX_JOYSTICK_AXES];  // the reads of the port each axis's bit stayed 1 (0: it never dropped)
  uint8_t axes;                      // a bit per axis whose bit dropped in time
  uint8_t buttons;                   // a bit per button held: 1 and 2 the first stick's, 4 and 8 the second's
} JoystickReading;

// A calibration: each axis's count at the centre and the least and greatest seen.
typedef struct JoystickCalibration {
  uint16_t low[MX_JOYSTICK_AXES], centre[MX_JOYSTICK_AXES], high[MX_JOYSTICK_AXES];
} JoystickCalibration;

typedef struct JoystickState {
  uint8_t axes;          // the axes mx_joystick_find found (0: no joystick)
  uint16_t limit;        // reads after which an axis that has not dropped counts as not there
  uint32_t reads_per_tick;  // the reads of the port in a BIOS tick (54.9 ms), as measured
} JoystickState;
extern JoystickState joystick_state;

// Looks for joysticks: reads the port through a whole BIOS tick (55 to 110 ms), which also
// measures how fast the port is read here, so that later readings wait for an axis at most
// 3 ms. Returns the axes whose bit drops (MX_JOYSTICK_FIRST, MX_JOYSTICK_SECOND or both), 0 when
// none does: no joystick (or no game port: the port floats at FFh). Interrupts stay enabled.
uint16_t mx_joystick_find(void);
// Fires the port and counts reads until the axes found have dropped (at most 3 ms): the counts,
// the axes that dropped in time and the buttons, into *reading. Returns reading->axes (0 when
// mx_joystick_find found none or the sticks have gone). Interrupts stay enabled, so a count
// includes an interrupt taken meanwhile; a reading costs up to 1.2 ms.
uint16_t mx_joystick_read(JoystickReading* reading);
// The calibration from a reading with the sticks at rest: each axis's centre, its range empty.
void mx_joystick_centre(JoystickCalibration* calibration, const JoystickReading* reading);
// Widens each axis's range to take in a reading's counts (call it as the stick is moved).
void mx_joystick_extend(JoystickCalibration* calibration, const JoystickReading* reading);
// An axis of a reading as -100 (left or up) to 100 (right or down), 0 at the centre, scaled
// on each side by the range seen (taken as half the centre's count at the least, so that a
// side not moved along yet does not make the counts' noise a full deflection); 0 for an axis
// that did not drop.
int16_t mx_joystick_axis(const JoystickCalibration* calibration, const JoystickReading* reading, uint16_t axis);

#ifdef __cplusplus
}
#endif
