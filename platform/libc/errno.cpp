// The error number behind errno.
#include <errno.h>

_LIBC_BEGIN
int _libc_errno;
_LIBC_END
