// getenv over the environment strings the form hands out (dos_environment).
#include <stdlib.h>
#include <string.h>

#include "platform/libc/dos_services.h"

_LIBC_BEGIN

// Names match as written: DOS's SET writes them in capitals.
char* getenv(const char* name) {
  const char* strings = dos_environment();
  if (strings == nullptr || name == nullptr) return nullptr;
  size_t n = strlen(name);
  if (n == 0 || strchr(name, '=') != nullptr) return nullptr;
  for (const char* s = strings; *s != 0; s += strlen(s) + 1) {
    if (strncmp(s, name, n) == 0 && s[n] == '=') return const_cast<char*>(s + n + 1);
  }
  return nullptr;
}

_LIBC_END
