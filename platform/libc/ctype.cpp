// Character classes in the C locale: ASCII, a table of one byte a character; EOF and 128 to 255
// are in no class.
#include <ctype.h>
#include <stdint.h>

namespace {

// Class membership is settled at compile time: class_of gives each ASCII character a set of bits,
// kTable stores them, and the functions below test a mask of one or more classes through is.
// tolower and toupper use the same test before they shift a letter. The eight flags fill the byte,
// so a ninth needs a wider type.
constexpr uint8_t kUpper = 0x01, kLower = 0x02, kDigit = 0x04, kSpace = 0x08, kPunct = 0x10, kControl = 0x20,
                  kHex = 0x40, kBlank = 0x80;

constexpr uint8_t class_of(int c) {
  uint8_t k = 0;
  if (c >= 'A' && c <= 'Z') k |= kUpper;
  if (c >= 'a' && c <= 'z') k |= kLower;
  if (c >= '0' && c <= '9') k |= kDigit | kHex;
  if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) k |= kHex;
  if (c == ' ' || (c >= '\t' && c <= '\r')) k |= kSpace;
  if (c == ' ' || c == '\t') k |= kBlank;
  if (c < 0x20 || c == 0x7F) k |= kControl;
  // Must come after the letter and digit tests, since it takes the printable characters they left
  // unmarked: '_' (0x5F) has k = 0 here and becomes kPunct.
  if (c > 0x20 && c < 0x7F && !(k & (kUpper | kLower | kDigit))) k |= kPunct;
  return k;
}

struct Table {
  uint8_t classes[128];
  constexpr Table() : classes() {
    for (int c = 0; c < 128; ++c) classes[c] = class_of(c);
  }
};
constexpr Table kTable;

// The range test comes first, so EOF or 200 gives 0 without indexing the table.
int is(int c, uint8_t classes) { return c >= 0 && c < 128 && (kTable.classes[c] & classes) != 0; }

}  // namespace

_LIBC_BEGIN

int isalnum(int c) { return is(c, kUpper | kLower | kDigit); }
int isalpha(int c) { return is(c, kUpper | kLower); }
int isblank(int c) { return is(c, kBlank); }
int iscntrl(int c) { return is(c, kControl); }
int isdigit(int c) { return is(c, kDigit); }
int isgraph(int c) { return is(c, kUpper | kLower | kDigit | kPunct); }
int islower(int c) { return is(c, kLower); }
// Space is tested by itself because a kSpace mask would also admit tab and newline.
int isprint(int c) { return c == ' ' || is(c, kUpper | kLower | kDigit | kPunct); }
int ispunct(int c) { return is(c, kPunct); }
int isspace(int c) { return is(c, kSpace); }
int isupper(int c) { return is(c, kUpper); }
int isxdigit(int c) { return is(c, kHex); }
int tolower(int c) { return is(c, kUpper) ? c + ('a' - 'A') : c; }
int toupper(int c) { return is(c, kLower) ? c - ('a' - 'A') : c; }

_LIBC_END
