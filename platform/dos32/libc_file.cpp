// Files of the 32-bit DOS form on DOS handles (INT 21h through the extender): the same calls and
// the same behaviour as the tiny-model form's (platform/dos/libc_file.cpp), the data moved
// through the transfer buffer below 1 MB in pieces of its size. A DOS error never stops the
// program: the call fails (a null FILE, a short count with the error flag, -1), and the
// extender's critical-error handler makes DOS fail the call rather than ask the user.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/dos32/dos32.h"
#include "platform/dos32/real_mode.h"
#include "platform/file_mode.h"

struct FILE {
  uint16_t handle;
  uint8_t flags;
};

namespace {

constexpr uint8_t kOpen = 0x01;
constexpr uint8_t kRead = 0x02;
constexpr uint8_t kWrite = 0x04;
constexpr uint8_t kAppend = 0x08;
constexpr uint8_t kEnd = 0x10;      // a read reached the end of the file
constexpr uint8_t kFailed = 0x20;   // a call failed
constexpr uint8_t kConsole = 0x40;  // "\n" goes out as CR LF

constexpr int kFiles = 8;
FILE files[kFiles];
FILE standard[2] = {{1, kOpen | kWrite | kConsole}, {2, kOpen | kWrite | kConsole}};

struct DosResult {
  bool ok;       // carry clear
  uint16_t ax;   // the result, or DOS's error code
  uint16_t dx;
};

// INT 21h with DS = ES = the transfer buffer's segment, DX its offset 0 unless given.
DosResult int21(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  RealModeRegs r{};
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  r.ds = r.es = dos32_transfer_segment();
  bool ok = dos32_real_interrupt(0x21, r);
  return DosResult{ok, static_cast<uint16_t>(r.eax), static_cast<uint16_t>(r.edx)};
}

// A path into the transfer buffer; false when it does not fit.
bool path_to_buffer(const char* path) {
  size_t n = strlen(path);
  if (n + 1 > dos32_transfer_size()) return false;
  memcpy(dos32_transfer_buffer(), path, n + 1);
  return true;
}

uint32_t piece_limit(void) { return dos32_transfer_size() < 0xFFFF ? dos32_transfer_size() : 0x8000; }

constexpr uint16_t kFileNotFound = 2;

// INT 21h AX=4400h: bit 7 of the device information is set for a device.
bool is_device(uint16_t handle) {
  DosResult r = int21(0x4400, handle, 0, 0);
  return !r.ok || (r.dx & 0x80) != 0;
}

bool seek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
  uint32_t o = static_cast<uint32_t>(offset);
  DosResult r = int21(static_cast<uint16_t>(0x4200u | origin), handle, static_cast<uint16_t>(o >> 16), static_cast<uint16_t>(o));
  if (!r.ok) return false;
  position = static_cast<uint32_t>(r.dx) << 16 | r.ax;
  return true;
}

bool usable(FILE* f) { return f != nullptr && (f->flags & kOpen) != 0; }

// Bytes to a handle through the transfer buffer, in pieces of its size; the bytes written. A
// write of 0 bytes is never made: DOS takes it as "cut the file here".
uint32_t write_bytes(uint16_t handle, const char* p, uint32_t n, bool& failed) {
  uint32_t done = 0;
  const uint32_t limit = piece_limit();
  while (done < n) {
    uint16_t piece = static_cast<uint16_t>(n - done > limit ? limit : n - done);
    memcpy(dos32_transfer_buffer(), p + done, piece);
    DosResult r = int21(0x4000, handle, piece, 0);
    if (r.ok) done += r.ax;
    if (!r.ok || r.ax < piece) {  // a full disk writes fewer bytes without an error
      failed = true;
      break;
    }
  }
  return done;
}

bool write_text(uint16_t handle, const char* p, uint32_t n) {
  bool failed = false;
  uint32_t start = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (p[i] != '\n') continue;
    if (write_bytes(handle, p + start, i - start, failed) != i - start || write_bytes(handle, "\r\n", 2, failed) != 2)
      return false;
    start = i + 1;
  }
  return write_bytes(handle, p + start, n - start, failed) == n - start && !failed;
}

}  // namespace

FILE* const stdout = &standard[0];
FILE* const stderr = &standard[1];

extern "C" {

FILE* fopen(const char* path, const char* mode) {
  FileMode m;
  if (path == nullptr || !parse_file_mode(mode, m) || !path_to_buffer(path)) return nullptr;
  FILE* f = nullptr;
  for (FILE& k : files)
    if (!(k.flags & kOpen)) f = &k;
  if (f == nullptr) return nullptr;
  uint8_t access = m.read && m.write ? 2 : m.write ? 1 : 0;
  DosResult r;
  if (m.truncate) {
    r = int21(0x3C00, 0, 0, 0);  // create, or empty what is there: open for both
  } else {
    r = int21(static_cast<uint16_t>(0x3D00 | access), 0, 0, 0);
    if (!r.ok && r.ax == kFileNotFound && m.create) r = int21(0x3C00, 0, 0, 0);
  }
  if (!r.ok) return nullptr;
  if (is_device(r.ax)) {  // CON would wait for the keyboard, PRN for a printer
    int21(0x3E00, r.ax, 0, 0);
    return nullptr;
  }
  f->handle = r.ax;
  f->flags = static_cast<uint8_t>(kOpen | (m.read ? kRead : 0) | (m.write ? kWrite : 0) | (m.append ? kAppend : 0));
  return f;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* f) {
  if (!usable(f) || size == 0 || count == 0) return 0;
  if (!(f->flags & kRead) || count > 0xFFFFFFFFu / size) {
    f->flags |= kFailed;
    return 0;
  }
  uint32_t want = size * count, got = 0;
  const uint32_t limit = piece_limit();
  char* p = static_cast<char*>(buffer);
  while (got < want) {
    uint16_t piece = static_cast<uint16_t>(want - got > limit ? limit : want - got);
    DosResult r = int21(0x3F00, f->handle, piece, 0);
    if (!r.ok) {
      f->flags |= kFailed;
      break;
    }
    memcpy(p + got, dos32_transfer_buffer(), r.ax);
    got += r.ax;
    if (r.ax < piece) {
      f->flags |= kEnd;
      break;
    }
  }
  return got / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* f) {
  if (!usable(f) || size == 0 || count == 0) return 0;
  if (!(f->flags & kWrite) || count > 0xFFFFFFFFu / size) {
    f->flags |= kFailed;
    return 0;
  }
  uint32_t position;
  if ((f->flags & kAppend) && !seek(f->handle, 0, SEEK_END, position)) {
    f->flags |= kFailed;
    return 0;
  }
  const char* p = static_cast<const char*>(buffer);
  uint32_t n = size * count;
  if (f->flags & kConsole) {
    if (write_text(f->handle, p, n)) return count;
    f->flags |= kFailed;
    return 0;
  }
  bool failed = false;
  uint32_t done = write_bytes(f->handle, p, n, failed);
  if (failed) f->flags |= kFailed;
  return done / size;
}

// The position is worked out here and set from the start, as the tiny-model form does: one
// before the start of the file, or past 2 GB, is refused and the file stays where it was.
int fseek(FILE* f, long offset, int origin) {
  if (!usable(f) || (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)) return -1;
  uint32_t before, base = 0, at;
  if (!seek(f->handle, 0, SEEK_CUR, before) || (origin == SEEK_END && !seek(f->handle, 0, SEEK_END, base))) {
    f->flags |= kFailed;
    return -1;
  }
  if (origin == SEEK_CUR) base = before;
  int64_t target = static_cast<int64_t>(base) + offset;
  if (target < 0 || target > 0x7FFFFFFF) {
    if (origin == SEEK_END) seek(f->handle, static_cast<int32_t>(before), SEEK_SET, at);
    return -1;
  }
  if (!seek(f->handle, static_cast<int32_t>(target), SEEK_SET, at)) {
    f->flags |= kFailed;
    return -1;
  }
  f->flags &= static_cast<uint8_t>(~kEnd);
  return 0;
}

long ftell(FILE* f) {
  uint32_t position;
  if (!usable(f) || !seek(f->handle, 0, SEEK_CUR, position)) return -1L;
  return static_cast<long>(position);
}

int fclose(FILE* f) {
  if (!usable(f)) return EOF;
  DosResult r = int21(0x3E00, f->handle, 0, 0);
  f->flags = 0;
  return r.ok ? 0 : EOF;
}

int feof(FILE* f) { return f != nullptr && (f->flags & kEnd) != 0; }

int ferror(FILE* f) { return f != nullptr && (f->flags & kFailed) != 0; }

int remove(const char* path) {
  if (path == nullptr || !path_to_buffer(path)) return -1;
  return int21(0x4100, 0, 0, 0).ok ? 0 : -1;
}

}  // extern "C"

bool dos_write_text(uint16_t handle, const char* text, uint32_t n) { return write_text(handle, text, n); }
