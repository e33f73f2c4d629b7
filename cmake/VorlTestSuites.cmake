# Run by ctest (through TEST_INCLUDE_FILES) before it runs anything: makes one
# test per GoogleTest suite of a test program, "<program>:<Suite>", which runs
# that suite's cases in one process. One process per case would start the
# program, its sanitizers and often Qt and a GL context over a thousand times.
#
# The program's suites are listed once per build of it, into LIST_FILE.
# Instances of a typed or parameterised suite ("Suite/0", "Suite/1", ...) run
# together as "<program>:Suite/*". A suite named in SLOW (entries
# "<program>:<Suite>.<Case>") gets the label "slow", the longer time limit
# and goes first.
#
# vorl_add_test_suites(EXECUTABLE <path> LABEL <program> TIMEOUT <s>
#   SLOW_TIMEOUT <s> WORKING_DIRECTORY <dir> LIST_FILE <file>
#   [ENVIRONMENT <VAR=value>...] [SLOW <entries>...])
function(vorl_add_test_suites)
  cmake_parse_arguments(ARG "" "EXECUTABLE;LABEL;TIMEOUT;SLOW_TIMEOUT;WORKING_DIRECTORY;LIST_FILE"
    "ENVIRONMENT;SLOW" ${ARGN})
  set(program ${ARG_LABEL})

  # A program that failed to build fails its one test, so the run says so.
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    add_test("${program}:NOT_BUILT" "${ARG_EXECUTABLE}")
    set_tests_properties("${program}:NOT_BUILT" PROPERTIES LABELS "${program}")
    return()
  endif()

  if(NOT EXISTS "${ARG_LIST_FILE}" OR "${ARG_EXECUTABLE}" IS_NEWER_THAN "${ARG_LIST_FILE}")
    execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
      WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
      TIMEOUT 120
      RESULT_VARIABLE listed
      OUTPUT_VARIABLE listing
      ERROR_QUIET)
    if(NOT listed EQUAL 0)
      file(REMOVE "${ARG_LIST_FILE}")
      # Listing again in the test shows why it failed, and fails.
      add_test("${program}:LISTING_FAILED" "${ARG_EXECUTABLE}" --gtest_list_tests)
      set_tests_properties("${program}:LISTING_FAILED" PROPERTIES LABELS "${program}"
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
      return()
    endif()
    file(WRITE "${ARG_LIST_FILE}" "${listing}")
  endif()

  file(STRINGS "${ARG_LIST_FILE}" lines)
  set(groups "")
  foreach(line IN LISTS lines)
    # Suites start in the first column ("Suite.", "Suite/0.  # TypeParam = ..."),
    # their cases are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^(.*)/[0-9]+$")
        set(suite "${CMAKE_MATCH_1}/*")
      endif()
      if(suite MATCHES "(^|/)DISABLED_")
        continue()
      endif()
      list(FIND groups "${suite}" known)
      if(known EQUAL -1)
        list(APPEND groups "${suite}")
      endif()
    endif()
  endforeach()

  # The suites the slow list names, in this program's group form.
  set(slow_groups "")
  foreach(entry IN LISTS ARG_SLOW)
    if(entry MATCHES "^${program}:(.+)\\.[^.]+$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^(.*)/[0-9]+$")
        set(suite "${CMAKE_MATCH_1}/*")
      endif()
      list(APPEND slow_groups "${suite}")
    endif()
  endforeach()

  foreach(suite IN LISTS groups)
    set(test "${program}:${suite}")
    add_test("${test}" "${ARG_EXECUTABLE}" "--gtest_filter=${suite}.*")
    set(labels "${program}")
    set(timeout ${ARG_TIMEOUT})
    set(cost 1)
    list(FIND slow_groups "${suite}" slow)
    if(NOT slow EQUAL -1)
      set(labels ${program} slow)
      set(timeout ${ARG_SLOW_TIMEOUT})
      set(cost 1000)
    endif()
    set_tests_properties("${test}" PROPERTIES
      LABELS "${labels}"
      TIMEOUT ${timeout}
      COST ${cost}
      WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
    if(ARG_ENVIRONMENT)
      set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
