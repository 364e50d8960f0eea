// The cursor's drawing, internal to mouse/: on the page a flip is about to show, and off the page
// the flip gives back to be drawn on.
#pragma once

#include <stdint.h>

// Takes the cursor off every page it is on, what it covered put back.
void mouse_cursor_take_off_all(void);
