# House conventions a reader of the tree relies on, checked when configuring
# (include and call vorl_check_conventions) or on any tree in script mode:
#   cmake -DROOT=<tree> -P cmake/VorlConventionScan.cmake
#  - The wall table of docs/architecture.md names, for every vorl_wall()
#    line of src/CMakeLists.txt, the same folders it may use and the same
#    floor, and no other rows: a reader picks a dependency from that page.
#    scripts/wall_table.py --write docs/architecture.md draws it anew.
#  - A test that misses a prerequisite (a display, a tool, a locale) goes
#    through VORL_NEEDS_DISPLAY or VORL_NEEDS (tests/support/
#    DisplayRequirement.h), which fail on CI instead of skipping; a bare
#    GTEST_SKIP would pass unseen.
#  - Resource ids of the case record are read, written and followed only
#    in src/caselayer, src/kernel and src/resources.
#  - No Qt Test assertion macro (QVERIFY, QCOMPARE, QTRY_*, ...) in the
#    GoogleTest tests: there they only return from the function on failure
#    and report nothing, so the case passes; tests/support/EventLoopWait.h
#    waits as a GoogleTest assertion.
#  - Background work runs one way: a std::thread, std::async, Qt Concurrent
#    run or QThread in src/ belongs to the task framework (src/tasks: tasks,
#    BackgroundRun for one piece at a time, WorkerThread for a long-lived
#    worker) or the parallel helper (src/core/ParallelFor.cpp); everywhere
#    else the work goes through them. The places that still start their own are listed below, each to
#    leave the list when it moves onto the framework.
#  - No VTK reference is dropped by hand in src/ (->Delete() or .Delete()):
#    vtkNew and vtkSmartPointer hold them, Take adopts a raw one.
include_guard(GLOBAL)
cmake_policy(VERSION 3.22)

# "a,b,c" for a list, sorted, so that order in either table does not matter.
function(_vorl_conv_key_of list out)
  set(items ${list})
  list(SORT items)
  list(JOIN items "," text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_vorl_conv_walls root out_errors)
  set(errors)
  file(STRINGS ${root}/src/CMakeLists.txt wall_lines REGEX "^vorl_wall\\(")
  set(keys)
  foreach(line IN LISTS wall_lines)
    string(REGEX REPLACE "^vorl_wall\\(([^)]*)\\).*$" "\\1" inner "${line}")
    string(REGEX REPLACE "[ \t]+" ";" words "${inner}")
    list(POP_FRONT words key)
    # The floor is not a folder: take "FLOOR <n>" out of the list.
    set(floor "")
    list(FIND words FLOOR floor_at)
    if(floor_at GREATER -1)
      list(REMOVE_AT words ${floor_at})
      list(LENGTH words count)
      if(floor_at LESS count)
        list(GET words ${floor_at} floor)
        list(REMOVE_AT words ${floor_at})
      endif()
    endif()
    list(REMOVE_ITEM words USES "")
    _vorl_conv_key_of("${words}" uses)
    list(APPEND keys ${key})
    set(_src_${key} "${uses}")
    set(_src_floor_${key} "${floor}")
  endforeach()

  set(page docs/architecture.md)
  set(redraw "run scripts/wall_table.py --write ${page}")
  if(NOT EXISTS ${root}/${page})
    set(${out_errors} "${page} is missing: it holds the wall table (${redraw})" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${root}/${page} page_lines)
  set(in_table FALSE)
  set(page_keys)
  foreach(line IN LISTS page_lines)
    if(line MATCHES "^ *\\| folder \\| may use \\|")
      set(in_table TRUE)
      continue()
    endif()
    if(NOT in_table)
      continue()
    endif()
    if(NOT line MATCHES "^ *\\|")
      break()
    endif()
    if(line MATCHES "^ *\\| ---")
      continue()
    endif()
    string(REGEX MATCH "^ *\\|([^|]*)\\|([^|]*)\\|(([^|]*)\\|)?" cells "${line}")
    set(folders "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" used)
    string(STRIP "${CMAKE_MATCH_4}" row_floor)
    if(used STREQUAL "nothing of the project")
      set(used "")
    endif()
    string(REPLACE ", " ";" used "${used}")
    _vorl_conv_key_of("${used}" uses)
    string(REGEX MATCHALL "`[^`]+`" names "${folders}")
    foreach(name IN LISTS names)
      string(REPLACE "`" "" name "${name}")
      list(APPEND page_keys ${name})
      set(_page_${name} "${uses}")
      set(_page_floor_${name} "${row_floor}")
    endforeach()
  endforeach()

  foreach(key IN LISTS keys)
    if(NOT key IN_LIST page_keys)
      list(APPEND errors "${page}: the wall table has no row for ${key} (src/CMakeLists.txt: ${_src_${key}}; ${redraw})")
    elseif(NOT _page_${key} STREQUAL _src_${key})
      list(APPEND errors "${page}: ${key} may use ${_page_${key}} in the wall table, but ${_src_${key}} in src/CMakeLists.txt (${redraw})")
    elseif(NOT _page_floor_${key} STREQUAL _src_floor_${key})
      list(APPEND errors "${page}: ${key} stands on floor \"${_page_floor_${key}}\" in the wall table, but on floor ${_src_floor_${key}} in src/CMakeLists.txt (${redraw})")
    endif()
  endforeach()
  foreach(key IN LISTS page_keys)
    if(NOT key IN_LIST keys)
      list(APPEND errors "${page}: the wall table lists ${key}, which has no vorl_wall() line (${redraw})")
    endif()
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# Appends to the list `errors_var` one message per line of `file` matching
# `regex`: "<rel>: "<line>" <why>".
function(_vorl_conv_lines file regex rel why errors_var)
  set(errors ${${errors_var}})
  file(STRINGS ${file} hits REGEX "${regex}")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    string(REPLACE ";" "" hit "${hit}")
    list(APPEND errors "${rel}: \"${hit}\" ${why}")
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

# The same for code lines only: comment lines (//, /*, *) are skipped.
function(_vorl_conv_code_lines file regex rel why errors_var)
  set(errors ${${errors_var}})
  file(STRINGS ${file} hits REGEX "${regex}")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    if(hit MATCHES "^(//|/\\*|\\*)")
      continue()
    endif()
    string(REPLACE ";" "" hit "${hit}")
    list(APPEND errors "${rel}: \"${hit}\" ${why}")
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

function(_vorl_conv_test_macros root out_errors)
  set(errors)
  file(GLOB_RECURSE files ${root}/tests/*.cpp ${root}/tests/*.h)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${root} ${file})
    # The macro itself, and the scan's own fixtures.
    if(rel STREQUAL "tests/support/DisplayRequirement.h" OR rel MATCHES "^tests/cmake/")
      continue()
    endif()
    _vorl_conv_lines(${file} "GTEST_SKIP[ \t]*\\(" "${rel}"
      "skips on CI too, use VORL_NEEDS_DISPLAY or VORL_NEEDS (tests/support/DisplayRequirement.h)" errors)
    _vorl_conv_lines(${file}
      "(^|[^A-Za-z0-9_])(QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z0-9_]*|QTRY_[A-Z0-9_]+|QFAIL|QSKIP|QEXPECT_FAIL|QFETCH)[ \t]*\\("
      "${rel}" "is a Qt Test macro, which fails no GoogleTest case, use EXPECT_/ASSERT_ and tests/support/EventLoopWait.h"
      errors)
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# Where src/ may start threads, and the places still to move onto the task
# framework (paths relative to the tree, a trailing "/" for a folder).
set(VORL_THREAD_PLACES src/tasks/ src/core/ParallelFor.cpp)
set(VORL_THREAD_PLACES_TO_MOVE)

function(_vorl_conv_threads root out_errors)
  set(errors)
  set(places ${VORL_THREAD_PLACES} ${VORL_THREAD_PLACES_TO_MOVE})
  set(starting)
  file(GLOB_RECURSE files ${root}/src/*.cpp ${root}/src/*.h ${root}/src/*.hpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${root} ${file})
    # A thread object or a call that starts one; std::thread::id, the
    # static QThread functions, a QThread pointer and includes start nothing.
    file(STRINGS ${file} hits REGEX
      "(^|[^A-Za-z0-9_])(std::j?thread([^:A-Za-z0-9_]|$)|std::async|QtConcurrent::run|QThread::create|QThread[ \t]+[A-Za-z_]|(new|public)[ \t]+QThread)")
    set(found FALSE)
    foreach(hit IN LISTS hits)
      if(hit MATCHES "^[ \t]*(#|//|\\*)")
        continue()
      endif()
      set(found TRUE)
      set(allowed FALSE)
      foreach(place IN LISTS places)
        if(rel STREQUAL place OR (place MATCHES "/$" AND rel MATCHES "^${place}"))
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        string(STRIP "${hit}" hit)
        string(REPLACE ";" "" hit "${hit}")
        list(APPEND errors "${rel}: \"${hit}\" starts a thread of its own: run the work as a task, a BackgroundRun or on a WorkerThread of src/tasks, or on the parallel helper (core/ParallelFor.h)")
      endif()
    endforeach()
    if(found)
      list(APPEND starting ${rel})
    endif()
  endforeach()
  foreach(place IN LISTS VORL_THREAD_PLACES_TO_MOVE)
    if(EXISTS ${root}/${place} AND NOT place IN_LIST starting)
      list(APPEND errors "${place} starts no thread any more: take it off VORL_THREAD_PLACES_TO_MOVE (cmake/VorlConventionScan.cmake)")
    endif()
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# The record's resource ids ("DB_ID", kernel::getDbId) and the resource
# manager's look-ups by id belong to the case layer (src/caselayer, its
# krv::CaseEntries and CaseEntryIds), the record model (src/kernel) and the
# resources (src/resources); code elsewhere that sets or follows an id by
# hand lets record and resources drift apart. Comment lines are not code.
function(_vorl_conv_resource_ids root out_errors)
  set(errors)
  file(GLOB_RECURSE files ${root}/src/*.cpp ${root}/src/*.h)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${root} ${file})
    if(rel MATCHES "^src/(caselayer|kernel|resources)/")
      continue()
    endif()
    _vorl_conv_code_lines(${file}
      "\"DB_ID\"|(^|[^A-Za-z0-9_])getDbId[ \t]*\\(|(->|\\.)[ \t]*(getResource|hasResource)[ \t]*\\("
      "${rel}" "handles a resource id outside the case layer, ask krv::CaseEntries (src/caselayer)" errors)
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# A reference released by hand is released twice or never on some path;
# vtkNew / vtkSmartPointer hold VTK objects, vtkSmartPointer::Take adopts a
# raw reference. Comment lines are not code.
function(_vorl_conv_vtk_delete root out_errors)
  set(errors)
  file(GLOB_RECURSE files ${root}/src/*.cpp ${root}/src/*.h ${root}/src/*.hpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${root} ${file})
    _vorl_conv_code_lines(${file} "(->|\\.)[ \t]*Delete[ \t]*\\([ \t]*\\)" "${rel}"
      "drops a VTK reference by hand, hold the object in vtkNew or vtkSmartPointer" errors)
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

function(vorl_check_conventions root)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    # An edited page configures again, so its table is checked again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${root}/docs/architecture.md)
  endif()
  _vorl_conv_walls(${root} wall_errors)
  _vorl_conv_test_macros(${root} skip_errors)
  _vorl_conv_threads(${root} thread_errors)
  _vorl_conv_resource_ids(${root} id_errors)
  _vorl_conv_vtk_delete(${root} delete_errors)
  set(errors ${wall_errors} ${skip_errors} ${thread_errors} ${id_errors} ${delete_errors})
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "House conventions broken:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P VorlConventionScan.cmake")
  endif()
  vorl_check_conventions(${ROOT})
  message(STATUS "House conventions hold in ${ROOT}")
endif()
