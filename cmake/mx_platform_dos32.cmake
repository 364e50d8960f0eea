# The 32-bit DOS platform of mx_add_program: NAME.EXE, a protected-mode program for a 386 or
# later made by the host's g++ with -m32 (platform/dos32/README.md): the extender's 16-bit part
# and the program's 32-bit image (its sources, the library built for this form and the platform,
# mx::dos32) in one MZ executable. MX_DOS32_PLATFORM_DIR is the folder of the platform's files
# (toolchain.cmake, exe_pack.sh, the 16-bit part once installed): platform/dos32 in this
# repository, include/mx/platform/dos32 in an installed package.
include_guard(GLOBAL)
list(APPEND MX_PROGRAM_PLATFORMS dos32)
set(MX_DOS32 AUTO CACHE STRING "Build the programs for DOS as NAME.EXE, 32-bit: AUTO (where the toolchain works), ON or OFF")
set_property(CACHE MX_DOS32 PROPERTY STRINGS AUTO ON OFF)

function(_mx_platform_dos32_toolchain result)
  set(${result} ${MX_DOS32_PLATFORM_DIR}/toolchain.cmake PARENT_SCOPE)
endfunction()

# The toolchain works when g++ compiles and links 32-bit code with libgcc, objcopy is there, and
# (for an installed package) the library was installed for this form too.
function(_mx_platform_dos32_available result)
  if(DEFINED MX_DOS32_LIBRARY_INSTALLED AND NOT MX_DOS32_LIBRARY_INSTALLED)
    set(${result} OFF PARENT_SCOPE)
    return()
  endif()
  # Checked again while it does not work: the toolchain may have been installed since.
  if(NOT DEFINED CACHE{MX_DOS32_TOOLCHAIN_WORKS} OR NOT MX_DOS32_TOOLCHAIN_WORKS)
    set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/mx_dos32_check)
    file(WRITE ${dir}/check.cpp "extern \"C\" int start(long long x, long long y) { return static_cast<int>(x / y); }\n")
    find_program(MX_OBJCOPY objcopy)
    execute_process(COMMAND g++ -m32 -march=i386 -ffreestanding -nostdinc -nostdlib -static -Wl,-e,start check.cpp -lgcc -o check.elf
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0 AND MX_OBJCOPY)
      set(works ON)
    else()
      set(works OFF)
    endif()
    set(MX_DOS32_TOOLCHAIN_WORKS ${works} CACHE INTERNAL "g++ builds 32-bit code")
  endif()
  set(${result} ${MX_DOS32_TOOLCHAIN_WORKS} PARENT_SCOPE)
endfunction()

function(_mx_program_dos32 name sources libraries)
  string(TOUPPER ${name} upper)
  _mx_dos_program_name(${name})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${upper} SUFFIX .elf)
  target_link_libraries(${name} PRIVATE ${libraries} mx::dos32)
  target_link_options(${name} PRIVATE -Wl,-Map=${upper}.map)
  # Packed again whenever the program or the 16-bit part changes.
  set(exe ${CMAKE_BINARY_DIR}/${upper}.EXE)
  add_custom_command(OUTPUT ${exe}
    COMMAND objcopy -O binary $<TARGET_FILE:${name}> ${upper}.IMG
    COMMAND sh ${MX_DOS32_PLATFORM_DIR}/exe_pack.sh ${MX_DOS32_STUB} ${upper}.IMG ${exe}
    DEPENDS ${name} ${MX_DOS32_STUB} ${MX_DOS32_PLATFORM_DIR}/exe_pack.sh
    VERBATIM)
  add_custom_target(${name}_exe ALL DEPENDS ${exe})
  if(TARGET dos32_stub_bin)
    add_dependencies(${name}_exe dos32_stub_bin)
  endif()
  # Its files beside NAME.EXE, on the drive a run mounts as C:.
  _mx_program_data(${name} ${CMAKE_BINARY_DIR})
endfunction()
