// The file calls of a program on the virtual PC. The program's link wraps fopen, fopen64, remove
// and fclose (-Wl,--wrap=..., carried by the mxdrive target): every call of them in the
// program's own code and in the library's reaches these, and so drive C: and nothing outside
// it, however the path was made. The FILE they hand out is the host's own, so fread, fwrite,
// fseek, ftell and the rest work on it unchanged; fclose is wrapped only to count the files
// open, against DOS's limit.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_mode.h"
#include "platform/sim/machine.h"

namespace {

FILE* open_on_drive(const char* path, const char* mode) {
  FileMode m;
  if (!parse_file_mode(mode, m)) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = sim::machine().dos_open(path, m);
  int error = errno;  // the front end, served now, may write files of its own
  sim::machine().operation_ended();
  errno = error;
  if (fd < 0) return nullptr;
  // The descriptor already has its access, its creation, truncation and appending done.
  const char* how = m.read && m.write ? (m.append ? "a+b" : "r+b") : m.write ? (m.append ? "ab" : "wb") : "rb";
  FILE* f = fdopen(fd, how);
  if (!f) {
    int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  sim::machine().drive().opened(f);
  return f;
}

}  // namespace

extern "C" {
int __real_fclose(FILE* f);
FILE* __wrap_fopen(const char* path, const char* mode) { return open_on_drive(path, mode); }
FILE* __wrap_fopen64(const char* path, const char* mode) { return open_on_drive(path, mode); }
int __wrap_remove(const char* path) {
  int result = sim::machine().dos_remove(path);
  int error = errno;
  sim::machine().operation_ended();
  errno = error;
  return result;
}
// A file of the drive closed is one fewer of those DOS lets a program have open at once.
int __wrap_fclose(FILE* f) {
  sim::machine().drive().closed(f);
  return __real_fclose(f);
}
}
