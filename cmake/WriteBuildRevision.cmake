# Script mode: writes OUT with the 12-digit revision of SOURCE_DIR, keeping the
# file untouched when the revision has not changed (no needless relinks).
set(rev "000000000000")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0 AND out MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${out}000000000000" 0 12 rev)
  endif()
endif()
set(content "// Generated at build time.\n#include \"core/BuildRevision.h\"\nnamespace vorl { const char* const build_revision = \"${rev}\"; }\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${content}")
  file(WRITE ${OUT} "${content}")
endif()
