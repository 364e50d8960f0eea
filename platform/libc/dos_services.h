// The DOS services under the C library of this folder: what each form of the DOS platform (the
// tiny-model .COM in platform/dos/, the 32-bit form beside it) gives it, and the one thing the C
// library gives back (`libc_flush_output`). The C library itself is the same code for every form:
// 32-bit int and pointers, nothing about segments.
//
// Every pointer here is an ordinary pointer of the program; a form whose DOS cannot reach the
// program's memory directly copies through memory of its own. A failed call returns a negative
// number, minus DOS's error code (2 file not found, 3 path not found, 4 no handle left, 5 access
// denied, 6 bad handle, 12h no more files), and never stops the program: the critical-error
// handler makes DOS fail a call rather than ask the user.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- Files on DOS handles (INT 21h) -----------------------------------------------------------
// Handles 0, 1 and 2 are standard input, output and error, open when the program starts.

enum { DOS_OPEN_READ = 0, DOS_OPEN_WRITE = 1, DOS_OPEN_READ_WRITE = 2 };
enum { DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1, DOS_SEEK_END = 2 };

int32_t dos_open(const char* path, int access);  // 3Dh, access DOS_OPEN_*: the handle, or -error
int32_t dos_create(const char* path);            // 3Ch, plain attributes: made, or emptied if it exists; open for both; the handle
int32_t dos_close(int handle);                   // 3Eh: not negative, or -error
// 3Fh: up to n bytes into buffer, in as many calls as the form needs. The count read: fewer than
// n at the end of the file, or when a device (the console) gives one line. -error when nothing
// could be read; an error after some bytes ends the read with their count.
int32_t dos_read(int handle, void* buffer, uint32_t n);
// 40h: n bytes from buffer, in as many calls as the form needs. The count written: fewer than n
// when the disk is full. n = 0 writes nothing and returns 0 (DOS itself would cut the file at
// the handle's position). Bytes go as they are: no line ends are changed.
int32_t dos_write(int handle, const void* buffer, uint32_t n);
// 42h: the position moved by offset from origin (DOS_SEEK_*); the new position into *position.
// 0, or -error. DOS takes a position before the start of the file: callers check first.
int32_t dos_seek(int handle, int32_t offset, int origin, uint32_t* position);
int32_t dos_delete(const char* path);                  // 41h: not negative, or -error
int32_t dos_rename(const char* from, const char* to);  // 56h: not negative, or -error (the target must not exist)
// 4400h: the device information word, or -error. Bit 7 set for a device; then bit 0 is the
// console's input and bit 1 its output.
int32_t dos_device_info(int handle);

enum { DOS_DEVICE = 0x80, DOS_CONSOLE_INPUT = 0x01, DOS_CONSOLE_OUTPUT = 0x02 };

// ---- Clock and calendar ------------------------------------------------------------------------

typedef struct DosDateTime {
  uint16_t year;       // 1980 to 2099
  uint8_t month;       // 1 to 12
  uint8_t day;         // 1 to 31
  uint8_t hour;        // 0 to 23
  uint8_t minute;      // 0 to 59
  uint8_t second;      // 0 to 59
  uint8_t hundredths;  // 0 to 99
} DosDateTime;

// INT 21h 2Ah and 2Ch: DOS's date and time, as its clock has them (local time, no zone). Read so
// that the two belong together: the date again when the time went past midnight meanwhile.
void dos_date_time(DosDateTime* now);

// The BIOS's tick count, 0040:006Ch: ticks since midnight at 1,193,182 / 65,536 Hz (about 18.2),
// 1,573,040 a day. Read without INT 1Ah AH=00h, which would take DOS's midnight flag.
uint32_t dos_bios_ticks(void);

// ---- The program's surroundings -----------------------------------------------------------------

// The environment's strings, "NAME=value" each with a zero after it and one more zero after the
// last, in the program's memory (a form that finds them elsewhere copies them there on the first
// call and hands out the same copy after). Null when there are none or no memory for the copy.
const char* dos_environment(void);

// Memory for the heap: a region the allocator may use for the rest of the run, at *start, of the
// size returned; 0 when the form has no more. `least` is the size the allocator needs now: a
// form that can make regions (DOS memory blocks, extended memory) makes one of at least that; a
// form that has only fixed regions hands out the next one whatever its size. The allocator asks
// again whenever its regions cannot satisfy a request, so a form is asked about its regions one
// after the other, never for one twice.
size_t dos_heap_region(size_t least, void** start);

// INT 16h AH=00h: waits for a keystroke and takes it (scan code << 8 | character). A Ctrl-C or
// Ctrl-Break that the break handlers took meanwhile comes back as the Ctrl-C keystroke (2E03h)
// and is taken.
uint16_t dos_read_key(void);

// A Ctrl-C or Ctrl-Break has been pressed (the form's break handlers saw it) and not yet taken
// by dos_read_key or dos_clear_break.
int dos_break_pending(void);
void dos_clear_break(void);

// Ends the program with the exit code (INT 21h AH=4Ch), after the form has given back what it
// took (interrupt vectors, the timer's rate). The C library's exit calls it last.
__attribute__((noreturn)) void dos_terminate(int code);

// ---- What the C library gives a form ------------------------------------------------------------

// Set by the C library while a stream holds written bytes not yet handed to DOS; null otherwise.
// A form that writes to handle 1 or 2 itself (hw_write_stdout) calls it first, so that the
// program's output keeps its order. The form's start-up ends with exit(main(argc, argv)), and
// exit calls it too before dos_terminate.
extern void (*libc_flush_output)(void);

#ifdef __cplusplus
}
#endif
