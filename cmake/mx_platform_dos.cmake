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
  # Checked again while it does not work: the toolchain may have been installed since.
  if(NOT DEFINED CACHE{MX_DOS_TOOLCHAIN_WORKS} OR NOT MX_DOS_TOOLCHAIN_WORKS)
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

# A program built for DOS is NAME.COM: refused, with the rule, when DOS cannot take the name.
function(_mx_dos_program_name name)
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[A-Za-z0-9_-]+$" OR length GREATER 8)
    if(length GREATER 8)
      set(why "\"${name}\" has ${length} characters")
    else()
      set(why "\"${name}\" has others")
    endif()
    message(FATAL_ERROR "mx_add_program(${name}): built for DOS, the program is NAME.COM, and DOS takes a name of 1 to 8 "
                        "letters, digits, _ or - (${why}): give it such a name, or leave DOS out with PLATFORMS host web")
  endif()
endfunction()

# Whether `file_name` is a name DOS takes as it stands: 1 to 8 characters, then at most one dot
# and an extension of 1 to 3, of letters, digits and the punctuation DOS allows.
function(_mx_dos_file_name file_name result)
  set(char "[A-Za-z0-9!#%&'()@^_`{}~$-]")
  set(${result} OFF PARENT_SCOPE)
  if(NOT file_name MATCHES "^(${char}+)(\\.(${char}+))?$")
    return()
  endif()
  string(LENGTH "${CMAKE_MATCH_1}" base)
  string(LENGTH "${CMAKE_MATCH_3}" extension)
  if(base LESS_EQUAL 8 AND extension LESS_EQUAL 3)
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

# The program's sources compiled once more in the host build, against the DOS C library's headers
# and not the host's, where the host's compiler makes 32-bit objects: a function the DOS C
# library lacks, or a header, is named with the program and the platform (dos_check.sh) before
# the DOS build fails to link it. An error when the DOS form is built here (`fatal`), a warning
# otherwise. The objects are not linked.
function(_mx_dos_source_check name sources libraries fatal)
  if(NOT DEFINED CACHE{MX_DOS_CHECK_WORKS})
    set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/mx_dos_source_check)
    file(WRITE ${dir}/check.c "int f(int x) { return x + 1; }\n")
    execute_process(COMMAND gcc -m32 -ffreestanding -nostdinc -c check.c -o check.o
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0 AND EXISTS ${MX_DOS_PLATFORM_DIR}/dos_check.sh AND EXISTS ${MX_DOS_PLATFORM_DIR}/../libc/include/stdio.h)
      set(works ON)
    else()
      set(works OFF)
      message(STATUS "mx: the host's gcc makes no 32-bit objects: programs are not checked against the DOS C library")
    endif()
    set(MX_DOS_CHECK_WORKS ${works} CACHE INTERNAL "gcc compiles 32-bit code against the DOS C library's headers")
    set(MX_DOS_CHECK_GCC_INCLUDE ${gcc_include} CACHE INTERNAL "gcc's own freestanding headers")
  endif()
  if(NOT MX_DOS_CHECK_WORKS)
    return()
  endif()
  get_filename_component(libc_include ${MX_DOS_PLATFORM_DIR}/../libc/include ABSOLUTE)
  if(fatal)
    set(kind error)
  else()
    set(kind warning)
  endif()
  set(target ${name}_dos_check)
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PRIVATE ${libraries} mx::mx)
  set(launcher sh ${MX_DOS_PLATFORM_DIR}/dos_check.sh ${name} ${kind})
  set_target_properties(${target} PROPERTIES C_COMPILER_LAUNCHER "${launcher}" CXX_COMPILER_LAUNCHER "${launcher}")
  # -isystemDIR in one word each: CMake would take the second -isystem for a repeat and drop it.
  if(TARGET mx_dos_programs)
    add_dependencies(mx_dos_programs ${target})  # told before the DOS build fails to link it
  endif()
  target_compile_options(${target} PRIVATE -m32 -ffreestanding -nostdinc -isystem${libc_include}
                         -isystem${MX_DOS_CHECK_GCC_INCLUDE}
                         $<$<COMPILE_LANGUAGE:C>:-Werror=implicit-function-declaration>
                         $<$<COMPILE_LANGUAGE:CXX>:-nostdinc++ -fno-exceptions -fno-rtti>)
endfunction()

function(_mx_program_dos name sources libraries)
  string(TOUPPER ${name} upper)
  _mx_dos_program_name(${name})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${upper} SUFFIX .elf)
  target_link_libraries(${name} PRIVATE ${libraries} mx::dos)
  target_link_options(${name} PRIVATE -Wl,-Map=${upper}.map)
  # A program too large for the one segment says so at its link and gets no .COM; the build
  # goes on (its 32-bit form, NAME.EXE, has room).
  set_target_properties(${name} PROPERTIES RULE_LAUNCH_LINK "sh ${MX_DOS_PLATFORM_DIR}/link_tiny.sh ${name}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND sh ${MX_DOS_PLATFORM_DIR}/com_make.sh $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/${upper}.COM
    VERBATIM)
  # Its files beside NAME.COM, on the drive a run mounts as C:.
  _mx_program_data(${name} ${CMAKE_BINARY_DIR})
endfunction()
