# The library's layers as targets of their own, so that the build itself refuses a reach-around:
# a source of a layer sees the headers of its own folder, of the layers it links and of the
# platform contract (the headers directly in platform/), and nothing else of the tree; and each
# layer's objects, with those of the layers below and the virtual PC, must link on their own.
#
#   mx_library_layer(NAME [LINKS layer...] SOURCES source...)
#       in the layer's folder: the object library mx_NAME. Every layer it LINKS must have a
#       lower level in MX_LIBRARY_LEVELS (CMakeLists.txt) and be declared before it.
#   mx_compile_as(TARGET OTHER)
#       compiles TARGET's sources with the include folders and options OTHER's own sources get
#       (a probe compiled as a source of a layer, mx_LAYER, or of the virtual PC, mxsim).
#   mx_layer_link_check(TARGET LAYER PLATFORM platform [SOURCES source...] [EXCLUDE_FROM_ALL])
#       an executable of LAYER's objects, those of every layer below it and PLATFORM (a library
#       of the platform operations): it links only when no object calls above its layer.
#   mx_platform_link_check(TARGET PLATFORM [SOURCES source...] [EXCLUDE_FROM_ALL])
#       an executable of every object of PLATFORM (the virtual PC), which calls nothing above it.
#   mx_folder_include(RESULT FOLDER)
#       an include folder that holds FOLDER of the source tree (e.g. draw, platform/sim) and
#       nothing beside it, as a link: included as "FOLDER/file.h", as everywhere in the tree.
#   mx_platform_include(RESULT)
#       the include folder of the platform contract alone: platform/*.h, without the folders of
#       platform/ (the virtual PC, the front ends, the DOS platform).
include_guard(GLOBAL)

function(mx_folder_include result folder)
  string(REPLACE "/" "_" key ${folder})
  set(dir ${CMAKE_BINARY_DIR}/layers/include/${key})
  get_filename_component(parent ${dir}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  set(${result} ${dir} PARENT_SCOPE)
endfunction()

function(mx_platform_include result)
  set(dir ${CMAKE_BINARY_DIR}/layers/include/platform_contract)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/platform/*.h)
  file(MAKE_DIRECTORY ${dir}/platform)
  foreach(header ${headers})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/platform/${header} ${dir}/platform/${header} SYMBOLIC)
  endforeach()
  set(${result} ${dir} PARENT_SCOPE)
endfunction()

# The level of a layer from MX_LIBRARY_LEVELS (entries NAME=LEVEL), empty for none.
function(_mx_layer_level layer result)
  set(level "")
  foreach(entry ${MX_LIBRARY_LEVELS})
    if(entry MATCHES "^${layer}=([0-9]+)$")
      set(level ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} "${level}" PARENT_SCOPE)
endfunction()

function(mx_compile_as target other)
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${other},INCLUDE_DIRECTORIES>")
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "$<TARGET_PROPERTY:${other},COMPILE_OPTIONS>")
endfunction()

function(mx_library_layer name)
  cmake_parse_arguments(L "" "" "LINKS;SOURCES" ${ARGN})
  _mx_layer_level(${name} level)
  if(level STREQUAL "")
    message(FATAL_ERROR "mx_library_layer(${name}): no level for ${name} in MX_LIBRARY_LEVELS (CMakeLists.txt)")
  endif()
  foreach(below ${L_LINKS})
    _mx_layer_level(${below} below_level)
    if(below_level STREQUAL "" OR NOT below_level LESS level)
      message(FATAL_ERROR "mx_library_layer(${name}): ${name} (level ${level}) may link only layers below it, "
                          "not ${below} (level ${below_level}); the levels are MX_LIBRARY_LEVELS (CMakeLists.txt)")
    endif()
    if(NOT TARGET mx_${below})
      message(FATAL_ERROR "mx_library_layer(${name}): ${below} is not declared yet: MX_LIBRARY_FOLDERS adds the folders bottom up")
    endif()
  endforeach()

  set(target mx_${name})
  add_library(${target} OBJECT ${L_SOURCES})
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES "")
  mx_folder_include(own ${name})
  mx_platform_include(contract)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${own}> $<BUILD_INTERFACE:${contract}>)
  target_compile_options(${target} PRIVATE ${MX_LIBRARY_FLAGS})
  foreach(below ${L_LINKS})
    target_link_libraries(${target} PUBLIC mx_${below})
  endforeach()

  # The layer and everything beneath it, for the link checks.
  set(closure ${name})
  foreach(below ${L_LINKS})
    get_property(beneath GLOBAL PROPERTY MX_LAYER_${below}_CLOSURE)
    list(APPEND closure ${beneath})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY MX_LAYER_${name}_CLOSURE ${closure})
  set_property(GLOBAL APPEND PROPERTY MX_LIBRARY_LAYERS ${name})
endfunction()

# The executable of a link check, of `main` and SOURCES.
function(_mx_link_check_executable target exclude_from_all sources)
  set(exclude "")
  if(exclude_from_all)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/link_check_main.cpp
       CONTENT "// The entry of a link check: the objects only have to link.\nint main() { return 0; }\n")
  add_executable(${target} ${exclude} ${CMAKE_BINARY_DIR}/layers/link_check_main.cpp ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endfunction()

function(mx_layer_link_check target layer)
  cmake_parse_arguments(C "EXCLUDE_FROM_ALL" "PLATFORM" "SOURCES" ${ARGN})
  _mx_link_check_executable(${target} "${C_EXCLUDE_FROM_ALL}" "${C_SOURCES}")
  # Its sources (the entry, a probe) compiled as the layer's own.
  mx_compile_as(${target} mx_${layer})
  # An object library linked directly puts all of its objects in: each layer of the closure, so
  # that every reference of every one of them must be met from beneath.
  get_property(closure GLOBAL PROPERTY MX_LAYER_${layer}_CLOSURE)
  foreach(l ${closure})
    target_link_libraries(${target} PRIVATE mx_${l})
  endforeach()
  target_link_libraries(${target} PRIVATE ${C_PLATFORM})
endfunction()

function(mx_platform_link_check target platform)
  cmake_parse_arguments(C "EXCLUDE_FROM_ALL" "" "SOURCES" ${ARGN})
  _mx_link_check_executable(${target} "${C_EXCLUDE_FROM_ALL}" "${C_SOURCES}")
  mx_compile_as(${target} ${platform})
  # A static library gives only the objects something asks for: here all of them.
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${platform} -Wl,--no-whole-archive)
endfunction()
