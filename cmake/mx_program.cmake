# mx_add_program(NAME SOURCES source... [LIBRARIES library...] [PLATFORMS platform...]
#                [KEYS "KEYS: what they do"...] [DESCRIPTION "one line"] [PICTURE file.png]
#                [DATA file...])
#
# Builds one program, an ordinary C or C++ `main`, for each platform it names (all by default).
# KEYS are the keys the program takes, one "KEYS: what they do" each: the runner's --help and the
# web page list them. DESCRIPTION and PICTURE (a PNG, relative to the calling folder) are what
# the web pages' index shows of the program. DATA are files the program opens on its drive C:
# (relative to the calling folder; each name a DOS name, as the program opens it on DOS): they
# travel with it to every platform, beside the host program (its drive C: when it is run from
# its build folder), beside NAME.COM, and into the page's drive C:.
#
# Where the program is built for DOS, its name must be one DOS takes (1 to 8 letters, digits,
# _ or -), and the host build compiles its sources once more against the DOS C library's headers:
# a function or header DOS does not have is named there, as an error when the DOS form is built
# here, as a warning otherwise.
#   host  the executable NAME, which runs the program on the virtual PC (the runner's options,
#         then the program's own arguments after --), in the calling folder's build folder;
#   dos   NAME.COM (NAME in upper case, at most 8 characters), a tiny-model DOS program, in the
#         build folder's dos/, where the DOS toolchain is installed (g++ able to build -m16 code);
#   web   NAME.html and NAME.js in the build folder's web/pages/, a page that runs the program on
#         the virtual PC in WebAssembly, where emscripten is installed.
# The same function serves this repository and a project that uses the installed package.
#
# How: a platform other than the one this build compiles for is built by a sub-build of the same
# project with that platform's toolchain file (one ExternalProject per platform, configured once
# and built with the rest); inside it, mx_add_program builds that platform's form of each program.
# A platform is a file mx_platform_<name>.cmake beside this one that defines
#   _mx_platform_<name>_available(RESULT)     whether its toolchain works here (from the host build)
#   _mx_platform_<name>_toolchain(RESULT)     its CMake toolchain file
#   _mx_program_<name>(NAME SOURCES LIBRARIES)  the program's targets, inside its own build
#                                             (MX_PROGRAM_KEYS, MX_PROGRAM_DESCRIPTION,
#                                             MX_PROGRAM_PICTURE and MX_PROGRAM_DATA, the DATA
#                                             files' full paths, hold the rest of the call)
# and appends its name to MX_PROGRAM_PLATFORMS; MX_<NAME> (AUTO, ON or OFF) chooses whether it is
# built. MX_PLATFORM names the platform a build compiles for (host unless a toolchain file says).
# The sub-builds get mx_DIR, CMAKE_PREFIX_PATH and the variables MX_FORWARDED_VARIABLES names,
# and each the ones MX_FORWARDED_VARIABLES_<PLATFORM> names for it alone.
include_guard(GLOBAL)
include(ExternalProject)

if(NOT DEFINED MX_PLATFORM)
  set(MX_PLATFORM host)
endif()
set(MX_PROGRAM_PLATFORMS host)
include(${CMAKE_CURRENT_LIST_DIR}/mx_platform_dos.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mx_platform_dos32.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mx_platform_web.cmake)

# A source that gives the runner the program's KEYS (mx_program_keys, which the runner calls for
# --help), in the program's folder of the build; in C++ where the project has C++, else in C.
function(_mx_program_keys_source name result)
  set(${result} "" PARENT_SCOPE)
  if(NOT MX_PROGRAM_KEYS)
    return()
  endif()
  set(MX_KEYS_TEXT "")
  foreach(line IN LISTS MX_PROGRAM_KEYS)
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND MX_KEYS_TEXT "\n    \"${line}\\n\"")
  endforeach()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("CXX" IN_LIST languages)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_keys.cpp)
    set(MX_KEYS_LINKAGE "extern \"C\" ")
  else()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_keys.c)
    set(MX_KEYS_LINKAGE "")
  endif()
  set(MX_KEYS_NAME ${name})
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT
       "/* The keys @MX_KEYS_NAME@ takes, from its mx_add_program(KEYS): the runner's --help lists them. */
@MX_KEYS_LINKAGE@const char* mx_program_keys(void) {
  return @MX_KEYS_TEXT@;
}
")
  set(${result} ${file} PARENT_SCOPE)
endfunction()

# The program's DATA files copied into `folder` by the target NAME_data, which NAME waits for:
# copied again when one changes.
function(_mx_program_data name folder)
  if(NOT MX_PROGRAM_DATA)
    return()
  endif()
  set(copies "")
  set(others "")
  foreach(file ${MX_PROGRAM_DATA})
    get_filename_component(file_name ${file} NAME)
    # Two programs of one folder may share a file; two files of one name cannot share it.
    get_property(copier GLOBAL PROPERTY "_MX_DATA_${folder}/${file_name}")
    if(copier)
      list(GET copier 0 source)
      list(GET copier 1 other)
      if(NOT source STREQUAL file)
        message(FATAL_ERROR "mx_add_program(${name}): DATA ${file}: ${other} puts ${source} in ${folder} under that name already")
      endif()
      list(APPEND others ${other}_data)
      continue()
    endif()
    set_property(GLOBAL PROPERTY "_MX_DATA_${folder}/${file_name}" "${file};${name}")
    add_custom_command(OUTPUT ${folder}/${file_name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${file_name}
      DEPENDS ${file}
      COMMENT "${name}: ${file_name} beside the program"
      VERBATIM)
    list(APPEND copies ${folder}/${file_name})
  endforeach()
  add_custom_target(${name}_data ALL DEPENDS ${copies})
  if(others)
    add_dependencies(${name}_data ${others})
  endif()
  add_dependencies(${name} ${name}_data)
endfunction()

function(_mx_program_host name sources libraries)
  _mx_program_keys_source(${name} keys)
  add_executable(${name} ${sources} ${keys})
  target_link_libraries(${name} PRIVATE ${libraries} mx::main)
  # Where the executable goes, its drive C: when it is run from there.
  get_target_property(folder ${name} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  _mx_program_data(${name} ${folder})
endfunction()

# The sub-build for `platform`, made once: this project again, with that platform's toolchain.
function(_mx_platform_build platform result)
  string(TOUPPER ${platform} upper)
  set(choice "${MX_${upper}}")
  if(choice STREQUAL "")
    set(choice AUTO)
  endif()
  get_property(decided GLOBAL PROPERTY _MX_${upper}_BUILD SET)
  if(decided)
    get_property(built GLOBAL PROPERTY _MX_${upper}_BUILD)
    set(${result} ${built} PARENT_SCOPE)
    return()
  endif()
  set(built OFF)
  if(NOT choice STREQUAL "OFF")
    cmake_language(CALL _mx_platform_${platform}_available available)
    if(available)
      set(built ON)
    elseif(choice STREQUAL "ON")
      message(FATAL_ERROR "MX_${upper} is ON, but the ${platform} toolchain does not work here")
    else()
      message(STATUS "mx: no ${platform} toolchain here: the programs' ${platform} form is not built")
    endif()
  endif()
  set_property(GLOBAL PROPERTY _MX_${upper}_BUILD ${built})
  if(built)
    cmake_language(CALL _mx_platform_${platform}_toolchain toolchain)
    set(args -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DMX_PLATFORM=${platform} -DCMAKE_BUILD_TYPE=)
    foreach(var mx_DIR CMAKE_PREFIX_PATH ${MX_FORWARDED_VARIABLES} ${MX_FORWARDED_VARIABLES_${upper}})
      if(DEFINED ${var})
        string(REPLACE ";" "|" value "${${var}}")
        list(APPEND args -D${var}=${value})
      endif()
    endforeach()
    # Its steps' records live in its own folder: removing that folder starts it afresh.
    ExternalProject_Add(mx_${platform}_programs
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/${platform}
      PREFIX ${CMAKE_BINARY_DIR}/${platform}/sub-build
      LIST_SEPARATOR |
      CMAKE_ARGS ${args}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD ON)
    # A toolchain file's flags reach a build only when its cache is made: a changed toolchain
    # file starts the sub-build's configuration afresh.
    ExternalProject_Add_Step(mx_${platform}_programs forget_cache
      COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/${platform}/CMakeCache.txt
      DEPENDS ${toolchain}
      DEPENDEES mkdir
      DEPENDERS configure)
  endif()
  set(${result} ${built} PARENT_SCOPE)
endfunction()

function(mx_add_program name)
  cmake_parse_arguments(P "" "DESCRIPTION;PICTURE" "SOURCES;LIBRARIES;PLATFORMS;KEYS;DATA" ${ARGN})
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "mx_add_program(${name}): unexpected arguments ${P_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT P_SOURCES)
    message(FATAL_ERROR "mx_add_program(${name}): no SOURCES")
  endif()
  if(NOT P_PLATFORMS)
    set(P_PLATFORMS ${MX_PROGRAM_PLATFORMS})
  endif()
  foreach(platform ${P_PLATFORMS})
    if(NOT platform IN_LIST MX_PROGRAM_PLATFORMS)
      message(FATAL_ERROR "mx_add_program(${name}): unknown platform '${platform}' (known: ${MX_PROGRAM_PLATFORMS})")
    endif()
  endforeach()
  if("dos" IN_LIST P_PLATFORMS)
    _mx_dos_program_name(${name})
  endif()
  set(sources ${P_SOURCES})  # relative to the calling folder, as add_executable takes them
  set(MX_PROGRAM_KEYS "${P_KEYS}")
  set(MX_PROGRAM_DESCRIPTION "${P_DESCRIPTION}")
  set(MX_PROGRAM_PICTURE "")
  if(P_PICTURE)
    get_filename_component(MX_PROGRAM_PICTURE "${P_PICTURE}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS "${MX_PROGRAM_PICTURE}")
      message(FATAL_ERROR "mx_add_program(${name}): no PICTURE ${MX_PROGRAM_PICTURE}")
    endif()
  endif()
  set(MX_PROGRAM_DATA "")
  set(data_names "")
  foreach(file ${P_DATA})
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(file_name "${path}" NAME)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      message(FATAL_ERROR "mx_add_program(${name}): no DATA file ${path}")
    endif()
    _mx_dos_file_name("${file_name}" ok)
    if(NOT ok)
      message(FATAL_ERROR "mx_add_program(${name}): DATA ${file}: \"${file_name}\" is not a name DOS takes, and the program "
                          "opens its files by their DOS names everywhere: a name of 1 to 8 characters, then an extension "
                          "of at most 3 after a dot, of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~")
    endif()
    string(TOUPPER "${file_name}" upper)
    if(upper IN_LIST data_names)
      message(FATAL_ERROR "mx_add_program(${name}): DATA ${file}: a second file named ${file_name} (drive C: holds one of each name)")
    endif()
    list(APPEND data_names ${upper})
    list(APPEND MX_PROGRAM_DATA ${path})
  endforeach()

  if(MX_PLATFORM STREQUAL "host")
    foreach(platform ${P_PLATFORMS})
      if(platform STREQUAL "host")
        _mx_program_host(${name} "${sources}" "${P_LIBRARIES}")
      else()
        _mx_platform_build(${platform} built)
      endif()
    endforeach()
    if("dos" IN_LIST P_PLATFORMS)
      _mx_platform_build(dos built)
      _mx_dos_source_check(${name} "${sources}" "${P_LIBRARIES}" ${built})
    endif()
  elseif(MX_PLATFORM IN_LIST P_PLATFORMS)
    cmake_language(CALL _mx_program_${MX_PLATFORM} ${name} "${sources}" "${P_LIBRARIES}")
  endif()
endfunction()
