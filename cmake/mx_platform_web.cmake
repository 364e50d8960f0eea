# The web platform of mx_add_program: NAME.html and NAME.js in the build folder's web/pages/, a
# page that runs the program on the virtual PC compiled to WebAssembly by emscripten (Debian's
# emscripten package; platform/web/README.md). The program's main is wrapped at the link and run
# by the page's runner; the page needs nothing but the two files and the folder's page.js and
# page.css. MX_WEB_PLATFORM_DIR is the folder of the page's files: platform/web in this
# repository, lib/mx/web in an installed package.
include_guard(GLOBAL)
# Offered only where the page's files are: this repository's build, or a package installed with
# the web build.
if(NOT DEFINED MX_WEB_PLATFORM_DIR)
  return()
endif()
list(APPEND MX_PROGRAM_PLATFORMS web)
set(MX_WEB AUTO CACHE STRING "Build a web page of each program: AUTO (where emscripten works), ON or OFF")
set_property(CACHE MX_WEB PROPERTY STRINGS AUTO ON OFF)

# Debian's emscripten runs its JavaScript tools with node, which finds their acorn module only
# through NODE_PATH. The value the web build's commands run with.
function(_mx_web_node_path result)
  set(path "$ENV{NODE_PATH}")
  if(EXISTS /usr/share/nodejs AND NOT path MATCHES "(^|:)/usr/share/nodejs(:|$)")
    if(path)
      set(path "/usr/share/nodejs:${path}")
    else()
      set(path /usr/share/nodejs)
    endif()
  endif()
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

function(_mx_platform_web_toolchain result)
  set(${result} ${MX_WEB_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake PARENT_SCOPE)
endfunction()

# Emscripten works when emcc compiles and links a small program into one script, the way the
# pages are linked, and the page's files are there.
function(_mx_platform_web_available result)
  # Checked again while it does not work: the toolchain may have been installed since.
  if(NOT DEFINED CACHE{MX_WEB_TOOLCHAIN_WORKS} OR NOT MX_WEB_TOOLCHAIN_WORKS)
    set(works OFF)
    find_program(MX_EMCC emcc)
    find_program(MX_EM_CONFIG em-config)
    if(MX_EMCC AND MX_EM_CONFIG AND MX_WEB_PLATFORM_DIR AND EXISTS ${MX_WEB_PLATFORM_DIR}/page.js)
      _mx_web_node_path(node_path)
      execute_process(COMMAND ${MX_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND EXISTS ${root}/cmake/Modules/Platform/Emscripten.cmake)
        set(MX_WEB_EMSCRIPTEN_ROOT ${root} CACHE INTERNAL "emscripten's folder")
        set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/mx_web_check)
        file(WRITE ${dir}/check.c "int main(void) { return 0; }\n")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${node_path} ${MX_EMCC} -O2 -sSINGLE_FILE check.c -o check.js
                        WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        if(rc EQUAL 0)
          set(works ON)
        endif()
      endif()
    endif()
    set(MX_WEB_TOOLCHAIN_WORKS ${works} CACHE INTERNAL "emscripten builds a page's script")
  endif()
  set(${result} ${MX_WEB_TOOLCHAIN_WORKS} PARENT_SCOPE)
endfunction()

# Text for HTML: &, < and > as entities.
function(_mx_web_html result text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The version of mx the pages are made with: this project's (project(mx VERSION ...)), or the
# installed package's, as find_package(mx) gives it.
function(_mx_web_version result)
  set(${result} "${mx_VERSION}" PARENT_SCOPE)
endfunction()

# _mx_web_page(NAME DIR folder SOURCES ... LIBRARIES ... [KEYS ...]): NAME.js and NAME.html in
# `folder`, with the page's script and style beside them, and the keys the program takes listed
# under the canvas. The program's own target keeps its output where its folder puts it; the
# page's copy is made after each link.
function(_mx_web_page name)
  cmake_parse_arguments(P "" "DIR" "SOURCES;LIBRARIES;KEYS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES} mx::web_main)
  # Optimised where the build chooses no type (a package user's web build): the link's Asyncify
  # pass is large and slow without it.
  target_compile_options(${name} PRIVATE $<$<CONFIG:>:-O2>)
  target_link_options(${name} PRIVATE $<$<CONFIG:>:-O2>)
  # The module's pre-script is compiled into the page's script: a change to it is a new link.
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name}.page SUFFIX .js
                        LINK_DEPENDS ${MX_WEB_PLATFORM_DIR}/module_pre.js)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> ${P_DIR}/${name}.js VERBATIM)
  set(MX_PAGE_NAME ${name})
  _mx_web_version(MX_PAGE_VERSION)
  set(MX_PAGE_KEYS "")
  if(P_KEYS)
    set(MX_PAGE_KEYS "<dl class=\"keys\" aria-label=\"The keys the program takes\">")
    foreach(line IN LISTS P_KEYS)
      string(FIND "${line}" ": " colon)
      if(colon LESS 0)
        set(keys "${line}")
        set(what "")
      else()
        string(SUBSTRING "${line}" 0 ${colon} keys)
        math(EXPR after "${colon} + 2")
        string(SUBSTRING "${line}" ${after} -1 what)
      endif()
      _mx_web_html(keys "${keys}")
      _mx_web_html(what "${what}")
      string(APPEND MX_PAGE_KEYS "<dt>${keys}</dt><dd>${what}</dd>")
    endforeach()
    string(APPEND MX_PAGE_KEYS "</dl>\n")
  endif()
  configure_file(${MX_WEB_PLATFORM_DIR}/page.html.in ${P_DIR}/${name}.html @ONLY)
  configure_file(${MX_WEB_PLATFORM_DIR}/page.js ${P_DIR}/page.js COPYONLY)
  configure_file(${MX_WEB_PLATFORM_DIR}/page.css ${P_DIR}/page.css COPYONLY)
endfunction()

# The program's DATA files (MX_PROGRAM_DATA) in its drive C:, embedded in the page's script at
# the link, so that the page still opens from the file system (it may fetch nothing beside it).
function(_mx_web_data name)
  foreach(file ${MX_PROGRAM_DATA})
    get_filename_component(file_name ${file} NAME)
    target_link_options(${name} PRIVATE "SHELL:--embed-file \"${file}@/C/${file_name}\"")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${file})
  endforeach()
endfunction()

function(_mx_program_web name sources libraries)
  _mx_web_page(${name} DIR ${MX_WEB_PAGES_DIR} SOURCES ${sources} LIBRARIES ${libraries} KEYS ${MX_PROGRAM_KEYS})
  _mx_web_data(${name})
  set_property(GLOBAL APPEND PROPERTY MX_WEB_PAGES ${name})
  # What the index shows of it: its line, and its picture beside the page.
  set_property(GLOBAL PROPERTY MX_WEB_PAGE_DESCRIPTION_${name} "${MX_PROGRAM_DESCRIPTION}")
  set_property(GLOBAL PROPERTY MX_WEB_PAGE_PICTURE_${name} "")
  if(MX_PROGRAM_PICTURE)
    configure_file(${MX_PROGRAM_PICTURE} ${MX_WEB_PAGES_DIR}/${name}.png COPYONLY)
    set_property(GLOBAL PROPERTY MX_WEB_PAGE_PICTURE_${name} ${name}.png)
  endif()
endfunction()

# The pages folder's front page, once every folder has added its programs: for each program its
# picture, its name as the link to its page, and its line.
function(_mx_web_index)
  get_property(pages GLOBAL PROPERTY MX_WEB_PAGES)
  _mx_web_version(MX_PAGE_VERSION)
  set(MX_PAGE_LINKS "")
  foreach(p ${pages})
    get_property(description GLOBAL PROPERTY MX_WEB_PAGE_DESCRIPTION_${p})
    get_property(picture GLOBAL PROPERTY MX_WEB_PAGE_PICTURE_${p})
    _mx_web_html(description "${description}")
    set(image "")
    if(picture)
      set(image "<img src=\"${picture}\" alt=\"A frame of ${p}\">")
    endif()
    string(APPEND MX_PAGE_LINKS "<li><a href=\"${p}.html\">${image}<span class=\"name\">${p}</span></a><p>${description}</p></li>\n")
  endforeach()
  configure_file(${MX_WEB_PLATFORM_DIR}/index.html.in ${MX_WEB_PAGES_DIR}/index.html @ONLY)
  configure_file(${MX_WEB_PLATFORM_DIR}/page.js ${MX_WEB_PAGES_DIR}/page.js COPYONLY)
  configure_file(${MX_WEB_PLATFORM_DIR}/page.css ${MX_WEB_PAGES_DIR}/page.css COPYONLY)
endfunction()

# Inside the web build: the pages in its pages/ folder, the front page made at the end, and
# every link run with the NODE_PATH emscripten's JavaScript tools need on Debian.
if(MX_PLATFORM STREQUAL "web")
  if(NOT DEFINED MX_WEB_PAGES_DIR)
    set(MX_WEB_PAGES_DIR ${CMAKE_BINARY_DIR}/pages)
  endif()
  _mx_web_node_path(_mx_node_path)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${_mx_node_path}")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _mx_web_index)
endif()
