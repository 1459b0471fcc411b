# One call per target: libraries, plug-ins, programs, tests and benchmarks.
#
#   trv_add_library(Name [STATIC] SOURCES ... [DEPENDS ...] [PUBLIC_DEPENDS ...] [INCLUDES ...])
#   trv_add_plugin(Name [SHARED] SOURCES ... [DEPENDS ...])
#   trv_add_executable(Name SOURCES ... [DEPENDS ...])
#   trv_add_test(Name SOURCES ... [DEPENDS ...] [ENVIRONMENT ...] [TIMEOUT s] [LABELS ...])
#   trv_add_benchmark(Name SOURCES ... [DEPENDS ...])
#
# With TRV_USE_PCH every target reuses one precompiled header of Qt headers,
# so it is compiled once per build. Libraries define <NAME>_LIBRARY while they
# are built so that their export macro exports (a definition the header does
# not depend on).

# GCC takes a precompiled header only where the flags it was made with match
# and every definition it was made with is defined alike; definitions it was
# made without do not matter unless its headers test them. Every target
# shares the global flags, and the Qt headers in it test no per-target
# definition (the test library's header, which tests the test case's folders,
# stays out of it). The holder therefore takes only Qt Core's definitions,
# which every target has, and the other modules' headers without theirs.
if(TRV_USE_PCH)
  add_library(trv_pch_holder OBJECT ${CMAKE_CURRENT_LIST_DIR}/trv_pch.cpp)
  target_link_libraries(trv_pch_holder PUBLIC Qt6::Core)
  foreach(module Gui Widgets Xml)
    target_include_directories(trv_pch_holder SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(trv_pch_holder PRIVATE ${CMAKE_CURRENT_LIST_DIR}/trv_pch.h)
  set_target_properties(trv_pch_holder PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endif()

# Targets outside the helpers below call this to share the header.
function(trv_use_pch target)
  if(TRV_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM trv_pch_holder)
  endif()
endfunction()

function(_trv_common target)
  # Ninja reruns moc and uic only when a file they saw before changes; a file
  # added to the target (in this or a later configure) would be missed. Each
  # configure therefore drops the step's stamp: it runs again and regenerates
  # only what is out of date.
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  trv_use_pch(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# A test's or benchmark's classes are mostly moc'ed into its own source, which
# leaves the generated collection empty: loading the precompiled header would
# cost more than compiling it.
function(_trv_light_mocs target)
  if(TRV_USE_PCH)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(trv_add_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;DEPENDS;PUBLIC_DEPENDS;INCLUDES" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_LIBRARY)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPENDS} PRIVATE ${ARG_DEPENDS})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  _trv_common(${name})
endfunction()

# A plug-in is a module the plug-in manager loads at run time; SHARED makes it
# a shared library that other plug-ins link as well.
function(trv_add_plugin name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  else()
    add_library(${name} MODULE ${ARG_SOURCES})
  endif()
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_LIBRARY)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TRV_PLUGIN_OUTPUT_DIR}
    BUILD_RPATH "$ORIGIN;$ORIGIN/../..")
  _trv_common(${name})
  set_property(GLOBAL APPEND PROPERTY TRV_PLUGINS ${name})
endfunction()

function(trv_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  _trv_common(${name})
  set_property(GLOBAL APPEND PROPERTY TRV_PROGRAMS ${name})
endfunction()

# Tests run headless, each with its own scratch HOME so that settings written
# through QSettings never touch the user's files.
function(trv_add_test name)
  if(NOT TRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE TervalonTestSupport ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE
    TRV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TRV_PLUGIN_OUTPUT_DIR="${TRV_PLUGIN_OUTPUT_DIR}"
    TRV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  _trv_common(${name})
  _trv_light_mocs(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(home ${PROJECT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;QT_QPA_PLATFORM=offscreen;TRV_TEST_MODE=1;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;${ARG_ENVIRONMENT}")
endfunction()

# Benchmarks print figures; they are built but never run by CTest.
function(trv_add_benchmark name)
  if(NOT TRV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  # Benchmarks are never run by CTest: the test build leaves them out and
  # the target trv_benchmarks builds them all.
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TRV_BENCHMARKS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
  _trv_common(${name})
  _trv_light_mocs(${name})
endfunction()
