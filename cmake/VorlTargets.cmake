include(${CMAKE_CURRENT_LIST_DIR}/VorlUnity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VorlTestPch.cmake)

# The checks of test code that check nothing but the test's own lines: the
# dynamic-type check of every call through a polymorphic pointer, and
# UBSan's alignment and pointer-overflow checks of every access and every
# pointer step, which together are a quarter of a test's compile time and
# more than half its object code. The libraries under test keep all three;
# test code keeps AddressSanitizer and the rest of UBSan.
function(vorl_test_code_checks target)
  if(VORL_SANITIZE AND NOT VORL_SANITIZE STREQUAL "thread")
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr,alignment,pointer-overflow)
  endif()
endfunction()

# Test and benchmark code itself compiles at -O0 in sanitizer builds: that
# halves its compile time, while the libraries it calls keep -Og so that
# volume-sized tests stay quick. (Release benchmark builds are unaffected.)
# Their address checks are calls into the runtime rather than inline code:
# the same checks, in less code to compile, where nothing is hot.
function(vorl_unoptimised_in_sanitizer_builds target)
  if(VORL_SANITIZE OR VORL_UNOPTIMISED_TEST_CODE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(VORL_SANITIZE)
    if(NOT VORL_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE --param=asan-instrumentation-with-call-threshold=0)
    endif()
    vorl_test_code_checks(${target})
  endif()
endfunction()

# Test programs whose own code walks whole volumes (reference loops over
# every voxel, expected masks as vector<bool>) keep the libraries' -Og:
# at -O0 under the sanitizers those loops, not the kernels they check, were
# most of the run (VORL_OPTIMISED_TESTS in tests/CMakeLists.txt).
function(vorl_optimised_in_sanitizer_builds target)
  vorl_test_code_checks(${target})
endfunction()

# Helpers that keep every folder's CMakeLists.txt short and alike.

# vorl_add_library(<name> <SHARED|STATIC> [LINK ...])
# Sources are the folder's *.cpp; headers are included as "<folder>/<Header>.h".
function(vorl_add_library name kind)
  cmake_parse_arguments(ARG "" "" "LINK;PRIVATE_LINK;SOURCES;EXTRA_SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(APPEND srcs ${ARG_EXTRA_SOURCES})
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} ${kind} ${srcs})
  vorl_unity_exclusions()
  vorl_unity_batches(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  # No header uses an export macro; without one a module compiles the same
  # shared or static, and the compiler cache serves both.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  set_property(GLOBAL APPEND PROPERTY VORL_LIBRARIES ${name})
  vorl_wall_register(${name})
endfunction()

# Every test has a time limit; slow ones (VORL_SLOW_TESTS) a longer one and
# the label "slow", so `ctest -LE slow` gives a quick run.
set(VORL_TEST_TIMEOUT 300 CACHE STRING "Time limit of one test in seconds")
set(VORL_SLOW_TEST_TIMEOUT 900 CACHE STRING "Time limit of one slow test in seconds")

# vorl_register_test_suites(<test program> [SERIAL] [OWN_DISPLAY] [LABEL <label>...] [ENVIRONMENT <VAR=value>...])
# The program's GoogleTest suites become CTest tests of a few suites each,
# listed after it links (cmake/VorlListSuites.cmake) and grouped when ctest
# starts (cmake/VorlTestSuites.cmake), with the program's
# label and time limit; the suites of VORL_SLOW_TESTS get the label "slow",
# and they and those of VORL_ALONE_TESTS a process of their own, those of
# VORL_QUIET_TESTS also with no other test beside them; SERIAL runs
# each with no other test at the same time; OWN_DISPLAY gives each an X
# display of its own (scripts/own-display.sh).
function(vorl_register_test_suites name)
  cmake_parse_arguments(ARG "SERIAL;OWN_DISPLAY" "" "ENVIRONMENT;LABEL" ${ARGN})
  set(serial "")
  if(ARG_SERIAL)
    set(serial " SERIAL")
  endif()
  if(ARG_OWN_DISPLAY)
    string(APPEND serial " OWN_DISPLAY \"${PROJECT_SOURCE_DIR}/scripts/own-display.sh\"")
  endif()
  set(env "")
  foreach(entry IN LISTS ARG_ENVIRONMENT)
    string(APPEND env " \"${entry}\"")
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt)
  # Listed as soon as it links, beside the rest of the build, rather than
  # one program after another when ctest starts.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${name}> -DLIST_FILE=${list_file}
      -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/VorlListSuites.cmake
    VERBATIM)
  file(GENERATE OUTPUT ${script} CONTENT "include(${PROJECT_SOURCE_DIR}/cmake/VorlTestSuites.cmake)
vorl_add_test_suites(EXECUTABLE \"$<TARGET_FILE:${name}>\" LABEL ${name}
  TIMEOUT ${VORL_TEST_TIMEOUT} SLOW_TIMEOUT ${VORL_SLOW_TEST_TIMEOUT}
  WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" LIST_FILE \"${list_file}\"
  EXTRA_LABELS ${ARG_LABEL} ENVIRONMENT${env} SLOW ${VORL_SLOW_TESTS} ALONE ${VORL_ALONE_TESTS} QUIET ${VORL_QUIET_TESTS}${serial})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Programs with windows on the X display: the X keyboard library reads whole
# buffers in strndup, which ASan's strict string checks take for an
# overflow; those checks are off for them.
set(VORL_XCB_ASAN_OPTIONS "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0")

# vorl_add_test(<name> LINK <targets...> [SOURCES ...] [GUI] [QPA <platform>] [WALL <key>]
#   [THREADED <sources...>] [THREADS_UNCHECKED <why>] [OWN_MAIN] [SCREEN])
# One GoogleTest executable per tested target; each of its suites is a test
# in CTest.
# The test keeps to the module walls of its folder (or of WALL, e.g. app/main
# for the tests that start the program). QPA runs the program's windows on
# another Qt platform than the offscreen one (xcb: on the X display).
#
# THREADED names the program's sources whose tests start threads (and the
# helper sources they need): the ThreadSanitizer build makes the program of
# those alone, labelled "threaded" (target vorl_threaded_tests). Under ctest
# a test that starts a std::thread fails unless its source is listed
# (tests/support/ThreadStartCheck.cpp), so the set cannot fall behind the
# tests. THREADS_UNCHECKED says why a program's threads stay out of the
# ThreadSanitizer stage (it needs the GUI modules, or Qt's own locks that the
# checker cannot see); its tests are not checked. OWN_MAIN: the program
# brings its main, and no check. SCREEN: the tests read what the X display
# shows, which another program's window would cover: each runs on a display
# of its own (or, without Xvfb, with no other test beside it).
function(vorl_add_test name)
  cmake_parse_arguments(ARG "GUI;OWN_MAIN;SCREEN" "WALL;QPA;THREADS_UNCHECKED" "LINK;SOURCES;THREADED" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(threaded "")
  foreach(src IN LISTS ARG_THREADED)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${src})
      message(FATAL_ERROR "${name}: threaded source ${src} does not exist")
    endif()
    list(APPEND threaded ${src})
  endforeach()
  if(VORL_SANITIZE STREQUAL "thread" AND threaded)
    set(srcs ${threaded})
    set_property(GLOBAL APPEND PROPERTY VORL_THREADED_TEST_PROGRAMS ${name})
  endif()
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet, skipped")
    return()
  endif()
  add_executable(${name} ${srcs})
  vorl_unity_exclusions()
  vorl_unity_batches(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} vorl_test_support GTest::gtest GTest::gmock)
  # GoogleTest's checks are if/else statements that guard their own else;
  # GCC still warns about one under an unbraced if.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE vorl_test_main)
  endif()
  set(env "")
  if(NOT ARG_OWN_MAIN AND NOT ARG_THREADS_UNCHECKED)
    set(paths "")
    foreach(src IN LISTS threaded)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      list(APPEND paths ${rel})
    endforeach()
    list(JOIN paths "," paths)
    set(env "VORL_THREADED_SOURCES=${paths}")
  endif()
  if(VORL_SANITIZE STREQUAL "thread" AND threaded)
    set(extra_label threaded)
  else()
    set(extra_label "")
  endif()
  if(name IN_LIST VORL_OPTIMISED_TESTS)
    set_property(GLOBAL APPEND PROPERTY VORL_OPTIMISED_TEST_PROGRAMS ${name})
    vorl_optimised_in_sanitizer_builds(${name})
  else()
    set_property(GLOBAL APPEND PROPERTY VORL_TEST_PROGRAMS ${name})
    vorl_unoptimised_in_sanitizer_builds(${name})
  endif()
  if(ARG_WALL)
    vorl_wall_register(${name} TEST KEY ${ARG_WALL})
  else()
    vorl_wall_register(${name} TEST)
  endif()
  set(serial "")
  if(ARG_SCREEN)
    set(serial OWN_DISPLAY)
  endif()
  if(ARG_QPA)
    vorl_register_test_suites(${name} ${serial} LABEL ${extra_label} ENVIRONMENT "QT_QPA_PLATFORM=${ARG_QPA}"
      "VORL_TEST_QPA=${ARG_QPA}" "${VORL_XCB_ASAN_OPTIONS}" ${env})
  elseif(ARG_GUI)
    vorl_register_test_suites(${name} LABEL ${extra_label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${env})
  else()
    vorl_register_test_suites(${name} LABEL ${extra_label} ENVIRONMENT ${env})
  endif()
endfunction()

# vorl_add_benchmark(<name> LINK <targets...> [SOURCES ...])
function(vorl_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINK;SOURCES" ${ARGN})
  # A benchmark waits until its sources and the targets it measures exist.
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      return()
    endif()
  endforeach()
  foreach(lib IN LISTS ARG_LINK)
    if(NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY VORL_BENCHMARK_PROGRAMS ${name})
  vorl_benchmark_compile_options(${name})
endfunction()

function(vorl_benchmark_compile_options target)
  vorl_unoptimised_in_sanitizer_builds(${target})
  # A sanitizer build only checks that the benchmarks compile and link: their
  # own code is not instrumented (the libraries they call still are), nor
  # given line tables, since nothing runs it there.
  if(VORL_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all -g0)
  endif()
endfunction()

# A target's moc step (its autogen target and the unit of its moc outputs)
# costs a few seconds even where nothing needs moc. AUTOMOC is switched off
# on the project's targets none of whose sources, nor the headers beside
# them that moc would read (<name>.h, <name>_p.h, <name>.hpp), declares a
# meta-object; a meta-object left without moc fails the link.
#
# A library source whose header declares a meta-object ends with
# #include "moc_<name>.cpp": its moc output then compiles in the source's own
# batch, whose parse of Qt and the class's headers serves it, instead of in
# a unit of the target's moc outputs that parses them all again (one such
# unit per library was about 5 s of a cold build). A source without the line
# still builds (its moc output goes back to that unit); it is named here.
# Where every moc output of a target is included so, that unit is left out
# (even empty it read VTK's macro header through the forced include).
function(vorl_automoc_where_needed)
  get_property(targets GLOBAL PROPERTY VORL_WALL_TARGETS)
  set(off "")
  set(unincluded "")
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(names ${target} AUTOMOC_MACRO_NAMES)
    if(NOT names)
      set(names Q_OBJECT Q_GADGET Q_NAMESPACE Q_NAMESPACE_EXPORT)
    endif()
    list(APPEND names Q_PLUGIN_METADATA)
    list(JOIN names "|" pattern)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(srcs ${target} SOURCES)
    set(needed FALSE)
    # Every meta-object of the target is in a source that includes its moc output.
    set(all_included TRUE)
    foreach(src IN LISTS srcs)
      if(src MATCHES "^\\$<")
        set(needed TRUE)
        set(all_included FALSE)
        continue()
      endif()
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
      get_filename_component(base ${src} NAME_WE)
      get_filename_component(srcdir ${src} DIRECTORY)
      # A header listed beside its source is read with that source.
      if(src MATCHES "\\.h$" AND ("${srcdir}/${base}.cpp" IN_LIST srcs OR "${base}.cpp" IN_LIST srcs))
        continue()
      endif()
      foreach(file ${src} ${srcdir}/${base}.h ${srcdir}/${base}_p.h ${srcdir}/${base}.hpp)
        if(EXISTS ${file} AND NOT IS_DIRECTORY ${file})
          file(STRINGS ${file} hits REGEX "(^|[^A-Za-z0-9_])(${pattern})([^A-Za-z0-9_]|$)" LIMIT_COUNT 1)
          if(hits)
            set(needed TRUE)
            set(own "")
            if(file STREQUAL "${srcdir}/${base}.h" AND src MATCHES "^${PROJECT_SOURCE_DIR}/src/.*\\.cpp$")
              file(STRINGS ${src} own REGEX "^#include [<\"]moc_${base}\\.cpp[>\"]" LIMIT_COUNT 1)
              if(NOT own)
                file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
                list(APPEND unincluded ${rel})
              endif()
            endif()
            if(NOT own)
              set(all_included FALSE)
            endif()
            break()
          endif()
        endif()
      endforeach()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      list(APPEND off ${target})
    elseif(all_included)
      get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen)
        get_target_property(bindir ${target} BINARY_DIR)
        set(autogen ${bindir}/${target}_autogen)
      endif()
      set_source_files_properties(${autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES HEADER_FILE_ONLY ON)
    endif()
  endforeach()
  list(LENGTH off count)
  message(STATUS "moc left out of ${count} targets that need none")
  if(unincluded)
    list(JOIN unincluded "\n  " unincluded)
    message(WARNING "Sources whose header declares a meta-object but which do not end with "
      "#include \"moc_<name>.cpp\" (their moc output is compiled once more on its own):\n  ${unincluded}")
  endif()
endfunction()
