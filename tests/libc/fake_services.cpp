/*
 * Plays DOS under the C library: tests set this file's shared state through fake_dos, the extern
 * "C" services answer from it, and it lasts from one test to the next.
 */
#include "tests/libc/fake_services.h"

namespace {

std::vector<std::vector<char>*> regions;
size_t next_region;
int requests;
const char* environment;
DosDateTime date_time;
uint32_t ticks;
std::string written[3];

}  // namespace

namespace fake_dos {

// Only the vectors' addresses are kept, so they must outlive the heap's use of them.
void set_heap_regions(std::vector<std::vector<char>*> r) {
  regions = std::move(r);
  next_region = 0;
  requests = 0;
}
int heap_requests() { return requests; }
void set_environment(const char* strings) { environment = strings; }
void set_date_time(const DosDateTime& now) { date_time = now; }
void set_ticks(uint32_t t) { ticks = t; }
std::string take_written(int handle) {
  std::string s;
  s.swap(written[handle]);
  return s;
}

}  // namespace fake_dos

extern "C" {

// The size asked for is ignored, so a region may be too small; once none remain, 0 comes back, the
// request still counted.
size_t dos_heap_region(size_t, void** start) {
  ++requests;
  if (next_region == regions.size()) return 0;
  std::vector<char>* r = regions[next_region++];
  *start = r->data();
  return r->size();
}

const char* dos_environment(void) { return environment; }
void dos_date_time(DosDateTime* now) { *now = date_time; }
uint32_t dos_bios_ticks(void) { return ticks; }

int32_t dos_write(int handle, const void* buffer, uint32_t n) {
  // Bytes for other handles are dropped, yet reported as written.
  if (handle >= 0 && handle < 3) written[handle].append(static_cast<const char*>(buffer), n);
  return static_cast<int32_t>(n);
}

void dos_terminate(int code) { throw fake_dos::Terminated{code}; }

}  // extern "C"
