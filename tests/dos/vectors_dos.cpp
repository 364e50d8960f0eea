// Prints the interrupt vectors a program of ours takes (00h divide error, 08h the timer, 09h the
// keyboard, 1Bh Ctrl-Break, 23h Ctrl-C, 24h critical error; and for the 32-bit form 15h, the
// vectors 50h-57h its IRQs use while it runs), the interrupt controllers' masks, the A20 line and
// the free extended memory (XMS where a driver is loaded, else INT 15h AH=88h), so that a check
// can see them unchanged after the program has ended.
#include <stdio.h>

#include "platform/dos/dos.h"
#include "platform/hw.h"

namespace {

void line(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[48];
  int len = snprintf(text, sizeof text, format, a, b, c);
  hw_write_stdout(text, static_cast<uint16_t>(len));
}

// 0000:0500h and FFFF:0510h are the same byte while A20 is off.
bool a20_on(void) {
  uint8_t low, high, same;
  asm volatile(
      "cli\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "xorw %%ax, %%ax\n\t"
      "movw %%ax, %%ds\n\t"
      "decw %%ax\n\t"
      "movw %%ax, %%es\n\t"
      "movb 0x500, %0\n\t"
      "movb %%es:0x510, %1\n\t"
      "movb $0x00, 0x500\n\t"
      "movb $0xFF, %%es:0x510\n\t"
      "movb 0x500, %2\n\t"
      "movb %0, 0x500\n\t"
      "movb %1, %%es:0x510\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "sti"
      : "=&q"(low), "=&q"(high), "=&q"(same)
      :
      : "eax", "memory");
  return same != 0xFF;
}

// XMS function 08h (largest free block, total free, in KB) when a driver is there.
bool xms_free(unsigned& largest, unsigned& total) {
  uint32_t ax = 0x4300;
  asm volatile("int $0x2F" : "+a"(ax) : : "memory", "cc");
  if ((ax & 0xFF) != 0x80) return false;
  uint16_t entry[2];
  uint32_t bx = 0, es = 0;
  ax = 0x4310;
  asm volatile("pushw %%es\n\tint $0x2F\n\tmovw %%es, %w2\n\tpopw %%es" : "+a"(ax), "+b"(bx), "=r"(es) : : "memory", "cc");
  entry[0] = static_cast<uint16_t>(bx);
  entry[1] = static_cast<uint16_t>(es);
  uint32_t a = 0x0800, d = 0, b = 0;
  asm volatile("lcallw *%3" : "+a"(a), "+d"(d), "+b"(b) : "m"(entry) : "memory", "cc");
  largest = a & 0xFFFF;
  total = d & 0xFFFF;
  return true;
}

}  // namespace

int main(int, char**) {
  static const uint8_t vectors[] = {0x00, 0x08, 0x09, 0x1B, 0x23, 0x24, 0x15, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57};
  for (uint8_t n : vectors) {
    FarAddress a = dos_system_vector(n);
    line("%02X %04X:%04X\n", n, a.segment, a.offset);
  }
  line("PIC masks %02X %02X\n", hw_in8(0x21), hw_in8(0xA1));
  static const char on[] = "A20 on\n", off[] = "A20 off\n";
  if (a20_on()) {
    hw_write_stdout(on, sizeof on - 1);
  } else {
    hw_write_stdout(off, sizeof off - 1);
  }
  unsigned largest, total;
  if (xms_free(largest, total)) {
    line("XMS free %u KB, largest block %u KB\n", total, largest);
  } else {
    uint32_t ax = 0x8800;
    asm volatile("int $0x15" : "+a"(ax) : : "memory", "cc");
    line("INT 15h AH=88h: %u KB\n", ax & 0xFFFF);
  }
  return 0;
}
