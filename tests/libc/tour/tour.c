/* libctour: one program through each header of the DOS C library, printing what each gives.
   Built for the virtual PC, as LIBCTOUR.COM and as a page; tests/libc/run_everywhere.sh runs it
   on all three and holds their outputs to each other, line for line. It prints only what must
   be the same everywhere (no sizes of long, no times of day, no texts of the host's errors),
   reads its DATA file TOUR.TXT from drive C:, and standard input must be empty. It shows a
   picture meanwhile (mode 0, a band of colours), which the runner records. */
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <mx.h>

/* The C standard fixes only the sign of a strcmp or memcmp result, so it is cut to -1, 0 or 1
   before printing to keep the outputs equal everywhere. */
static int sign(int v) { return (v > 0) - (v < 0); }

/* Compares instead of subtracting, since x - y can overflow for distant values. qsort and bsearch
   must share this order. */
static int compare_ints(const void* a, const void* b) {
  int x = *(const int*)a, y = *(const int*)b;
  return (x > y) - (x < y);
}

/* Registered in tour_stdlib; it runs once main has returned, so its line follows "main: returns
   0". */
static void said_at_exit(void) { puts("exit: the atexit routine ran, after main"); }

/* Returns what vsnprintf returns: the length the whole text needs, even when the buffer holds
   less. */
static int format(char* buffer, size_t size, const char* text, ...) {
  va_list args;
  int n;
  va_start(args, text);
  n = vsnprintf(buffer, size, text, args);
  va_end(args);
  return n;
}

static void tour_stdio(void) {
  char buffer[64];
  /* Gives 48 characters, which with the terminator fit the 64. %5.2f pads to " 3.14", %g keeps
     0.0001 out of exponent form and %+03d gives "+07". */
  int n = sprintf(buffer, "%d|%5.2f|%-4s|%x|%o|%e|%g|%c|%%|%+03d", -42, 3.14159, "ab", 255u, 8u, 12345.678, 0.0001, 'z', 7);
  printf("stdio: sprintf %d \"%s\"\n", n, buffer);
  /* Room for 8 keeps 7 characters and the terminator, "longer ", while the count returned is 17. */
  n = format(buffer, 8, "%s", "longer than eight");
  printf("stdio: vsnprintf %d \"%s\"\n", n, buffer);
  /* The sign counts in the zero-padded width ("-001.500"), 99.5 rounds up to "1e+02", and %#x
     gives a zero no 0x prefix. */
  n = snprintf(buffer, sizeof buffer, "%08.3f %.0e %#x %lld", -1.5, 99.5, 0u, -9000000000LL);
  printf("stdio: snprintf %d \"%s\"\n", n, buffer);
  fputs("stdio: fputs, ", stdout);
  putchar('p');
  fputc('c', stdout);
  putc('\n', stdout);
  fprintf(stdout, "stdio: fprintf to stdout %s\n", "ok");
  fwrite("stdio: fwrite to stdout\n", 1, 24, stdout);
  /* The inner puts runs while the arguments are evaluated, so its line comes out before this one. */
  printf("stdio: puts %s\n", puts("stdio: puts") >= 0 ? "ok" : "failed");
  printf("stdio: standard input ends at once: %s\n", getchar() == EOF ? "yes" : "no");
}

static void tour_files(void) {
  char line[80];
  char whole[200];
  FILE* f = fopen("TOUR.TXT", "r");
  int lines = 0, c;
  size_t n;
  if (f == NULL) {
    puts("files: TOUR.TXT cannot be opened");
    return;
  }
  while (fgets(line, sizeof line, f) != NULL) {
    /* strcspn gives the length when there is no newline, so a last line without one is kept whole. */
    line[strcspn(line, "\n")] = 0;
    printf("files: line %d \"%s\"\n", ++lines, line);
  }
  printf("files: end %d, error %d, at %ld\n", feof(f) != 0, ferror(f) != 0, ftell(f));
  rewind(f);
  c = fgetc(f);
  /* Separate calls, because the order in which one printf's arguments are evaluated is not fixed
     and these reads depend on each other. */
  printf("files: first character '%c'", c);
  printf(", given back '%c'", ungetc('Q', f));
  printf(", read again '%c'\n", getc(f));
  printf("files: at %ld after fgetc, ungetc and getc\n", ftell(f));
  /* Asking for 200 bytes so near the end gives a short count and sets the end-of-file flag. */
  fseek(f, -3, SEEK_END);
  n = fread(whole, 1, sizeof whole, f);
  printf("files: fread from 3 before the end: %u bytes, end %d\n", (unsigned)n, feof(f) != 0);
  /* A refused seek leaves the position as it was. The result is kept first, so that ftell runs
     after the seek. */
  c = fseek(f, -100, SEEK_SET);
  printf("files: seek before the start: %d, at %ld\n", c, ftell(f));
  fseek(f, 4, SEEK_SET);
  n = fread(whole, 1, 7, f);
  whole[n] = 0;
  printf("files: 7 bytes from 4: \"%s\", then fgetc '%c'\n", whole, fgetc(f));
  printf("files: fclose %d\n", fclose(f));

  f = fopen("TOURTMP.TXT", "w");
  if (f == NULL) {
    puts("files: TOURTMP.TXT cannot be made");
    return;
  }
  fprintf(f, "written %d", 1);
  fputc(',', f);
  fputs(" then more", f);
  printf("files: written so far %ld\n", ftell(f));
  fclose(f);
  /* Mode "a" writes after the 20 characters already there; the 13 added make 33 to read back. */
  f = fopen("TOURTMP.TXT", "a");
  fwrite(" and appended", 1, 13, f);
  fflush(f);
  fclose(f);
  f = fopen("TOURTMP.TXT", "rb");
  /* One byte is held back for the terminator, as fread adds none. */
  n = fread(whole, 1, sizeof whole - 1, f);
  whole[n] = 0;
  fclose(f);
  printf("files: read back %u bytes \"%s\"\n", (unsigned)n, whole);
  c = remove("TOURTMP.TXT");
  printf("files: remove %d, then open %s\n", c, fopen("TOURTMP.TXT", "r") == NULL ? "refused" : "done");
  printf("files: a mode that is none %s\n", fopen("TOUR.TXT", "rw") == NULL ? "refused" : "taken");
}

static void tour_string(void) {
  char a[40], b[40];
  char text[] = "one, two;;three";
  char* token;
  strcpy(a, "hello");
  strcat(a, ", world");
  /* Three characters of a longer source are copied without a terminator, so b[3] must be set
     before strncat looks for the end. The result is "abcxy". */
  strncpy(b, "abcdef", 3);
  b[3] = 0;
  strncat(b, "xy", 5);
  printf("string: \"%s\" %u, \"%s\"\n", a, (unsigned)strlen(a), b);
  printf("string: compare %d %d %d %d\n", sign(strcmp("abc", "abd")), sign(strcmp("b", "a")), strcmp("x", "x"),
         sign(strncmp("abcX", "abcY", 3)));
  printf("string: chr %d, rchr %d, str %d, spn %u, cspn %u, pbrk '%c'\n", (int)(strchr(a, 'o') - a),
         (int)(strrchr(a, 'o') - a), (int)(strstr(a, "world") - a), (unsigned)strspn(a, "hel"),
         (unsigned)strcspn(a, ","), *strpbrk(a, "wr"));
  printf("string: tokens");
  /* strtok writes terminators into text, which must therefore be an array and not a literal. A run
     of separators counts as one, giving one, two and three. */
  for (token = strtok(text, ",; "); token != NULL; token = strtok(NULL, ",; ")) printf(" [%s]", token);
  printf("\n");
  memset(b, '-', 10);
  memcpy(b, "copy", 4);
  /* Source and destination overlap, which memcpy does not allow: "copy------" becomes
     "cocopy----", with 'y' at 5. */
  memmove(b + 2, b, 6);
  b[10] = 0;
  printf("string: memory \"%s\", memchr %d, memcmp %d, strerror %s\n", b, (int)((char*)memchr(b, 'y', 10) - b),
         sign(memcmp("ab", "ac", 2)), strerror(ERANGE) != NULL ? "a text" : "none");
}

static void tour_ctype(void) {
  int counts[13] = {0};
  int c;
  /* Starts at -1, the usual EOF, which these functions must accept besides the values of an
     unsigned char. */
  for (c = -1; c < 256; ++c) {
    counts[0] += isalnum(c) != 0;
    counts[1] += isalpha(c) != 0;
    counts[2] += isblank(c) != 0;
    counts[3] += iscntrl(c) != 0;
    counts[4] += isdigit(c) != 0;
    counts[5] += isgraph(c) != 0;
    counts[6] += islower(c) != 0;
    counts[7] += isprint(c) != 0;
    counts[8] += ispunct(c) != 0;
    counts[9] += isspace(c) != 0;
    counts[10] += isupper(c) != 0;
    counts[11] += isxdigit(c) != 0;
    counts[12] += toupper(c) != c || tolower(c) != c;
  }
  printf("ctype:");
  for (c = 0; c < 13; ++c) printf(" %d", counts[c]);
  printf(", '%c' '%c'\n", toupper('q'), tolower('Q'));
}

static void tour_stdlib(void) {
  int values[20], i, key;
  char* end;
  /* Division truncates toward zero and the remainder takes the dividend's sign: -3 and -2 here, -3
     and 2 for 17 by -5. */
  div_t d = div(-17, 5);
  ldiv_t ld = ldiv(17L, -5L);
  int* many[50];
  char* grown;
  int* zeros;
  int ok = 1;
  static const char hex[] = "0x1F!", none[] = "x";
  printf("stdlib: atoi %d, atol %ld, abs %d, labs %ld, div %d %d, ldiv %ld %ld\n", atoi("  -123x"), atol("456"), abs(-9),
         labs(-70000L), d.quot, d.rem, ld.quot, ld.rem);
  /* Base 0 takes the base from the prefix: 0x1F is 31, stopping at '!' after 4 characters, and 077
     below is octal 63. */
  long v = strtol(hex, &end, 0);
  printf("stdlib: strtol %ld (%d)", v, (int)(end - hex));
  printf(", %ld", strtol("077", NULL, 0));
  printf(", %ld", strtol("-2147483648", NULL, 10));
  printf(", %lu", strtoul("4294967295", NULL, 10));
  printf(", %ld", strtol("zz", NULL, 36));
  /* A successful call does not clear errno, so it is zeroed first. Only the error is printed,
     since the clamped value depends on the width of long. */
  errno = 0;
  v = strtol("99999999999999999999999", NULL, 10);
  printf(", too large: %s", errno == ERANGE ? "ERANGE" : "no error");
  v = strtol(none, &end, 10);
  printf(", none %ld (%d)\n", v, (int)(end - none));
  srand(42);
  printf("stdlib: rand after srand(42)");
  for (i = 0; i < 4; ++i) printf(" %d", rand());
  printf(", at most %d\n", RAND_MAX);
  /* 37 and 101 share no factor, so the 20 values are distinct, within -50 to 50: bsearch can find
     values[7] only at 7, and 1000 is missing. */
  for (i = 0; i < 20; ++i) values[i] = (i * 37 + 11) % 101 - 50;
  qsort(values, 20, sizeof values[0], compare_ints);
  printf("stdlib: qsort");
  for (i = 0; i < 20; ++i) printf(" %d", values[i]);
  key = values[7];
  printf(", bsearch %d", (int)((int*)bsearch(&key, values, 20, sizeof values[0], compare_ints) - values));
  key = 1000;
  printf(", missing %s\n", bsearch(&key, values, 20, sizeof values[0], compare_ints) == NULL ? "null" : "found");
  /* Block i holds i + 1 ints with i in its last one. Freeing every other block leaves holes for
     the later allocations, and the surviving marks then show whether anything was overwritten. */
  for (i = 0; i < 50; ++i) {
    many[i] = (int*)malloc(sizeof(int) * (size_t)(i + 1));
    if (many[i] == NULL) ok = 0;
    else many[i][i] = i;
  }
  for (i = 0; i < 50; i += 2) free(many[i]);
  grown = (char*)malloc(10);
  strcpy(grown, "kept");
  grown = (char*)realloc(grown, 1000);
  zeros = (int*)calloc(100, sizeof(int));
  for (i = 0; i < 100 && zeros != NULL; ++i) ok = ok && zeros[i] == 0;
  for (i = 1; i < 50; i += 2) ok = ok && many[i][i] == i;
  printf("stdlib: heap %s, realloc kept \"%s\"\n", ok && grown != NULL && zeros != NULL ? "ok" : "failed", grown);
  free(grown);
  free(zeros);
  for (i = 1; i < 50; i += 2) free(many[i]);
  printf("stdlib: getenv of a name not set %s\n", getenv("MX_TOUR_NOT_SET") == NULL ? "null" : "found");
  printf("stdlib: atexit %d\n", atexit(said_at_exit));
}

static void tour_time(void) {
  /* 2001-09-09 01:46:40 in universal time, a Sunday (0), day 251 counted from 0. */
  time_t t = 1000000000;
  struct tm* g = gmtime(&t);
  struct tm fields;
  time_t now = time(NULL);
  clock_t start = clock();
  printf("time: gmtime %04d-%02d-%02d %02d:%02d:%02d, weekday %d, day of the year %d\n", g->tm_year + 1900, g->tm_mon + 1,
         g->tm_mday, g->tm_hour, g->tm_min, g->tm_sec, g->tm_wday, g->tm_yday);
  memset(&fields, 0, sizeof fields);
  fields.tm_year = 124;
  fields.tm_mon = 0;
  /* mktime carries the 32nd into 2024-02-01, a Thursday (4). Noon keeps an hour's shift for summer
     time from changing the date. */
  fields.tm_mday = 32;
  fields.tm_hour = 12;
  fields.tm_isdst = -1;
  mktime(&fields);
  printf("time: mktime of January 32nd: %04d-%02d-%02d, weekday %d\n", fields.tm_year + 1900, fields.tm_mon + 1,
         fields.tm_mday, fields.tm_wday);
  printf("time: now is after 2001: %s, clock counts on: %s, difftime %.1f\n", now > t ? "yes" : "no",
         clock() >= start ? "yes" : "no", difftime(t + 90, t));
}

static void tour_math(void) {
  /* Ten significant digits leave out the last bits, where maths libraries may differ. */
  printf("math: %.10g %.10g %.10g %.10g %.10g %.10g\n", sqrt(2.0), sin(1.0), cos(1.0), tan(1.0), 4 * atan(1.0),
         atan2(-1.0, -1.0));
  printf("math: %.10g %.10g %.10g %.10g %.10g %.10g\n", exp(1.0), log(10.0), log10(1000.0), pow(2.0, 0.5), pow(-2.0, 3.0),
         asin(0.5) + acos(0.5));
  /* round takes halves away from zero (3), and fmod keeps the dividend's sign (-1.5). */
  printf("math: %g %g %g %g %g %g %g\n", floor(-2.5), ceil(-2.5), trunc(-2.7), round(2.5), fabs(-3.0), fmod(7.5, 2.0),
         fmod(-7.5, 2.0));
  /* M_PI is only the nearest double to pi, so its sine is about 1.22e-16, not 0. */
  printf("math: sin(pi) %.3g, sqrt(-1) %s, 1/0 %s, HUGE_VAL %s\n", sin(M_PI), isnan(sqrt(-1.0)) ? "not a number" : "a number",
         isinf(1.0 / (double)(INT_MAX - INT_MAX)) ? "infinite" : "finite", HUGE_VAL > 1e308 ? "infinite" : "finite");
}

int main(void) {
  int16_t x;
  assert(CHAR_BIT == 8 && INT_MAX == 2147483647);
  mx_set_mode(0, 320);
  /* Sixteen bars side by side, from x = 0 to 300, in colours 32 to 47. */
  for (x = 0; x < 320; x += 20) mx_fill_rect(x, 90, (int16_t)(x + 20), 110, 0, (uint16_t)(32 + x / 20));
  /* The first retrace may come at once; waiting for a second leaves the picture up for a whole
     frame. */
  mx_wait_retrace();
  mx_wait_retrace();
  tour_stdio();
  tour_files();
  tour_string();
  tour_ctype();
  tour_stdlib();
  tour_time();
  tour_math();
  mx_wait_retrace();
  mx_set_text_mode();
  puts("main: returns 0");
  return 0;
}
