// A test card of our own: the same program on the virtual PC and as a DOS .COM, so that the two
// machines can be held against each other. It sets a mode, starts the retrace timer with a user
// routine that loads a few colours, animates with page flips for a while, then shows a still card
// and holds it, and ends by removing the timer, returning to text mode and printing the retrace
// report.
#pragma once

#include <stdint.h>

struct TestCardOptions {
  uint16_t animate_frames;  // flips of the moving bar before the still card
  uint16_t hold_frames;     // retraces the still card stays up; 0: until a key waits
};

constexpr TestCardOptions kTestCardDefaults = {140, 140};

// Parses "[HOLD [ANIMATE]]" frame counts from argv[1] and argv[2]; false for anything else.
bool test_card_parse(int argc, char** argv, TestCardOptions* options);

// Runs the card; a waiting key (or a break request) ends either phase early.
void test_card_run(const TestCardOptions& options);

// The still card on a page of the 320 x 200 mode: what the displayed frame must show.
void test_card_draw(uint16_t page);
