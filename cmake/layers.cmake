# The layers of the code and what each may use.
#
#   platform < common < formats < config < mailer < the programs
#   (notify, remoteaccess, frontdoor, intermail) < testing, vxdump, fuzz,
#   tools, bench and the end-to-end tests on top.
#
# A layer is a folder and a library vx_<name> (alias vx::<name>). It may use
# only layers declared before it, and only those it names: its include path
# holds one directory per layer it can reach, and that directory holds only
# the layer's own folder. So `#include "notify/msg_id.h"` in src/config does
# not compile, whatever src/ holds.
#
# vx_layer(<name> [DIR <folder>] [USES <layer>...] [LIBS <target>...]
#          [SOURCES <file>...] [INTERFACE] [PROGRAM <executable> [SHARED_C_LIBRARY]]
#          [TESTS_USE <layer>...] [NO_TESTS])
#   DIR        the layer's folder; src/<name> by default.
#   SOURCES    the library's sources; by default every .cc of the folder but
#              *_test.cc, *_fuzz.cc and main.cc. A folder with none is an
#              error unless the layer is INTERFACE (headers only, or a layer of
#              executables that declare their sources themselves).
#   PROGRAM    main.cc of the folder over the library, built as the programs are.
#   TESTS_USE  what the folder's *_test.cc link besides the layer: testing by
#              default. Tests sit on top, so these may be declared later.
#              A layer without tests says NO_TESTS.
#
# The mailer layer: once src/mailer/ exists, one line in src/CMakeLists.txt
# declares it, after config and before the programs:
#   vx_layer(mailer USES config)
# and frontdoor and intermail then use mailer instead of each other.

set_property(GLOBAL PROPERTY VX_LAYERS "")

function(vx_layer name)
  cmake_parse_arguments(L "INTERFACE;NO_TESTS;SHARED_C_LIBRARY" "DIR;PROGRAM"
                        "USES;LIBS;SOURCES;TESTS_USE" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vx_layer(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  get_filename_component(dir "${L_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "vx_layer(${name}): no folder ${dir}")
  endif()

  get_property(declared GLOBAL PROPERTY VX_LAYERS)
  if(name IN_LIST declared)
    message(FATAL_ERROR "vx_layer(${name}): declared twice")
  endif()
  foreach(used IN LISTS L_USES)
    if(NOT used IN_LIST declared)
      message(FATAL_ERROR "vx_layer(${name}) uses ${used}, which is not a layer below it "
                          "(declared so far: ${declared})")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VX_LAYERS ${name})

  # Executables go where the folder's own CMakeLists.txt would have put them.
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(bin ${CMAKE_BINARY_DIR}/${rel})

  # <build>/layers/<name>/<name> is the folder: the one way in to its headers.
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)

  set(uses "")
  foreach(used IN LISTS L_USES)
    list(APPEND uses vx::${used})
  endforeach()

  if(L_INTERFACE)
    if(L_SOURCES)
      message(FATAL_ERROR "vx_layer(${name}): an INTERFACE layer has no SOURCES")
    endif()
    add_library(vx_${name} INTERFACE)
    target_include_directories(vx_${name} INTERFACE ${root})
    target_link_libraries(vx_${name} INTERFACE ${uses} ${L_LIBS})
  else()
    if(L_SOURCES)
      set(sources "")
      foreach(source IN LISTS L_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
        if(NOT EXISTS "${source}")
          message(FATAL_ERROR "vx_layer(${name}): no source ${source}")
        endif()
        list(APPEND sources ${source})
      endforeach()
    else()
      file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
      list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|/main)\\.cc$")
      if(NOT sources)
        message(FATAL_ERROR "vx_layer(${name}): no sources in ${dir} (headers only: INTERFACE)")
      endif()
    endif()
    add_library(vx_${name} STATIC ${sources})
    target_include_directories(vx_${name} PUBLIC ${root})
    target_link_libraries(vx_${name} PUBLIC ${uses} ${L_LIBS})
  endif()
  add_library(vx::${name} ALIAS vx_${name})

  if(L_PROGRAM)
    if(NOT EXISTS ${dir}/main.cc)
      message(FATAL_ERROR "vx_layer(${name}): the program ${L_PROGRAM} has no ${dir}/main.cc")
    endif()
    set(shared "")
    if(L_SHARED_C_LIBRARY)
      set(shared SHARED_C_LIBRARY)
    endif()
    vx_add_program(${L_PROGRAM} vx_${name} ${shared} MAIN ${dir}/main.cc)
    set_target_properties(${L_PROGRAM} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${bin})
  endif()

  if(L_NO_TESTS OR NOT VX_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cc)
  if(NOT tests)
    message(FATAL_ERROR "vx_layer(${name}): no *_test.cc in ${dir} (none meant: NO_TESTS)")
  endif()
  if(NOT L_TESTS_USE)
    set(L_TESTS_USE testing)
  endif()
  set(test_libs vx_${name})
  foreach(used IN LISTS L_TESTS_USE)
    list(APPEND test_libs vx::${used})
  endforeach()
  vx_add_test(${name}_tests SOURCES ${tests} LIBS ${test_libs})
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${bin})
endfunction()
