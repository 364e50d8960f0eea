// Streams on DOS handles (dos_services.h): opening, reading, writing, seeking and closing, with
// the buffers behind them. A DOS error never stops the program: the call fails (a null FILE, a
// short count with the error flag, EOF or -1).
//
// Buffers: standard output has one of its own, written out at every "\n" when it is the console
// and when full otherwise; standard error has none. A file gets one from the heap on its first
// write or character read (stdio_chars.cpp) and goes without when there is no memory; fread
// takes what was read ahead and then reads straight into the caller's memory. Everything written
// is handed to DOS by fflush, fseek, fclose and exit.
//
// A tiny-model program has 64 KB for everything, so what only writing creates (written bytes to
// hand on) is reached from fread, fseek and fclose through a pointer the first write sets
// (`flush`), and likewise the read-ahead of the character routines (`take_ahead`): a program
// that only opens, reads and seeks links neither.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/file_mode.h"
#include "platform/libc/dos_services.h"
#include "platform/libc/stdio_stream.h"

using namespace libc_stdio;

namespace {

constexpr int kFiles = kDosLibraryFiles;  // open at once, besides the standard streams

FILE files[kFiles];
char output_buffer[kOutputBuffer];
FILE standard_input = {nullptr, kRead | kText, 0, 0, 0};
FILE standard_output = {output_buffer, kWrite | kText, 0, 0, 1};
FILE standard_error = {nullptr, kWrite | kText, 0, 0, 2};

// free, once a buffer has come from malloc: fclose reaches free only through it.
void (*release_buffer)(void*);

constexpr int32_t kFileNotFound = 2;

bool failed(FILE* f) {
  f->flags |= kFailed;
  return false;
}

// Every stream with written bytes, to DOS: at exit, and before the platform writes to the
// console itself. The files' part is set by the first write to a file, so that a program that
// only prints links no table of files.
void (*flush_files)(void);

void flush_all_files(void) {
  for (FILE& f : files) flush_written(&f);
}

void flush_everything(void) {
  flush_written(&standard_output);
  if (flush_files) flush_files();
}

bool write_through(FILE* f, const char* p, size_t n) {
  int32_t r = dos_write(f->handle, p, n);
  return (r >= 0 && static_cast<size_t>(r) == n) || failed(f);
}

// The first write after opening, reading, seeking or handing the buffer on.
bool start_writing(FILE* f) {
  if (f->flags & kWriting) return true;
  f->flags |= kWriting;
  f->count = 0;
  flush = flush_written;
  libc_flush_output = flush_everything;
  return true;
}

// Into the buffer, handed on as it fills; what is larger than the buffer (everything, for a
// stream without one) goes straight through.
bool put_raw(FILE* f, const char* p, size_t n) {
  if (!start_writing(f)) return false;
  uint16_t size = buffer_size(f);
  if (n >= static_cast<size_t>(size - f->count)) {
    if (!flush_written(f) || !start_writing(f)) return false;
    if (n >= size) return write_through(f, p, n);
  }
  memcpy(f->buffer + f->count, p, n);
  f->count = static_cast<uint16_t>(f->count + n);
  return true;
}

// A stream's logical position: where the handle stands, with the written bytes still to come
// and the bytes read ahead not yet taken.
bool position(FILE* f, uint32_t& at) {
  if (dos_seek(f->handle, 0, DOS_SEEK_CUR, &at) < 0) return failed(f);
  if (f->flags & kWriting) at += f->count;
  if (f->flags & kReading) at -= static_cast<uint32_t>(f->count - f->next);
  return true;
}

}  // namespace

namespace libc_stdio {

LIBC_INTERNAL bool (*flush)(FILE* f);
LIBC_INTERNAL size_t (*take_ahead)(FILE* f, char* into, size_t n);

LIBC_INTERNAL bool usable(FILE* f) { return f != nullptr && (f->flags & (kRead | kWrite)) != 0; }

LIBC_INTERNAL bool flush_written(FILE* f) {
  if (!(f->flags & kWriting)) return true;
  f->flags &= static_cast<uint16_t>(~kWriting);
  uint16_t n = f->count;
  f->count = 0;
  return n == 0 || write_through(f, f->buffer, n);
}

LIBC_INTERNAL bool end_reading(FILE* f) {
  if (!(f->flags & kReading)) return true;
  int32_t unread = f->count - f->next;
  f->flags &= static_cast<uint16_t>(~kReading);
  uint32_t at;
  return (f->flags & kText) || dos_seek(f->handle, -unread, DOS_SEEK_CUR, &at) >= 0 || failed(f);
}

LIBC_INTERNAL bool put_bytes(FILE* f, const char* p, size_t n) {
  if (!(f->flags & kWrite)) return false;  // closed, or never open for writing
  if (!(f->flags & kText)) return put_raw(f, p, n);
  if (!(f->flags & kChecked)) {  // the first write to a standard stream: is it the console?
    f->flags |= kChecked;
    int32_t info = dos_device_info(f->handle);
    if (f->buffer != nullptr && info >= 0 && (info & DOS_DEVICE)) f->flags |= kLine;
  }
  // Each "\n" as CR LF, and the console's output at the end of each line.
  bool line = false;
  for (;;) {
    const char* end = static_cast<const char*>(memchr(p, '\n', n));
    size_t piece = end != nullptr ? static_cast<size_t>(end - p) : n;
    if (!put_raw(f, p, piece)) return false;
    if (end == nullptr) break;
    if (!put_raw(f, "\r\n", 2)) return false;
    line = true;
    p = end + 1;
    n -= piece + 1;
  }
  return !(line && (f->flags & kLine)) || flush_written(f);
}

LIBC_INTERNAL bool prepare_writing(FILE* f) {
  if (!usable(f)) return false;
  if (!(f->flags & kWrite) || !end_reading(f)) return failed(f);
  if (f->flags & kText) return true;
  flush_files = flush_all_files;
  give_buffer(f);
  uint32_t end;  // in "a" mode every write goes to the end
  return !(f->flags & kAppend) || (f->flags & kWriting) || dos_seek(f->handle, 0, DOS_SEEK_END, &end) >= 0 || failed(f);
}

LIBC_INTERNAL bool give_buffer(FILE* f) {
  if (f->buffer != nullptr) return true;
  char* b = static_cast<char*>(malloc(kFileBuffer));
  if (b == nullptr) return false;
  release_buffer = free;
  f->buffer = b;
  f->flags |= kOwned;
  return true;
}

}  // namespace libc_stdio

FILE* const stdin = &standard_input;
FILE* const stdout = &standard_output;
FILE* const stderr = &standard_error;

extern "C" {

FILE* fopen(const char* path, const char* mode) {
  FileMode m;
  if (path == nullptr || !parse_file_mode(mode, m)) return nullptr;
  FILE* f = nullptr;
  for (FILE& k : files)
    if (!usable(&k)) f = &k;
  if (f == nullptr) return nullptr;
  int32_t h = m.truncate ? -kFileNotFound
                         : dos_open(path, m.read && m.write ? DOS_OPEN_READ_WRITE : m.write ? DOS_OPEN_WRITE : DOS_OPEN_READ);
  if (h == -kFileNotFound && m.create) h = dos_create(path);  // made, or emptied: open for both
  if (h < 0) return nullptr;
  int32_t info = dos_device_info(h);
  if (info < 0 || (info & DOS_DEVICE)) {  // CON would wait for the keyboard, PRN for a printer
    dos_close(h);
    return nullptr;
  }
  *f = FILE{nullptr, static_cast<uint16_t>((m.read ? kRead : 0) | (m.write ? kWrite : 0) | (m.append ? kAppend : 0)), 0, 0,
            static_cast<int16_t>(h)};
  return f;
}

int fclose(FILE* f) {
  if (!usable(f)) return EOF;
  bool ok = written_out(f);
  ok = dos_close(f->handle) >= 0 && ok;
  if (f->flags & kOwned) release_buffer(f->buffer);
  f->flags = 0;  // free for the next fopen, which sets every field
  return ok ? 0 : EOF;
}

int fflush(FILE* f) {
  if (f == nullptr) {
    if (libc_flush_output) libc_flush_output();
    return 0;
  }
  return usable(f) && flush_written(f) ? 0 : EOF;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* f) {
  if (!usable(f) || size == 0 || count == 0) return 0;
  if (!(f->flags & kRead) || count > static_cast<size_t>(-1) / size || !written_out(f)) {
    failed(f);
    return 0;
  }
  size_t want = size * count, got = 0;
  char* p = static_cast<char*>(buffer);
  if (f->flags & kReading) got = take_ahead(f, p, want);
  if (got < want) {
    int32_t r = dos_read(f->handle, p + got, want - got);
    if (r < 0) {
      failed(f);
    } else {
      got += static_cast<size_t>(r);
      // A file that gives fewer bytes has ended; the console gives a line at a time.
      if (r == 0 || (got < want && !(f->flags & kText))) f->flags |= kEnd;
    }
  }
  return got / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* f) {
  if (size == 0 || count == 0) return 0;
  if (count > static_cast<size_t>(-1) / size) {
    if (f != nullptr) failed(f);
    return 0;
  }
  if (!prepare_writing(f)) return 0;
  return put_bytes(f, static_cast<const char*>(buffer), size * count) ? count : 0;
}

// The position is worked out here and set from the start: DOS itself would take a position
// before the start of the file (or, in some versions, quietly leave the file where it was).
// Such a position, or one past 2 GB, is refused, and the stream stays where it was (what was
// read ahead is read again).
int fseek(FILE* f, long offset, int origin) {
  uint32_t here, base = 0;
  if (!usable(f) || static_cast<unsigned>(origin) > SEEK_END || !written_out(f) || !position(f, here)) return -1;
  if (origin == SEEK_CUR) base = here;
  if (origin == SEEK_END && dos_seek(f->handle, 0, DOS_SEEK_END, &base) < 0) return failed(f), -1;
  int64_t target = static_cast<int64_t>(base) + offset;
  bool valid = target >= 0 && target <= 0x7FFFFFFF;
  f->flags &= static_cast<uint16_t>(valid ? ~(kReading | kEnd) : ~kReading);
  if (dos_seek(f->handle, static_cast<int32_t>(valid ? target : here), DOS_SEEK_SET, &here) < 0) return failed(f), -1;
  return valid ? 0 : -1;
}

long ftell(FILE* f) {
  uint32_t at;
  if (!usable(f) || !position(f, at)) return -1L;
  return static_cast<long>(at);
}

void rewind(FILE* f) {
  if (fseek(f, 0, SEEK_SET) == 0) f->flags &= static_cast<uint16_t>(~kFailed);
}

int feof(FILE* f) { return f != nullptr && (f->flags & kEnd) != 0; }

int ferror(FILE* f) { return f != nullptr && (f->flags & kFailed) != 0; }

void clearerr(FILE* f) {
  if (f != nullptr) f->flags &= static_cast<uint16_t>(~(kEnd | kFailed));
}

int remove(const char* path) { return path != nullptr && dos_delete(path) >= 0 ? 0 : -1; }

}  // extern "C"
