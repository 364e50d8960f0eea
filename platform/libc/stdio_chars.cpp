// Input by the character and by the line: fgetc, getc, getchar, fgets, ungetc. A stream reads
// ahead into its buffer (a file's comes from the heap on the first call; without one it reads a
// byte at a time). Standard input is text: CR is dropped from CR LF line ends and Ctrl-Z ends
// it. When it is the console, a line is typed with the keys (echoed, Backspace taking back a
// character, Enter ending it) and handed over with its "\n"; Ctrl-Z at the start of a line ends
// the input, and so does Ctrl-C or Ctrl-Break, after which the program can end through its own
// shutdown.
#include <stdio.h>
#include <string.h>

#include "platform/libc/dos_services.h"
#include "platform/libc/stdio_stream.h"

using namespace libc_stdio;

namespace {

constexpr int kCtrlC = 0x03;
constexpr int kBackspace = 0x08;
constexpr int kCtrlZ = 0x1A;

void echo(const char* text, uint32_t n) { dos_write(2, text, n); }

// One line from the keyboard into the stream's buffer; false when the input ends instead.
bool type_line(FILE* f) {
  fflush(stdout);  // a prompt written before the read shows first
  uint16_t n = 0;
  for (;;) {
    int c = dos_read_key() & 0xFF;
    if (c == kCtrlC || (c == kCtrlZ && n == 0)) {
      echo(c == kCtrlC ? "^C\r\n" : "^Z\r\n", 4);
      return false;
    }
    if (c == '\r') {
      echo("\r\n", 2);
      f->buffer[n++] = '\n';
      break;
    }
    if (c == kBackspace) {
      if (n > 0) {
        --n;
        echo("\b \b", 3);
      }
    } else if (c != 0 && c != 0xE0 && c != kCtrlZ && n < kFileBuffer - 1) {  // not a key without a character
      char ch = static_cast<char>(c);
      f->buffer[n++] = ch;
      echo(&ch, 1);
    }
  }
  f->count = n;
  return true;
}

// What was read ahead, into the caller's memory (fread).
LIBC_INTERNAL size_t take(FILE* f, char* into, size_t n) {
  size_t ahead = static_cast<size_t>(f->count - f->next);
  size_t piece = ahead < n ? ahead : n;
  memcpy(into, f->buffer + f->next, piece);
  f->next = static_cast<uint16_t>(f->next + piece);
  if (f->next == f->count) f->flags &= static_cast<uint16_t>(~kReading);
  return piece;
}

// The next byte as DOS has it, or EOF.
int next_byte(FILE* f) {
  take_ahead = take;
  if ((f->flags & kReading) && f->next < f->count) return static_cast<unsigned char>(f->buffer[f->next++]);
  f->flags &= static_cast<uint16_t>(~kReading);
  if (f->flags & kEnd) return EOF;
  if ((f->flags & (kText | kChecked)) == kText) {  // the first read of standard input
    f->flags |= kChecked;
    int32_t info = dos_device_info(f->handle);
    if (info >= 0 && (info & (DOS_DEVICE | DOS_CONSOLE_INPUT)) == (DOS_DEVICE | DOS_CONSOLE_INPUT)) f->flags |= kConsole;
  }
  if (!give_buffer(f)) {
    unsigned char c;  // no memory: a byte at a time (the console's through DOS's own line input)
    int32_t r = dos_read(f->handle, &c, 1);
    if (r == 1) return c;
    f->flags |= r < 0 ? kFailed : kEnd;
    return EOF;
  }
  if (f->flags & kConsole) {
    if (!type_line(f)) {
      f->flags |= kEnd;
      return EOF;
    }
  } else {
    int32_t r = dos_read(f->handle, f->buffer, kFileBuffer);
    if (r <= 0) {
      f->flags |= r < 0 ? kFailed : kEnd;
      return EOF;
    }
    f->count = static_cast<uint16_t>(r);
  }
  f->next = 0;
  f->flags |= kReading;
  return static_cast<unsigned char>(f->buffer[f->next++]);
}

}  // namespace

extern "C" {

int fgetc(FILE* f) {
  if (!usable(f)) return EOF;
  if (!(f->flags & kRead) || !written_out(f)) {
    f->flags |= kFailed;
    return EOF;
  }
  for (;;) {
    int c = next_byte(f);
    if (!(f->flags & kText)) return c;
    if (c == '\r') continue;  // the CR of a DOS line end
    if (c != kCtrlZ) return c;
    f->flags = static_cast<uint16_t>((f->flags | kEnd) & ~kReading);  // the end of a DOS text
    return EOF;
  }
}

int getc(FILE* f) { return fgetc(f); }

int getchar(void) { return fgetc(stdin); }

char* fgets(char* s, int size, FILE* f) {
  if (s == nullptr || size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = fgetc(f);
    if (c == EOF) break;
    s[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if ((n == 0 && size > 1) || ferror(f)) return nullptr;
  s[n] = 0;
  return s;
}

// The character goes in front of the read-ahead (into a buffer of its own when nothing is read
// ahead), so that the stream's position is one less, as the standard says. Only one is sure to
// be taken: one more is refused when the read-ahead has no room in front.
int ungetc(int c, FILE* f) {
  if (c == EOF || !usable(f) || !(f->flags & kRead) || !written_out(f)) return EOF;
  take_ahead = take;
  if (!(f->flags & kReading)) {
    if (!give_buffer(f)) return EOF;
    f->count = f->next = 1;
    f->flags |= kReading;
  }
  if (f->next == 0) return EOF;
  f->buffer[--f->next] = static_cast<char>(c);
  f->flags &= static_cast<uint16_t>(~kEnd);
  return static_cast<unsigned char>(c);
}

}  // extern "C"
