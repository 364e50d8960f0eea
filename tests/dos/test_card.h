// A test card of our own: the same program on the virtual PC and as a DOS .COM, so that the two
// machines can be held against each other. In the mode it is given it sets a split screen and
// as many display pages as fit, starts the retrace timer with a user routine that loads colours,
// animates with page flips for a while, then draws a still card with every drawing routine, the
// three fonts, several palette loads and fades, shows it panned, holds it, and ends by removing the
// timer, returning to text mode and printing the retrace report.
#pragma once

#include <stdint.h>

struct TestCardOptions {
  int16_t mode;             // 0 to 13
  uint16_t hold_frames;     // retraces the still card stays up; 0: until a key waits
  uint16_t animate_frames;  // flips of the moving bar before the still card
};

constexpr TestCardOptions kTestCardDefaults = {0, 140, 140};

// Parses "[MODE [HOLD [ANIMATE]]]" from argv[1] to argv[3]; false for anything else.
bool test_card_parse(int argc, char** argv, TestCardOptions* options);

// Runs the card; a waiting key (or a break request) ends either phase early.
void test_card_run(const TestCardOptions& options);

// Where the card puts things, for the checks of its picture. All in pixels of the screen.
constexpr int16_t kCardPanX = 5;            // the still card is shown panned by this much
constexpr int16_t kCardExtraWidth = 8;      // logical width = visible width (at least 320) + this
constexpr uint16_t kCardSplitColour = 1;    // background of the split-screen area
constexpr uint16_t kCardFrameColour = 15;   // the frame around the main area
constexpr uint16_t kCardGood = 2;           // a result square: the routine answered as expected
constexpr uint16_t kCardBad = 4;            //                 it did not
constexpr int kCardResultCount = 31;        // results of the routines that answer, in a row of squares
constexpr int16_t kCardResultX = 4;         // first result square (3 x 3, 5 pixels apart), main-area pixels
constexpr int16_t kCardResultY = 170;
constexpr uint16_t kCardRampFirst = 248;    // colours the retrace routine loads, 8 of them
inline int16_t card_split_rows(uint16_t height) { return static_cast<int16_t>(height / 8); }
