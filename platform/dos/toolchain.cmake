# The host's g++ as a compiler for 16-bit real mode: 32-bit code with operand and address size
# prefixes (-m16), for the 386 instruction set, freestanding, with the C library pieces and
# headers of platform/libc instead of the host's.
set(CMAKE_SYSTEM_NAME Generic)
set(MX_PLATFORM dos)  # mx_add_program builds the programs' DOS form
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Each function and datum goes in a section of its own and the link drops the ones a program
# never reaches (--gc-sections): a .COM holds only what it uses of the library. Data is aligned
# as its type needs and no more (-malign-data=abi): the 32-byte alignment the compiler gives
# larger arrays by default buys a 386 nothing and cost a program a few hundred bytes of padding.
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE MX_DOS_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(MX_DOS_TARGET_FLAGS
    "-m16 -march=i386 -Os -fomit-frame-pointer -ffunction-sections -fdata-sections -ffreestanding -fno-pie -fno-stack-protector -fcf-protection=none"
    " -malign-data=abi"
    " -fno-asynchronous-unwind-tables -mpreferred-stack-boundary=2"
    " -nostdinc -isystem ${CMAKE_CURRENT_LIST_DIR}/../libc/include -isystem ${MX_DOS_GCC_INCLUDE}")
string(CONCAT MX_DOS_TARGET_FLAGS ${MX_DOS_TARGET_FLAGS})
set(CMAKE_C_FLAGS_INIT "${MX_DOS_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
# Every C++ file of the DOS build sees the inline platform operations (hw_inline.h, which
# includes platform/hw.h), so a port write or a store in a drawing loop is an instruction there.
set(CMAKE_CXX_FLAGS_INIT
    "${MX_DOS_TARGET_FLAGS} -include ${CMAKE_CURRENT_LIST_DIR}/hw_inline.h -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -no-pie -Wl,--no-dynamic-linker -Wl,-z,noexecstack -Wl,--build-id=none -Wl,--gc-sections -Wl,--no-warn-rwx-segments")
