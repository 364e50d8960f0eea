// Files larger than 64 KB through fwrite and fread: 300,000 bytes written in one call and read
// back in one call, and again in pieces of an odd size; a seek into the middle, the size from
// the end; the file removed. Prints what it found; exit code 1 when anything differs.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace {

constexpr uint32_t kBytes = 300000;
uint8_t written[kBytes];
uint8_t read_back[kBytes];

uint8_t byte_at(uint32_t i) { return static_cast<uint8_t>(i * 13 + (i >> 9)); }

uint32_t first_difference(void) {
  for (uint32_t i = 0; i < kBytes; ++i)
    if (read_back[i] != written[i]) return i;
  return kBytes;
}

bool check(const char* what, bool ok) {
  printf("%s: %s\n", what, ok ? "yes" : "no");
  return ok;
}

}  // namespace

int main(int, char**) {
  for (uint32_t i = 0; i < kBytes; ++i) written[i] = byte_at(i);
  bool ok = true;
  FILE* f = fopen("LARGE.BIN", "wb");
  ok = check("300000 bytes written in one call", f != nullptr && fwrite(written, 1, kBytes, f) == kBytes) && ok;
  ok = check("closed", f != nullptr && fclose(f) == 0) && ok;

  f = fopen("LARGE.BIN", "rb");
  ok = check("read back in one call", f != nullptr && fread(read_back, 1, kBytes, f) == kBytes && first_difference() == kBytes) && ok;
  ok = check("then the end of the file", f != nullptr && fread(read_back, 1, 1, f) == 0 && feof(f)) && ok;
  if (f != nullptr) {
    for (uint32_t i = 0; i < kBytes; ++i) read_back[i] = 0;
    fseek(f, 0, SEEK_SET);
    uint32_t got = 0;
    size_t n;
    while ((n = fread(read_back + got, 1, 4099, f)) > 0) got += static_cast<uint32_t>(n);
    ok = check("read back in pieces of 4099 bytes", got == kBytes && first_difference() == kBytes) && ok;
    uint8_t middle[70000];
    bool seek_ok = fseek(f, 150001, SEEK_SET) == 0 && fread(middle, 1, sizeof middle, f) == sizeof middle;
    for (uint32_t i = 0; seek_ok && i < sizeof middle; ++i) seek_ok = middle[i] == byte_at(150001 + i);
    ok = check("70000 bytes from offset 150001", seek_ok) && ok;
    ok = check("its size from the end", fseek(f, 0, SEEK_END) == 0 && ftell(f) == static_cast<long>(kBytes)) && ok;
    fclose(f);
  }
  ok = check("removed", remove("LARGE.BIN") == 0 && fopen("LARGE.BIN", "rb") == nullptr) && ok;
  return ok ? 0 : 1;
}
