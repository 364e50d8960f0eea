// A program larger than any real-mode program can be: a table of 2 MB in the bss, filled and
// read back, and twelve full-screen pictures held in the image (768,000 bytes of data, in the
// file) and shown in turn, each read back from display memory. Prints what it found; exit code
// 1 when anything differs.
#include <stdint.h>
#include <stdio.h>

#include "display/display.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

extern "C" const uint8_t big32_pictures[12 * 64000];

namespace {

constexpr uint32_t kEntries = 512 * 1024;  // 2 MB of 32-bit entries
uint32_t table[kEntries];

uint32_t entry(uint32_t i) { return i * 2654435761u ^ (i >> 5); }
uint8_t pixel(uint32_t n) { return static_cast<uint8_t>(7 * n + n / 256 + n / 64000); }

// The picture on the page, plane by plane, against its bytes: the first pixel that differs, or -1.
int32_t shown_differs(const uint8_t* picture) {
  uint8_t row[80];
  for (uint8_t plane = 0; plane < 4; ++plane) {
    hw_out8(kGraphicsIndex, 0x04);  // Read Map Select
    hw_out8(kGraphicsData, plane);
    for (uint16_t y = 0; y < 200; ++y) {
      hw_video_read_block8(row, static_cast<uint16_t>(y * 80), 80);
      for (uint16_t c = 0; c < 80; ++c) {
        const uint32_t at = y * 320u + c * 4u + plane;
        if (row[c] != picture[at]) return static_cast<int32_t>(at);
      }
    }
  }
  return -1;
}

}  // namespace

int main(int, char**) {
  bool ok = true;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kEntries; ++i) table[i] = entry(i);
  uint32_t wrong = 0;
  for (uint32_t i = 0; i < kEntries; ++i) {
    sum += table[i];
    if (table[i] != entry(i)) ++wrong;
  }
  ok = ok && wrong == 0;

  uint32_t bad_data = 0;
  for (uint32_t n = 0; n < sizeof big32_pictures; ++n)
    if (big32_pictures[n] != pixel(n)) ++bad_data;
  ok = ok && bad_data == 0;

  mx_set_mode(0, 320);
  uint32_t shown = 0;
  for (int k = 0; k < 12; ++k) {
    const uint8_t* picture = big32_pictures + 64000u * k;
    mx_put_linear(0, 0, 0, picture, 320, 200);
    if (shown_differs(picture) < 0) ++shown;
  }
  mx_set_text_mode();
  ok = ok && shown == 12;
  printf("table: %lu entries, %lu wrong, sum %08lX\n", static_cast<unsigned long>(kEntries), static_cast<unsigned long>(wrong),
         static_cast<unsigned long>(sum));
  printf("pictures: %lu bytes, %lu not as built, %lu of 12 shown as they are\n",
         static_cast<unsigned long>(sizeof big32_pictures), static_cast<unsigned long>(bad_data),
         static_cast<unsigned long>(shown));
  printf("code and data: %lu bytes from 400000h\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&table[kEntries]) - 0x400000u));
  return ok ? 0 : 1;
}
