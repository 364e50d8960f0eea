/*
 * Checks the reader of declarations, the reader of the reference page, the comparison and the
 * generated C against small fixtures held as strings. kPreprocessed feeds both the first and the
 * last test, so a change to it can move both results. The comparison test builds its inputs by
 * hand and so does not depend on the parsers.
 */
#include "tests/docs/public_api.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Preprocessor output as cc -E writes it: a system header (flag 3) and two of ours.
const char* kPreprocessed = R"(# 0 "mx.h"
# 1 "/usr/include/stdint.h" 1 3 4
typedef unsigned short uint16_t;
extern int system_global;
int system_routine(int);
# 2 "mx.h" 2
# 1 "display/x.h" 1
typedef void (*hw_isr)(void);
typedef struct Record {
  uint16_t a;
  void (*callback)(int);
} Record;
struct Tagged { int b; };
enum { kFirst = 1, kSecond = (2 + 3), kThird };
extern const uint8_t* const table[kFirst];
extern void (*volatile routine_pointer)(void);
extern volatile uint16_t flag;
int16_t mx_one(int16_t mode,
               int16_t width);
void mx_two(const char* format, ...) __attribute__((format(printf, 1, 2)));
static inline uint16_t mx_inline(const Record* r) { if (r) { return r->a; } return 0; }
# 1 "text/y.h" 1
extern "C" {
hw_isr hw_three(uint8_t n);
}
)";

// Keeps the order of `d`, so the expectations below also pin the order in which declarations are
// found.
std::vector<std::string> names_of(const std::vector<api::Declaration>& d, api::Kind k) {
  std::vector<std::string> out;
  for (const api::Declaration& x : d) {
    if (x.kind == k) out.push_back(x.name);
  }
  return out;
}

using Names = std::vector<std::string>;

// Names after the flag 3 marker must vanish, Record's callback must not become a type, kFirst in
// the bound of table must not become the global's name, and the body of mx_inline must not swallow
// what follows it.
TEST(PublicApiTest, ReadsEveryKindOfDeclarationOfOurHeadersOnly) {
  std::vector<api::Declaration> d = api::read_declarations(kPreprocessed);
  EXPECT_EQ(names_of(d, api::Kind::routine), (Names{"mx_one", "mx_two", "mx_inline", "hw_three"}));
  EXPECT_EQ(names_of(d, api::Kind::global), (Names{"table", "routine_pointer", "flag"}));
  EXPECT_EQ(names_of(d, api::Kind::type), (Names{"hw_isr", "Record", "Tagged"}));
  EXPECT_EQ(names_of(d, api::Kind::constant), (Names{"kFirst", "kSecond", "kThird"}));
  auto three = std::find_if(d.begin(), d.end(), [](const api::Declaration& x) { return x.name == "hw_three"; });
  // Stops the test if the search failed, since the next line dereferences the iterator.
  ASSERT_NE(three, d.end());
  EXPECT_EQ(three->file, "text/y.h");
}

const char* kReference = R"(# Reference
### `mx_one(mode, width)`
### `mx_two`
### The C library (not a declaration)
| `table` | the table |
| `flag` | |
| `kFirst` `kSecond`, `kThird` | several in one cell |
| name | `routine_pointer` is not an entry: not in the first cell |
```
### `mx_inline`
```
)";

// mx_inline is absent because its heading is inside a code fence, routine_pointer because it is in
// a second cell. `all` keeps document order.
TEST(PublicApiTest, EntriesAreHeadingsAndFirstTableCellsOutsideCode) {
  api::ReferenceEntries r = api::read_reference(kReference);
  EXPECT_EQ(r.headings, (Names{"mx_one", "mx_two"}));
  EXPECT_EQ(r.all, (Names{"mx_one", "mx_two", "table", "flag", "kFirst", "kSecond", "kThird"}));
}

TEST(PublicApiTest, ComparisonNamesWhatIsMissingAndWhatIsStale) {
  std::vector<api::Declaration> declared = {
      {api::Kind::routine, "mx_one", "a.h"}, {api::Kind::routine, "mx_gone_missing", "a.h"}, {api::Kind::global, "flag", "b.h"}};
  api::ReferenceEntries r;
  r.headings = {"mx_one", "mx_removed"};
  r.all = {"mx_one", "mx_removed", "flag"};
  std::vector<std::string> faults = api::compare(declared, r);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("routine mx_gone_missing (a.h) has no entry"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("mx_removed, which no public header declares"), std::string::npos) << faults[1];

  // With the stale heading replaced by the declared routine, both directions agree and no fault is
  // left.
  r.headings = {"mx_one", "mx_gone_missing"};
  r.all = {"mx_one", "mx_gone_missing", "flag"};
  EXPECT_TRUE(api::compare(declared, r).empty());
}

TEST(PublicApiTest, CReferencesNameEveryRoutineGlobalAndConstant) {
  std::string c = api::c_references(api::read_declarations(kPreprocessed));
  for (const char* want : {"(any_routine)mx_one,", "(any_routine)mx_inline,", "(any_routine)hw_three,", "&table,",
                           "&routine_pointer,", "kThird,", "#include \"mx.h\""}) {
    EXPECT_NE(c.find(want), std::string::npos) << want;
  }
  // The system's routine has to be dropped at parsing, because c_references does not filter by
  // header.
  EXPECT_EQ(c.find("system_routine"), std::string::npos);
}

}  // namespace
