# The C library of the DOS forms, machine-independent: the sources a form's platform compiles
# with its own toolchain beside its DOS services (dos_services.h), and the headers its
# toolchain puts in place of the host's. Included by each form's CMakeLists (platform/dos/ for
# the tiny model); the host's tests compile MX_LIBC_TESTED_SOURCES on their own (tests/libc/).
set(MX_LIBC_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MX_LIBC_INCLUDE_DIR ${MX_LIBC_DIR}/include)
# The parts that are plain computation, which the host's tests hold against the host's C library.
set(MX_LIBC_TESTED_SOURCES
  ${MX_LIBC_DIR}/convert.cpp
  ${MX_LIBC_DIR}/ctype.cpp
  ${MX_LIBC_DIR}/errno.cpp
  ${MX_LIBC_DIR}/heap.cpp
  ${MX_LIBC_DIR}/integer.cpp
  ${MX_LIBC_DIR}/math.cpp
  ${MX_LIBC_DIR}/memory.cpp
  ${MX_LIBC_DIR}/rand.cpp
  ${MX_LIBC_DIR}/sort.cpp
  ${MX_LIBC_DIR}/string.cpp
  ${MX_LIBC_DIR}/time.cpp)
set(MX_LIBC_SOURCES ${MX_LIBC_TESTED_SOURCES}
  ${MX_LIBC_DIR}/exit.cpp
  ${MX_LIBC_DIR}/format.cpp
  ${MX_LIBC_DIR}/format_float.cpp
  ${MX_LIBC_DIR}/getenv.cpp
  ${MX_LIBC_DIR}/stdio_chars.cpp
  ${MX_LIBC_DIR}/stdio_file.cpp
  ${MX_LIBC_DIR}/stdio_print.cpp)
