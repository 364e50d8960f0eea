// The stream record behind FILE and the few routines the parts of stdio share: the layer of
// buffered DOS handles (stdio_file.cpp) under the formatting (stdio_print.cpp) and the character
// routines (stdio_chars.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// A stream's buffer holds either bytes written and not yet handed to DOS (`kWriting`, `count`
// of them) or bytes read ahead from DOS (`kReading`, `next` up to `count` still to come), never
// both; a stream with no buffer goes straight to DOS each call. A character given back by
// ungetc goes into the read-ahead, in front of the next byte, so that it counts in the stream's
// position as the standard says (one less).
struct FILE {
  char* buffer;     // null with no buffer
  uint16_t flags;   // libc_stdio::k...
  uint16_t count;   // bytes in the buffer
  uint16_t next;    // reading: the next byte of the buffer to hand out
  int16_t handle;   // the DOS handle, while kRead or kWrite is set (the record is free otherwise)
};

// The routines the parts of stdio share take their arguments in registers on the x86 forms: in
// the tiny model every call's stack pushes cost bytes of the program's one segment.
#if defined(__i386__)
#define LIBC_INTERNAL __attribute__((regparm(3)))
#else
#define LIBC_INTERNAL
#endif

namespace libc_stdio {

constexpr uint16_t kFileBuffer = 512;    // a file's buffer, from the heap
constexpr uint16_t kOutputBuffer = 128;  // standard output's own

constexpr uint16_t kRead = 0x0001;
constexpr uint16_t kWrite = 0x0002;
constexpr uint16_t kAppend = 0x0004;
constexpr uint16_t kEnd = 0x0008;       // a read reached the end of the file
constexpr uint16_t kFailed = 0x0010;    // a call failed
constexpr uint16_t kText = 0x0020;      // a standard stream: "\n" goes out as CR LF, CR is dropped on input
constexpr uint16_t kWriting = 0x0040;   // the buffer holds written bytes
constexpr uint16_t kReading = 0x0080;   // the buffer holds bytes read ahead
constexpr uint16_t kOwned = 0x0200;     // the buffer came from malloc: fclose gives it back
constexpr uint16_t kLine = 0x0400;      // written out at each "\n" (standard output on the console)
constexpr uint16_t kChecked = 0x0800;   // a standard stream's handle has been asked whether it is the console
constexpr uint16_t kConsole = 0x1000;   // standard input is the console's keyboard

LIBC_INTERNAL bool usable(FILE* f);
// The size of the stream's buffer: a file's from the heap, standard output's own, or none.
inline uint16_t buffer_size(const FILE* f) {
  return f->buffer == nullptr ? 0 : (f->flags & kOwned) ? kFileBuffer : kOutputBuffer;
}
// Hands the written bytes to DOS; false (and the error flag) unless all of them went.
LIBC_INTERNAL bool flush_written(FILE* f);
// The parts of a stream that only writing and reading by the character create, reached from the
// calls every program makes (fread, fseek, fclose) through pointers that those parts set: a
// program that only reads files with fread links neither. `flush` is flush_written, set by the
// first write; `take_ahead` moves the bytes read ahead (and given back) into the
// caller's memory, set by the first read by the character. Each returns what its name says.
extern LIBC_INTERNAL bool (*flush)(FILE* f);
extern LIBC_INTERNAL size_t (*take_ahead)(FILE* f, char* into, size_t n);
inline bool written_out(FILE* f) { return !(f->flags & kWriting) || flush(f); }
// Ends a read-ahead: the handle goes back to where the program's reading stands.
LIBC_INTERNAL bool end_reading(FILE* f);
// Bytes into the stream as a program writes them (a standard stream's "\n" as CR LF); false
// unless all of them were taken.
LIBC_INTERNAL bool put_bytes(FILE* f, const char* p, size_t n);
// A buffer for the stream when it has none and memory allows; false when it stays without.
LIBC_INTERNAL bool give_buffer(FILE* f);
// A stream a program is about to write to with fwrite, fputs, fputc or fprintf: open for
// writing (else the error flag), the read-ahead given back, a buffer for a file, and in "a"
// mode the handle at the end of the file. False when it cannot be written.
LIBC_INTERNAL bool prepare_writing(FILE* f);

}  // namespace libc_stdio
