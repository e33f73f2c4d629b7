# Run after a test program links (cmake -P): writes its GoogleTest listing
# to LIST_FILE, which cmake/VorlTestSuites.cmake reads when ctest starts
# instead of starting every sanitized program there, one after another.
# Programs link in parallel, so their listings do too.
#
# cmake -DEXECUTABLE=<path> -DLIST_FILE=<file> -DWORKING_DIRECTORY=<dir> -P VorlListSuites.cmake
#
# Never fails the build: a listing that fails or hangs leaves no file, and
# ctest lists that program again at its start, where a failure shows as the
# program's LISTING_FAILED test.
foreach(arg EXECUTABLE LIST_FILE WORKING_DIRECTORY)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "VorlListSuites.cmake: ${arg} is not set")
  endif()
endforeach()

file(REMOVE "${LIST_FILE}")
# A listing runs no test; the build's environment may lack the suppressions
# the test run gives the leak check, whose report would only cost the
# listing made again at ctest's start.
if(NOT DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 120
  RESULT_VARIABLE listed
  OUTPUT_VARIABLE listing
  ERROR_QUIET)
if(listed EQUAL 0)
  # Written whole and then renamed, so that ctest never reads half a list.
  file(WRITE "${LIST_FILE}.part" "${listing}")
  file(RENAME "${LIST_FILE}.part" "${LIST_FILE}")
endif()
