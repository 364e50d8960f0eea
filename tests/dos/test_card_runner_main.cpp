// The test card run by the virtual PC's runner, in a window or headless and recorded, in any mode:
//   test-card-runner [MODE [HOLD [ANIMATE]]] [RUNNER OPTIONS]
// The card's own words come first; the rest are the runner's (--headless, --gif FILE, ...).
#include <cstdio>

#include "platform/host/runner.h"
#include "tests/dos/test_card.h"

namespace {

TestCardOptions g_options = kTestCardDefaults;

int test_card(int, char**) {
  test_card_run(g_options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int card_words = 1;
  while (card_words < argc && argv[card_words][0] != '-') ++card_words;
  if (!test_card_parse(card_words, argv, &g_options)) {
    std::fprintf(stderr, "usage: test-card-runner [MODE [HOLD [ANIMATE]]] [RUNNER OPTIONS]   (mode 0 to 13)\n");
    return 2;
  }
  // The runner sees its own name, then its options.
  argv[card_words - 1] = argv[0];
  return run_program(test_card, argc - card_words + 1, argv + card_words - 1);
}
