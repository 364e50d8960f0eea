// The DOS services the C library's computation needs, played by the host's tests: heap regions
// handed out from memory of the test's choosing, an environment, DOS's clock, the BIOS ticks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/libc/dos_services.h"

namespace fake_dos {

// The regions dos_heap_region hands out from now on, in order; each call takes the next.
void set_heap_regions(std::vector<std::vector<char>*> regions);
int heap_requests();  // how many times the heap asked, since set_heap_regions

void set_environment(const char* strings);  // the block dos_environment returns (null: none)
void set_date_time(const DosDateTime& now);
void set_ticks(uint32_t ticks);

// What the program wrote to a handle through dos_write, since the last take.
std::string take_written(int handle);
// dos_terminate ends the program by throwing this, so that the test goes on after it.
struct Terminated {
  int code;
};

}  // namespace fake_dos
