# Run by ctest after a test executable's cases are discovered: gives the
# cases named in the slow list ("<executable>:<Suite>.<Case>") the label
# "slow" beside the executable's own and the longer time limit.
function(vorl_mark_slow_tests executable timeout slow)
  foreach(entry IN LISTS slow)
    if(entry MATCHES "^${executable}:(.+)$")
      set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES LABELS "${executable};slow" TIMEOUT ${timeout})
    endif()
  endforeach()
endfunction()
