# Run by ctest (through TEST_INCLUDE_FILES) before it runs anything: makes the
# tests of a test program, each running a few of its GoogleTest suites in one
# process, "<program>:<Suite>+<Suite>+...". A sanitized program's start (its
# libraries' relocated data, ASan's globals, Qt and often a GL context) and
# its leak check at exit cost about a second of processor time: one process
# per case would pay that over a thousand times, one per suite still over six
# hundred. At most four suites share a process, so that the tests still spread
# over the cores and a batch stays well inside the time limit of one test;
# VORL_SUITES_PER_TEST in ctest's environment changes that (1: one suite each).
#
# The program's suites are listed once per build of it, into LIST_FILE: after
# it links (cmake/VorlListSuites.cmake), or here where that left no list.
# Instances of a typed or parameterised suite ("Suite/0", "Suite/1", ...) run
# together as "<program>:Suite/*". A suite named in SLOW (entries
# "<program>:<Suite>.<Case>") gets the label "slow", the longer time limit
# and goes first, alone. A suite named in ALONE ("<program>:<Suite>") leaves
# state behind for the suites after it and runs alone too.
#
# vorl_add_test_suites(EXECUTABLE <path> LABEL <program> TIMEOUT <s>
#   SLOW_TIMEOUT <s> WORKING_DIRECTORY <dir> LIST_FILE <file>
#   [EXTRA_LABELS <label>...] [ENVIRONMENT <VAR=value>...] [SLOW <entries>...]
#   [ALONE <entries>...] [QUIET <entries>...] [SERIAL] [OWN_DISPLAY <launcher>])
# A suite named in QUIET ("<program>:<Suite>") runs alone and with no other
# test beside it: its waits are timed for a machine that does nothing else.
# SERIAL: every test of the program runs with no other test beside it.
# OWN_DISPLAY: each test runs through <launcher> (scripts/own-display.sh) on
# an X display of its own, beside the others; where there is no Xvfb, or
# with VORL_SHARED_DISPLAY=1 in ctest's environment, the tests share the
# display they are given and run SERIAL instead.
function(vorl_add_test_suites)
  cmake_parse_arguments(ARG "SERIAL" "EXECUTABLE;LABEL;TIMEOUT;SLOW_TIMEOUT;WORKING_DIRECTORY;LIST_FILE;OWN_DISPLAY"
    "ENVIRONMENT;SLOW;ALONE;QUIET;EXTRA_LABELS" ${ARGN})
  set(program ${ARG_LABEL})

  # A program that failed to build fails its one test, so the run says so.
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    add_test("${program}:NOT_BUILT" "${ARG_EXECUTABLE}")
    set_tests_properties("${program}:NOT_BUILT" PROPERTIES LABELS "${program};${ARG_EXTRA_LABELS}"
      TIMEOUT ${ARG_TIMEOUT})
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
      # A listing that hangs ends at the time limit rather than never.
      set_tests_properties("${program}:LISTING_FAILED" PROPERTIES LABELS "${program};${ARG_EXTRA_LABELS}"
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}" TIMEOUT ${ARG_TIMEOUT})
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

  set(per_test 4)
  if(DEFINED ENV{VORL_SUITES_PER_TEST} AND "$ENV{VORL_SUITES_PER_TEST}" MATCHES "^[1-9][0-9]*$")
    set(per_test $ENV{VORL_SUITES_PER_TEST})
  endif()

  set(alone_groups ${slow_groups})
  foreach(entry IN LISTS ARG_ALONE)
    if(entry MATCHES "^${program}:(.+)$")
      list(APPEND alone_groups "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(quiet_groups "")
  foreach(entry IN LISTS ARG_QUIET)
    if(entry MATCHES "^${program}:(.+)$")
      list(APPEND alone_groups "${CMAKE_MATCH_1}")
      list(APPEND quiet_groups "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  # Slow suites and those named alone run on their own; the others in
  # batches of consecutive suites.
  set(batches "")
  set(batch "")
  set(batch_size 0)
  foreach(suite IN LISTS groups)
    list(FIND alone_groups "${suite}" alone)
    if(NOT alone EQUAL -1)
      list(APPEND batches "${suite}")
      continue()
    endif()
    if(batch_size EQUAL per_test)
      list(APPEND batches "${batch}")
      set(batch "")
      set(batch_size 0)
    endif()
    if(batch_size EQUAL 0)
      set(batch "${suite}")
    else()
      string(APPEND batch "+${suite}")
    endif()
    math(EXPR batch_size "${batch_size} + 1")
  endforeach()
  if(NOT batch STREQUAL "")
    list(APPEND batches "${batch}")
  endif()

  set(launcher "")
  if(ARG_OWN_DISPLAY)
    find_program(xvfb_found Xvfb)
    if(xvfb_found AND NOT "$ENV{VORL_SHARED_DISPLAY}" STREQUAL "1")
      set(launcher "${ARG_OWN_DISPLAY}")
    else()
      set(ARG_SERIAL TRUE)
    endif()
  endif()

  foreach(batch IN LISTS batches)
    set(test "${program}:${batch}")
    string(REPLACE "+" ";" suites "${batch}")
    set(filter "")
    foreach(suite IN LISTS suites)
      if(filter STREQUAL "")
        set(filter "${suite}.*")
      else()
        string(APPEND filter ":${suite}.*")
      endif()
    endforeach()
    if(launcher)
      add_test("${test}" "${launcher}" "${ARG_EXECUTABLE}" "--gtest_filter=${filter}")
    else()
      add_test("${test}" "${ARG_EXECUTABLE}" "--gtest_filter=${filter}")
    endif()
    set(labels ${program} ${ARG_EXTRA_LABELS})
    set(timeout ${ARG_TIMEOUT})
    set(cost 1)
    list(FIND slow_groups "${batch}" slow)
    if(NOT slow EQUAL -1)
      set(labels ${program} ${ARG_EXTRA_LABELS} slow)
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
    list(FIND quiet_groups "${batch}" quiet)
    if(ARG_SERIAL OR NOT quiet EQUAL -1)
      set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
