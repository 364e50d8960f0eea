// A small program for the runner's tests: a filled square bouncing over three display pages.
#pragma once

constexpr int kSquareSize = 24;
constexpr int kSquareColour = 40;  // bright red in the default 256-colour table

// Runs until a key is waiting, then gives back the timer and the display and prints the
// retrace timer's figures as two right-aligned lines, without a newline after them.
int square_main(void);

// Shows frames for ever and never looks at the keyboard: only an immediate end stops it.
int ignores_keys_main(void);
