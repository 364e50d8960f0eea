// The test card as a DOS program: TESTCARD [HOLD [ANIMATE]], frame counts (HOLD 0: until a key).
#include "display/hw.h"
#include "tests/dos/test_card.h"

int main(int argc, char** argv) {
  TestCardOptions options;
  if (!test_card_parse(argc, argv, &options)) {
    static const char usage[] = "usage: TESTCARD [HOLD [ANIMATE]]   (frame counts; HOLD 0 waits for a key)\n";
    hw_write_stdout(usage, sizeof usage - 1);
    return 2;
  }
  test_card_run(options);
  return 0;
}
