# One call per target: libraries, plug-ins, programs, tests and benchmarks.
#
#   trv_add_library(Name [STATIC] SOURCES ... [DEPENDS ...] [PUBLIC_DEPENDS ...] [INCLUDES ...])
#   trv_add_plugin(Name [SHARED] SOURCES ... [DEPENDS ...])
#   trv_add_executable(Name [PLAIN] SOURCES ... [DEPENDS ...] [INCLUDES ...])
#   trv_add_test(Name SOURCES ... [DEPENDS ...] [NEEDS ...] [DEFINES ...] [INCLUDES ...]
#                [ENVIRONMENT ...] [TIMEOUT s] [LABELS ...] [ALONE] [OUTPUT_DIR dir])
#   trv_add_benchmark(Name SOURCES ... [DEPENDS ...])
#
# Sources are compiled in batches (unity builds): the Qt headers are parsed
# once per batch instead of once per file. A file-local helper therefore has
# a name no other file of its target uses.
#
# The test classes of one folder make one program (see trv_add_test), so the
# code generation, the compile of its generated collection and the link
# happen once per folder.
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

# AUTOMOC runs moc through a wrapper that leaves out the compiler's own
# include folders (see trv_moc.sh.in).
get_target_property(trv_moc_executable Qt6::moc IMPORTED_LOCATION)
set(trv_moc_skipped)
foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(APPEND trv_moc_skipped "-I${dir}")
endforeach()
if(trv_moc_executable AND trv_moc_skipped)
  list(JOIN trv_moc_skipped "|" TRV_MOC_SKIPPED)
  set(TRV_MOC_EXECUTABLE ${trv_moc_executable})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/trv_moc.sh.in ${PROJECT_BINARY_DIR}/trv_moc.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(TRV_MOC_WRAPPER ${PROJECT_BINARY_DIR}/trv_moc.sh)
endif()

# What the dynamic loader does for every library at each start: most of a
# program's start is relocating its ~80 libraries and plug-ins. Two link
# options make our own cheaper:
# - libraries and plug-ins bind the calls to their own functions when they are
#   linked (-Bsymbolic-functions, as Qt's libraries are built), so the loader
#   looks up only what they take from other libraries. As with Qt, programs
#   are position-independent (CMAKE_POSITION_INDEPENDENT_CODE), so a function
#   has one address in every library and program;
# - relative relocations are packed (RELR) where the linker can and the C
#   library's loader reads them (glibc 2.36): a fraction of the bytes to read
#   and apply. The check runs a packed program, so an older loader is never
#   handed one.
set(TRV_SHARED_LINK_OPTIONS)
set(TRV_LINK_OPTIONS)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckCXXSourceCompiles)
  include(CheckCXXSourceRuns)
  set(trv_linker)
  if(TRV_LINKER_LLD_WORKS)
    set(trv_linker -fuse-ld=lld)
  endif()
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${trv_linker} -shared -fPIC -Wl,-Bsymbolic-functions)
  check_cxx_source_compiles("int trv_symbolic() { return 0; }" TRV_LINKER_BSYMBOLIC_FUNCTIONS
    FAIL_REGEX "unknown|unrecognized|warning")
  if(TRV_LINKER_BSYMBOLIC_FUNCTIONS)
    list(APPEND TRV_SHARED_LINK_OPTIONS -Wl,-Bsymbolic-functions)
  endif()
  set(trv_relr_source "static const char* trv_relr_words[] = {\"a\", \"b\"};
int main(int argc, char**) { return trv_relr_words[argc - 1][0] == 'a' ? 0 : 1; }")
  foreach(trv_relr_flag -Wl,-z,pack-relative-relocs -Wl,--pack-dyn-relocs=relr)
    string(MAKE_C_IDENTIFIER "TRV_LINKER_RELR${trv_relr_flag}" trv_relr_var)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${trv_linker} -fPIE -pie ${trv_relr_flag})
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    check_cxx_source_compiles("${trv_relr_source}" ${trv_relr_var}_LINKS
      FAIL_REGEX "unknown|unrecognized|warning")
    if(${trv_relr_var}_LINKS)
      check_cxx_source_runs("${trv_relr_source}" ${trv_relr_var}_RUNS)
      if(${trv_relr_var}_RUNS)
        list(APPEND TRV_LINK_OPTIONS ${trv_relr_flag})
        break()
      endif()
    endif()
  endforeach()
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
endif()

# The way every target is compiled: the shared precompiled header, batches of
# BATCH sources (TRV_UNITY_BATCH_SIZE unless given) and moc through the
# wrapper. Targets outside the helpers below call this themselves.
function(trv_compile_settings target)
  cmake_parse_arguments(ARG "" "BATCH" "" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${TRV_UNITY_BATCH_SIZE})
  endif()
  if(TRV_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM trv_pch_holder)
  endif()
  if(TRV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  endif()
  if(TRV_MOC_WRAPPER)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${TRV_MOC_WRAPPER})
  endif()
endfunction()

function(_trv_common target)
  # Ninja reruns moc and uic only when a file they saw before changes; a file
  # added to the target (in this or a later configure) would be missed. Each
  # configure therefore drops the step's stamp: it runs again and regenerates
  # only what is out of date.
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  trv_compile_settings(${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} PRIVATE ${TRV_LINK_OPTIONS})
  endif()
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    target_link_options(${target} PRIVATE ${TRV_SHARED_LINK_OPTIONS})
  endif()
endfunction()

# A test's classes are moc'ed into their own sources, which mostly leaves the
# generated collection empty: it is compiled as part of a batch instead of
# as a unit of its own.
function(_trv_mocs_in_batch target)
  set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
  set(holder ${CMAKE_CURRENT_BINARY_DIR}/${target}_mocs.cpp)
  set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  file(CONFIGURE OUTPUT ${holder} CONTENT "#include \"${mocs}\"\n")
  target_sources(${target} PRIVATE ${holder})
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

# PLAIN: a small program on the C++ library alone, which links no library of
# Qt's and takes no precompiled header of them, so that it starts at once;
# of Qt's headers it may take the declarations of types (qglobal.h), which
# then ask for no library either.
function(trv_add_executable name)
  cmake_parse_arguments(ARG "PLAIN" "" "SOURCES;DEPENDS;INCLUDES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  if(ARG_PLAIN)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_compile_definitions(${name} PRIVATE QT_NO_VERSION_TAGGING)
    target_link_options(${name} PRIVATE ${TRV_LINK_OPTIONS})
  else()
    _trv_common(${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY TRV_PROGRAMS ${name})
endfunction()

# A test class is registered under its source file's name ("tst_designfile")
# and runs as a test of its own: CTest lists it under that name with its own
# timeout, environment and scratch HOME, so that settings written through
# QSettings never touch the user's files. The classes of one folder are built
# into one program, "tests_<folder>" in the tests folder of the build, which
# runs the class its first argument names:
#   build/tests/tests_core_items tst_designfile [Qt Test arguments]
# A test class registers itself with TRV_TEST_MAIN (testsupport/testmain.h).
# NEEDS names targets that must be built before the test runs (programs,
# plug-ins it loads), DEFINES and INCLUDES go to the folder's program. ALONE
# gives a test a program of its own, named after it; OUTPUT_DIR does so too and
# puts it into that folder. In the sanitizer build a test whose program can
# show web pages (it links the web engine, or starts a program or loads a
# plug-in that does) leaves one check off: the web engine's own library frees
# objects with a size other than the one it made them with (see
# scripts/sanitize.supp). Which tests these are is found from the targets
# they link and need, once every target is known, so that no test is missed
# because its folder's program links the engine for another test.
function(trv_add_test name)
  if(NOT TRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "ALONE" "TIMEOUT;OUTPUT_DIR"
    "SOURCES;DEPENDS;NEEDS;DEFINES;INCLUDES;ENVIRONMENT;LABELS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trv_add_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_ALONE OR ARG_OUTPUT_DIR)
    set(program ${name})
  else()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/?tests$" "" folder "${folder}")
    string(REPLACE "/" "_" folder "${folder}")
    if(folder STREQUAL "")
      set(folder tree)
    endif()
    set(program tests_${folder})
  endif()
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${PROJECT_BINARY_DIR}/tests)
  endif()
  set_property(DIRECTORY APPEND PROPERTY TRV_TEST_PROGRAMS ${program})
  foreach(kind SOURCES DEPENDS NEEDS DEFINES INCLUDES)
    set_property(DIRECTORY APPEND PROPERTY TRV_TEST_${program}_${kind} ${ARG_${kind}})
  endforeach()
  set_property(DIRECTORY PROPERTY TRV_TEST_${program}_OUTPUT_DIR ${ARG_OUTPUT_DIR})

  add_test(NAME ${name} COMMAND ${program} ${name})
  set(home ${PROJECT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Instrumented code runs several times slower.
  if(TRV_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
  endif()
  # Qt Test ends a single test function after 300 s. A test given longer
  # than that may spend it in one function (a function of many rows on a
  # busy machine): its functions get the test's own time.
  set(function_timeout "")
  if(ARG_TIMEOUT GREATER 300)
    set(function_timeout "QTEST_FUNCTION_TIMEOUT=${ARG_TIMEOUT}000;")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;QT_QPA_PLATFORM=offscreen;TRV_TEST_MODE=1;TRV_EVENT_LOOP_WATCH=${PROJECT_BINARY_DIR}/held-turns.log;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;${function_timeout}${ARG_ENVIRONMENT}")
  if(TRV_SANITIZE)
    # Known only once every target is (_trv_mark_web_engine_tests).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append:$<$<BOOL:$<TARGET_PROPERTY:${program},TRV_LINKS_WEB_ENGINE>>::new_delete_type_mismatch=0>")
    get_property(marking GLOBAL PROPERTY TRV_WEB_ENGINE_MARKING_DEFERRED)
    if(NOT marking)
      set_property(GLOBAL PROPERTY TRV_WEB_ENGINE_MARKING_DEFERRED ON)
      cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _trv_mark_web_engine_tests)
    endif()
  endif()

  get_property(deferred DIRECTORY PROPERTY TRV_TEST_PROGRAMS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY TRV_TEST_PROGRAMS_DEFERRED ON)
    cmake_language(DEFER CALL _trv_add_test_programs)
  endif()
endfunction()

# At the end of a folder's CMakeLists.txt: one program for its test classes.
function(_trv_add_test_programs)
  get_property(programs DIRECTORY PROPERTY TRV_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  foreach(program ${programs})
    foreach(kind SOURCES DEPENDS NEEDS DEFINES INCLUDES OUTPUT_DIR)
      get_property(${kind} DIRECTORY PROPERTY TRV_TEST_${program}_${kind})
      if(${kind})
        list(REMOVE_DUPLICATES ${kind})
      endif()
    endforeach()
    add_executable(${program} ${SOURCES})
    target_link_libraries(${program} PRIVATE TervalonTestMain TervalonTestSupport ${DEPENDS})
    target_compile_definitions(${program} PRIVATE
      TRV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      TRV_PLUGIN_OUTPUT_DIR="${TRV_PLUGIN_OUTPUT_DIR}"
      TRV_BINARY_DIR="${PROJECT_BINARY_DIR}"
      ${DEFINES})
    target_include_directories(${program} PRIVATE ${INCLUDES})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OUTPUT_DIR})
    if(NEEDS)
      add_dependencies(${program} ${NEEDS})
    endif()
    _trv_common(${program} BATCH ${TRV_TEST_UNITY_BATCH_SIZE})
    _trv_mocs_in_batch(${program})
    set_property(GLOBAL APPEND PROPERTY TRV_TEST_PROGRAMS_ALL ${program})
    set_property(GLOBAL PROPERTY TRV_TEST_${program}_TARGETS ${program} ${NEEDS})
  endforeach()
endfunction()

# Whether any of the targets links the web engine, directly or through what
# it links.
function(_trv_links_web_engine out)
  set(queue ${ARGN})
  set(seen)
  set(${out} FALSE PARENT_SCOPE)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6?::WebEngine")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    set(links)
    foreach(property INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES")
        continue()
      endif()
      get_target_property(value ${item} ${property})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "[$<>]")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

# Once every target is known: marks the test programs that, or whose needed
# programs and plug-ins, link the web engine.
function(_trv_mark_web_engine_tests)
  get_property(programs GLOBAL PROPERTY TRV_TEST_PROGRAMS_ALL)
  foreach(program ${programs})
    get_property(targets GLOBAL PROPERTY TRV_TEST_${program}_TARGETS)
    _trv_links_web_engine(links ${targets})
    set_property(TARGET ${program} PROPERTY TRV_LINKS_WEB_ENGINE ${links})
  endforeach()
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
endfunction()
