# Writes the source revision (12 hex digits) into a generated source file at
# configure time and again whenever the checked-out commit changes.
set(_rev_out ${CMAKE_BINARY_DIR}/generated/BuildRevision.cpp)
set(VORL_BUILD_REVISION_SOURCE ${_rev_out})
add_custom_target(vorl_build_revision
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${_rev_out}
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteBuildRevision.cmake
  BYPRODUCTS ${_rev_out}
  COMMENT "Reading the source revision")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${_rev_out}
                -P ${PROJECT_SOURCE_DIR}/cmake/WriteBuildRevision.cmake)
# Compiled on its own: in a batch, every new commit would compile the
# library's other sources again with it.
set_source_files_properties(${_rev_out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
