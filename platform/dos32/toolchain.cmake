# The host's g++ as a compiler for the 32-bit DOS form: flat 32-bit code for the 386 instruction
# set (-m32), freestanding, with the C library of platform/libc and its headers instead of the
# host's. The program runs in protected mode under the extender of this folder (README.md).
set(CMAKE_SYSTEM_NAME Generic)
set(MX_PLATFORM dos32)  # mx_add_program builds the programs' 32-bit DOS form
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Each function and datum in a section of its own, dropped by the link when nothing reaches it.
# Built for speed: the 32-bit form has room enough. MX_DOS32 tells code that differs per form.
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE MX_DOS32_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
# The C library's headers (platform/libc/include), beside this folder in the tree and in the
# installed package alike.
get_filename_component(MX_DOS32_C_HEADERS ${CMAKE_CURRENT_LIST_DIR}/../libc/include ABSOLUTE)
set(MX_DOS32_TARGET_FLAGS
    "-m32 -march=i386 -O2 -DMX_DOS32=1 -fomit-frame-pointer -ffunction-sections -fdata-sections -ffreestanding -fno-pie -fno-pic"
    " -fno-stack-protector -fcf-protection=none -fno-asynchronous-unwind-tables"
    " -fno-align-functions -fno-align-jumps -fno-align-loops -fno-align-labels"
    " -nostdinc -isystem ${MX_DOS32_C_HEADERS} -isystem ${MX_DOS32_GCC_INCLUDE}")
string(CONCAT MX_DOS32_TARGET_FLAGS ${MX_DOS32_TARGET_FLAGS})
set(CMAKE_C_FLAGS_INIT "${MX_DOS32_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m32 -march=i386 -I${CMAKE_CURRENT_LIST_DIR}")
# Every C++ file sees the inline platform operations (hw_inline.h, which includes platform/hw.h).
set(CMAKE_CXX_FLAGS_INIT
    "${MX_DOS32_TARGET_FLAGS} -include ${CMAKE_CURRENT_LIST_DIR}/hw_inline.h -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -nostdlib -static -no-pie -Wl,--build-id=none -Wl,--gc-sections -Wl,--no-warn-rwx-segments -Wl,-z,noexecstack")
