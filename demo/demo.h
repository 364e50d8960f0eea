// The demonstration program: a shaded ball bouncing over three display pages, with a band of
// reds cycled through its rings by the retrace interrupt.
#pragma once

// The program's entry routine: runs to a waiting keystroke, gives back the timer and the
// display, prints its report and returns the exit status.
int demo_main(void);
