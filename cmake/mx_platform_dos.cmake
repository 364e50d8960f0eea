# The DOS platform of mx_add_program: NAME.COM, a tiny-model real-mode program made by the host's
# g++ with -m16 (platform/dos/README.md), from the program's sources, the library built for DOS
# (mx::mx) and the platform (mx::dos: start-up, platform operations, C library pieces, linker
# script). MX_DOS_PLATFORM_DIR is the folder of the platform's files (toolchain.cmake,
# com_sizes.sh): platform/dos in this repository, lib/mx/dos in an installed package.
include_guard(GLOBAL)
list(APPEND MX_PROGRAM_PLATFORMS dos)
set(MX_DOS AUTO CACHE STRING "Build the programs for DOS as NAME.COM: AUTO (where the DOS toolchain works), ON or OFF")
set_property(CACHE MX_DOS PROPERTY STRINGS AUTO ON OFF)

function(_mx_platform_dos_toolchain result)
  set(${result} ${MX_DOS_PLATFORM_DIR}/toolchain.cmake PARENT_SCOPE)
endfunction()

# The toolchain works when g++ compiles 16-bit code, objcopy is there, and (for an installed
# package) the library was installed for DOS too.
function(_mx_platform_dos_available result)
  if(DEFINED MX_DOS_LIBRARY_INSTALLED AND NOT MX_DOS_LIBRARY_INSTALLED)
    set(${result} OFF PARENT_SCOPE)
    return()
  endif()
  if(NOT DEFINED CACHE{MX_DOS_TOOLCHAIN_WORKS})
    set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/mx_dos_check)
    file(WRITE ${dir}/check.cpp "int f(int x) { return x + 1; }\n")
    find_program(MX_OBJCOPY objcopy)
    execute_process(COMMAND g++ -m16 -march=i386 -ffreestanding -nostdinc -c check.cpp -o check.o
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0 AND MX_OBJCOPY)
      set(works ON)
    else()
      set(works OFF)
    endif()
    set(MX_DOS_TOOLCHAIN_WORKS ${works} CACHE INTERNAL "g++ builds 16-bit code")
  endif()
  set(${result} ${MX_DOS_TOOLCHAIN_WORKS} PARENT_SCOPE)
endfunction()

function(_mx_program_dos name sources libraries)
  string(TOUPPER ${name} upper)
  if(NOT name MATCHES "^[A-Za-z0-9_-]+$" OR name MATCHES ".........")
    message(FATAL_ERROR "mx_add_program(${name}): a DOS program's name is 1 to 8 letters, digits, _ or -")
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${upper} SUFFIX .elf)
  target_link_libraries(${name} PRIVATE ${libraries} mx::dos)
  target_link_options(${name} PRIVATE -Wl,-Map=${upper}.map)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND objcopy -O binary $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/${upper}.COM
    COMMAND sh ${MX_DOS_PLATFORM_DIR}/com_sizes.sh $<TARGET_FILE:${name}> ${upper}.COM
    VERBATIM)
endfunction()
