# The include half of the module walls: finds each #include "<folder>/..."
# whose top folder is one of the project's (known) and whose folder, read as
# the deepest line of the table (keys) that holds it, is not on the allowed
# list. Included by VorlWalls.cmake at configure time, and run in script mode
# at build time:
#   cmake -DFILE_LIST=<file of paths> -DALLOWED=<a,b> -DKNOWN=<a,b,c> -DKEYS=<a,b/c> -DWHO=<text> [-DSTAMP=<file>]
#     -P VorlWallScan.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()
set(_VORL_WALL_SCAN_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The table entry that holds a folder path ("tools/bases/views"): the path
# itself or the nearest folder above it with a line; empty if none has.
function(vorl_wall_entry_of path keys out_entry)
  set(entry ${path})
  while(NOT entry IN_LIST keys AND entry MATCHES "/")
    string(REGEX REPLACE "/[^/]*$" "" entry ${entry})
  endwhile()
  if(NOT entry IN_LIST keys)
    set(entry "")
  endif()
  set(${out_entry} "${entry}" PARENT_SCOPE)
endfunction()

function(vorl_wall_scan files allowed known keys who out_errors)
  set(errors)
  string(REPLACE ";" " " allowed_text "${allowed}")
  foreach(file IN LISTS files)
    if(NOT EXISTS ${file})
      continue()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*$" "\\1" top "${line}")
      if(NOT top IN_LIST known)
        continue()
      endif()
      # The folder of the included header, read as the line that holds it.
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(([A-Za-z0-9_]+/)*)[^/\"]*\".*$" "\\1" dir "${line}")
      string(REGEX REPLACE "/$" "" dir "${dir}")
      vorl_wall_entry_of("${dir}" "${keys}" folder)
      if(NOT folder)
        set(folder ${top})
      endif()
      if(NOT folder IN_LIST allowed)
        string(STRIP "${line}" line)
        list(APPEND errors "${file}: ${line} -- ${who} may use only: ${allowed_text}")
      endif()
    endforeach()
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS ${FILE_LIST} _files)
  string(REPLACE "," ";" _allowed "${ALLOWED}")
  string(REPLACE "," ";" _known "${KNOWN}")
  string(REPLACE "," ";" _keys "${KEYS}")
  vorl_wall_scan("${_files}" "${_allowed}" "${_known}" "${_keys}" "${WHO}" _errors)
  if(_errors)
    list(JOIN _errors "\n  " _text)
    message(FATAL_ERROR "Module walls broken (see the vorl_wall table in src/CMakeLists.txt):\n  ${_text}")
  endif()
  if(STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
