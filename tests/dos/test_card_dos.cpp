// The test card as a DOS program: TESTCARD [MODE [HOLD [ANIMATE]]], a mode 0 to 13 and frame
// counts (HOLD 0: until a key). Exit code 0 when it ended by itself or by a key, 3 when a Ctrl-C
// or Ctrl-Break ended it (the platform's break handler saw the request), 2 for bad arguments.
#include "platform/dos/dos.h"
#include "platform/hw.h"
#include "tests/dos/test_card.h"

int main(int argc, char** argv) {
  TestCardOptions options;
  if (!test_card_parse(argc, argv, &options)) {
    static const char usage[] =
        "usage: TESTCARD [MODE [HOLD [ANIMATE]]]   (mode 0 to 13, frame counts; HOLD 0 waits for a key)\n";
    hw_write_stdout(usage, sizeof usage - 1);
    return 2;
  }
  test_card_run(options);
  return dos_break_requested != 0 ? 3 : 0;
}
