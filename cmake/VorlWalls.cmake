# Module walls: each src/ folder names the folders it may use (vorl_wall, in
# src/CMakeLists.txt), and the build refuses anything else.
#  - Each line stands on a floor and may use only folders on lower floors, so
#    no two folders use each other, however indirectly; the configure refuses
#    a line that names a folder on its own floor or above. A line stands
#    exactly one floor above the highest folder it uses (floor 0 when it uses
#    none), so a floor says how deep the folder reaches; the configure
#    refuses a line that stands higher than it needs.
#  - A folder with a "<folder>/ui" line beside it is that window's kernel: its
#    libraries link no Qt5::Widgets (its tests may), and it cannot include
#    its ui/ headers, which stand on a higher floor.
#  - A sub-folder with a line of its own ("tools/bases") is a folder of its
#    own: a line naming "tools" would grant the files of src/tools that no
#    deeper line claims, not its sub-folders.
#  - A folder with no line that holds it ("tools", above "tools/bases") only
#    groups the folders below it: a source file directly in it belongs to no
#    folder, and the configure refuses it.
#  - An include "<folder>/..." of another folder's header must name a folder
#    on the list; checked when configuring and again when building (so an
#    edited include fails without a fresh configure).
#  - A link to another folder's library must name a folder on the list.
#  - A test in tests/<folder> may use its folder, what that folder may use,
#    and tests/support.
#  - A static module library may be built into one shared object or program
#    of a process only; a second copy would duplicate its globals.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/VorlWallScan.cmake)

# vorl_wall(<folder> FLOOR <n> [USES <folder>...])
# <folder> is a folder of src/, or a sub-folder ("app/main") with a line of
# its own; a sub-folder without one follows the nearest folder above it that
# has one. <n> is a whole number, higher floors above lower ones.
function(vorl_wall key)
  cmake_parse_arguments(ARG "" "FLOOR" "USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VORL_WALL_KEYS ${key})
  set_property(GLOBAL PROPERTY VORL_WALL_USES_${key} "${ARG_USES}")
  set_property(GLOBAL PROPERTY VORL_WALL_FLOOR_${key} "${ARG_FLOOR}")
endfunction()

# Marks a target as part of <key>'s folder. Libraries and tests register
# themselves through vorl_add_library and vorl_add_test; the key defaults to
# the folder of the calling CMakeLists.txt relative to src/ or tests/.
function(vorl_wall_register target)
  cmake_parse_arguments(ARG "TEST" "KEY" "" ${ARGN})
  if(ARG_KEY)
    set(key ${ARG_KEY})
  else()
    if(ARG_TEST)
      set(base ${PROJECT_SOURCE_DIR}/tests)
    else()
      set(base ${PROJECT_SOURCE_DIR}/src)
    endif()
    file(RELATIVE_PATH key ${base} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_target_properties(${target} PROPERTIES VORL_WALL_KEY ${key} VORL_WALL_TEST "${ARG_TEST}")
  set_property(GLOBAL APPEND PROPERTY VORL_WALL_TARGETS ${target})
endfunction()

# The entry of the table that holds for key: its own, else that of the
# nearest folder above it with a line (vorl_wall_entry_of, VorlWallScan.cmake).
function(_vorl_wall_entry key out_entry)
  get_property(keys GLOBAL PROPERTY VORL_WALL_KEYS)
  vorl_wall_entry_of(${key} "${keys}" entry)
  set(${out_entry} "${entry}" PARENT_SCOPE)
endfunction()

# The folders (table entries) a target of key may use, its own included.
function(_vorl_wall_allowed key is_test out_allowed)
  _vorl_wall_entry(${key} entry)
  get_property(uses GLOBAL PROPERTY VORL_WALL_USES_${entry})
  set(allowed ${entry} ${uses})
  if(is_test)
    list(APPEND allowed support)
  endif()
  list(REMOVE_DUPLICATES allowed)
  set(${out_allowed} "${allowed}" PARENT_SCOPE)
endfunction()

# What a target links, one level, its own and its interface's, generator
# expressions of private links unwrapped.
function(_vorl_wall_link_items target out_items)
  get_target_property(type ${target} TYPE)
  set(items)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND items ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND items ${iface})
  endif()
  set(unwrapped)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    list(APPEND unwrapped ${item})
  endforeach()
  set(${out_items} "${unwrapped}" PARENT_SCOPE)
endfunction()

# The project's own targets a target links, one level.
function(_vorl_wall_links target out_links)
  _vorl_wall_link_items(${target} items)
  set(links)
  foreach(item IN LISTS items)
    if(TARGET "${item}")
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        list(APPEND links ${item})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out_links} "${links}" PARENT_SCOPE)
endfunction()

# The Qt widget modules a target links itself (not through the project's
# libraries it links).
function(_vorl_wall_widget_links target out_items)
  _vorl_wall_link_items(${target} items)
  set(widgets)
  foreach(item IN LISTS items)
    if(item MATCHES "^Qt[56]?::Widgets$")
      list(APPEND widgets ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES widgets)
  set(${out_items} "${widgets}" PARENT_SCOPE)
endfunction()

# The sources and headers of a target that lie in the project's src/ or tests/.
function(_vorl_wall_files target out_files)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  set(dirs ${dir})
  foreach(src IN LISTS srcs)
    if(src MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    if(abs MATCHES "\\.(cpp|cxx|cc|h|hpp)$" AND abs MATCHES "^${PROJECT_SOURCE_DIR}/(src|tests)/")
      list(APPEND files ${abs})
      get_filename_component(src_dir ${abs} DIRECTORY)
      list(APPEND dirs ${src_dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(GLOB headers CONFIGURE_DEPENDS ${d}/*.h ${d}/*.hpp)
    list(APPEND files ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(${out_files} "${files}" PARENT_SCOPE)
endfunction()

# Every non-imported target defined under dir.
function(_vorl_all_targets dir out_targets)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vorl_all_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_targets} "${targets}" PARENT_SCOPE)
endfunction()

# The static project libraries built into target: reached from it through
# static libraries only.
function(_vorl_embedded target out_embedded)
  set(embedded)
  _vorl_wall_links(${target} queue)
  while(queue)
    list(POP_FRONT queue lib)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT lib IN_LIST embedded)
      list(APPEND embedded ${lib})
      _vorl_wall_links(${lib} more)
      list(APPEND queue ${more})
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      _vorl_wall_links(${lib} more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out_embedded} "${embedded}" PARENT_SCOPE)
endfunction()

# A program and every project shared library it loads.
function(_vorl_process_binaries exe out_binaries)
  set(binaries ${exe})
  set(seen)
  _vorl_wall_links(${exe} queue)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND binaries ${lib})
    endif()
    _vorl_wall_links(${lib} more)
    list(APPEND queue ${more})
  endwhile()
  set(${out_binaries} "${binaries}" PARENT_SCOPE)
endfunction()

# The table itself: every line has a floor, names only folders that have a
# line and stand on a lower floor, and stands one floor above the highest of
# them (0 when it names none).
function(_vorl_wall_floor_errors out_errors)
  get_property(keys GLOBAL PROPERTY VORL_WALL_KEYS)
  set(errors)
  foreach(key IN LISTS keys)
    get_property(floor GLOBAL PROPERTY VORL_WALL_FLOOR_${key})
    if(NOT floor MATCHES "^[0-9]+$")
      list(APPEND errors "vorl_wall(${key}) has no FLOOR <number>")
      continue()
    endif()
    get_property(uses GLOBAL PROPERTY VORL_WALL_USES_${key})
    set(needed 0)
    set(highest "")
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST keys)
        list(APPEND errors "${key} uses ${used}, which has no vorl_wall() line")
        continue()
      endif()
      get_property(used_floor GLOBAL PROPERTY VORL_WALL_FLOOR_${used})
      if(NOT used_floor MATCHES "^[0-9]+$")
        continue()
      endif()
      if(NOT used_floor LESS floor)
        list(APPEND errors "${key} on floor ${floor} uses ${used} on floor ${used_floor}: a folder may use only folders on lower floors")
      endif()
      if(NOT used_floor LESS needed)
        math(EXPR needed "${used_floor} + 1")
        set(highest ${used})
      endif()
    endforeach()
    if(floor GREATER needed)
      if(highest)
        math(EXPR below "${needed} - 1")
        set(why "the highest folder it uses, ${highest}, stands on floor ${below}")
      else()
        set(why "it uses no folder")
      endif()
      list(APPEND errors "${key} stands on floor ${floor}, but ${why}: a line stands on floor ${needed}, one above the highest folder it uses (0 when it uses none)")
    endif()
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# The source files that lie directly in a folder of src/ that no line holds
# but that has folders with lines below it: such a folder only groups them.
function(_vorl_wall_loose_errors out_errors)
  get_property(keys GLOBAL PROPERTY VORL_WALL_KEYS)
  set(groups)
  foreach(key IN LISTS keys)
    set(path ${key})
    while(path MATCHES "/")
      string(REGEX REPLACE "/[^/]*$" "" path ${path})
      vorl_wall_entry_of(${path} "${keys}" entry)
      if(NOT entry)
        list(APPEND groups ${path})
      endif()
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(errors)
  foreach(group IN LISTS groups)
    set(dir ${PROJECT_SOURCE_DIR}/src/${group})
    file(GLOB loose CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.cxx ${dir}/*.cc ${dir}/*.h ${dir}/*.hpp)
    list(SORT loose)
    foreach(file IN LISTS loose)
      list(APPEND errors "${file} lies in src/${group}, which has no vorl_wall() line and only groups the folders below it: move it into one of them")
    endforeach()
  endforeach()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# Checks every registered target; fails the configure with every violation.
function(vorl_check_walls)
  get_property(targets GLOBAL PROPERTY VORL_WALL_TARGETS)
  get_property(keys GLOBAL PROPERTY VORL_WALL_KEYS)
  set(known support)
  foreach(key IN LISTS keys)
    string(REGEX REPLACE "/.*" "" top ${key})
    list(APPEND known ${top})
  endforeach()
  list(REMOVE_DUPLICATES known)

  _vorl_wall_floor_errors(errors)
  _vorl_wall_loose_errors(loose_errors)
  list(APPEND errors ${loose_errors})
  foreach(target IN LISTS targets)
    get_target_property(key ${target} VORL_WALL_KEY)
    get_target_property(is_test ${target} VORL_WALL_TEST)
    _vorl_wall_entry(${key} entry)
    if(NOT entry)
      list(APPEND errors "${target}: folder ${key} has no vorl_wall() entry in src/CMakeLists.txt")
      continue()
    endif()
    _vorl_wall_allowed(${key} "${is_test}" allowed)
    string(REPLACE ";" " " allowed_text "${allowed}")

    # A kernel beside its ui/ folder links no widgets.
    if(NOT is_test AND "${entry}/ui" IN_LIST keys)
      _vorl_wall_widget_links(${target} widget_links)
      foreach(item IN LISTS widget_links)
        list(APPEND errors "${target} (${key}) links ${item}, but ${entry} is the GUI-free kernel beside ${entry}/ui: what needs widgets belongs in ${entry}/ui")
      endforeach()
    endif()

    _vorl_wall_links(${target} links)
    foreach(lib IN LISTS links)
      get_target_property(lib_key ${lib} VORL_WALL_KEY)
      get_target_property(lib_test ${lib} VORL_WALL_TEST)
      if(lib_key AND NOT lib_test)
        _vorl_wall_entry(${lib_key} lib_entry)
        if(NOT lib_entry IN_LIST allowed)
          list(APPEND errors "${target} (${key}) links ${lib} of folder ${lib_entry}, but ${key} may use only: ${allowed_text}")
        endif()
      endif()
    endforeach()

    _vorl_wall_files(${target} files)
    vorl_wall_scan("${files}" "${allowed}" "${known}" "${keys}" "${target} (${key})" scan_errors)
    list(APPEND errors ${scan_errors})

    # The same scan at build time, so an include edited since the last
    # configure still fails the build.
    string(REPLACE ";" "\n" file_list "${files}")
    string(REPLACE ";" "," allowed_arg "${allowed}")
    string(REPLACE ";" "," known_arg "${known}")
    string(REPLACE ";" "," keys_arg "${keys}")
    set(list_file ${CMAKE_BINARY_DIR}/walls/${target}.files)
    set(stamp ${CMAKE_BINARY_DIR}/walls/${target}.stamp)
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${file_list}\n")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DFILE_LIST=${list_file} -DALLOWED=${allowed_arg} -DKNOWN=${known_arg} -DKEYS=${keys_arg}
        "-DWHO=${target} (${key})" -DSTAMP=${stamp} -P ${_VORL_WALL_SCAN_SCRIPT}
      DEPENDS ${files} ${list_file} ${_VORL_WALL_SCAN_SCRIPT}
      COMMENT "Checking the module walls of ${target}" VERBATIM)
    add_custom_target(${target}_walls DEPENDS ${stamp})
    add_dependencies(${target} ${target}_walls)
  endforeach()

  # One copy of each static project library per process.
  _vorl_all_targets(${PROJECT_SOURCE_DIR} all_targets)
  set(reported)
  foreach(exe IN LISTS all_targets)
    get_target_property(type ${exe} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    _vorl_process_binaries(${exe} binaries)
    set(owners_seen)
    foreach(binary IN LISTS binaries)
      _vorl_embedded(${binary} embedded)
      foreach(lib IN LISTS embedded)
        if(DEFINED _owner_${lib})
          set(message "${lib} is static and built into both ${_owner_${lib}} and ${binary} (loaded together by ${exe}): make it SHARED or link it from one of them only")
          if(NOT lib IN_LIST reported)
            list(APPEND errors "${message}")
            list(APPEND reported ${lib})
          endif()
        else()
          set(_owner_${lib} ${binary})
          list(APPEND owners_seen ${lib})
        endif()
      endforeach()
    endforeach()
    foreach(lib IN LISTS owners_seen)
      unset(_owner_${lib})
    endforeach()
  endforeach()

  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Module walls broken (see the vorl_wall table in src/CMakeLists.txt):\n  ${text}")
  endif()
endfunction()
