# Test and benchmark code itself compiles at -O0 in sanitizer builds: that
# halves its compile time, while the libraries it calls keep -O1 so that
# volume-sized tests stay quick. (Release benchmark builds are unaffected.)
function(vorl_unoptimised_in_sanitizer_builds target)
  if(VORL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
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
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# vorl_add_test(<name> LINK <targets...> [SOURCES ...] [GUI])
# One GoogleTest executable per tested target; each test case shows up in CTest.
function(vorl_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "LINK;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet, skipped")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} vorl_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  vorl_unoptimised_in_sanitizer_builds(${name})
  set(props)
  if(ARG_GUI)
    list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props} LABELS ${name})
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
  vorl_unoptimised_in_sanitizer_builds(${name})
  # A sanitizer build only checks that the benchmarks compile and link: their
  # own code is not instrumented (the libraries they call still are).
  if(VORL_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
  endif()
endfunction()
