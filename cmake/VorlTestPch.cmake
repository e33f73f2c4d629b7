# Precompiled headers for the test programs.
#
# A GUI test batch spends about half its compile time parsing the standard
# library, GoogleTest, Qt and VTK headers. Each test program reuses one
# precompiled header made once per kind of program (what it links decides
# the kind), so those headers are parsed a handful of times per build rather
# than once per batch.
#
# GCC takes a precompiled header only from a compile with the same options
# and the same macros it was made with (a program may define more, if the
# header does not look at them); otherwise it warns (-Winvalid-pch) and reads
# the header as text, which is correct but slow. So the maker of each kind is
# a small program linking exactly what defines that kind, compiled with the
# test programs' options.
include_guard(GLOBAL)

set(VORL_TEST_PCH_PLAIN
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <fstream>
  <functional> <limits> <map> <memory> <numeric> <random> <set> <sstream> <string> <thread>
  <type_traits> <utility> <vector>)
set(VORL_TEST_PCH_CORE ${VORL_TEST_PCH_PLAIN}
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QObject> <QSettings>
  <QString> <QStringList> <QTemporaryDir> <QVariant> <QVector> <QList> <QMap>
  <vtkSmartPointer.h> <vtkNew.h> <vtkImageData.h> <vtkPolyData.h> <vtkPoints.h> <vtkCellArray.h>
  <vtkPointData.h> <vtkDataArray.h>)
set(VORL_TEST_PCH_GUI ${VORL_TEST_PCH_CORE}
  <QApplication> <QAction> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QImage> <QLabel>
  <QLineEdit> <QMainWindow> <QMouseEvent> <QPushButton> <QSpinBox> <QToolButton> <QWidget>)
set(VORL_TEST_PCH_GUITEST ${VORL_TEST_PCH_GUI} <QSignalSpy> <QTest>)

# What each kind links; its maker links the same and nothing else. (QtTest's
# header looks at the macros of the Qt modules linked, the network one too.)
set(VORL_TEST_PCH_LINK_PLAIN GTest::gtest GTest::gmock)
set(VORL_TEST_PCH_LINK_CORE ${VORL_TEST_PCH_LINK_PLAIN} Qt5::Core VTK::CommonCore VTK::CommonDataModel)
set(VORL_TEST_PCH_LINK_GUI ${VORL_TEST_PCH_LINK_CORE} Qt5::Gui Qt5::Widgets)
set(VORL_TEST_PCH_LINK_GUITEST ${VORL_TEST_PCH_LINK_GUI} Qt5::Network Qt5::Test)

option(VORL_TEST_PCH "Precompiled headers for the test programs" ON)

# Collects every library a target links, directly or through others.
function(_vorl_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo item)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      # Keep the target name out of $<LINK_ONLY:...> and similar wrappers.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^[A-Za-z0-9_:.+-]+$")
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_vorl_test_pch_kind target out)
  _vorl_link_closure(${target} closure)
  set(kind PLAIN)
  foreach(candidate CORE GUI GUITEST)
    set(all ON)
    foreach(lib IN LISTS VORL_TEST_PCH_LINK_${candidate})
      if(NOT lib IN_LIST closure)
        set(all OFF)
      endif()
    endforeach()
    if(all)
      set(kind ${candidate})
    endif()
  endforeach()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# vorl_test_precompiled_headers(): called once every test program exists.
function(vorl_test_precompiled_headers)
  # Clang refuses, rather than reads as text, a header made with other macros.
  if(NOT VORL_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(tests GLOBAL PROPERTY VORL_TEST_PROGRAMS)
  set(main ${CMAKE_CURRENT_BINARY_DIR}/vorl_test_pch_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  foreach(test IN LISTS tests)
    _vorl_test_pch_kind(${test} kind)
    string(TOLOWER ${kind} lower)
    set(maker vorl_test_pch_${lower})
    if(NOT TARGET ${maker})
      add_executable(${maker} ${main})
      set_target_properties(${maker} PROPERTIES UNITY_BUILD OFF)
      target_link_libraries(${maker} PRIVATE ${VORL_TEST_PCH_LINK_${kind}})
      vorl_unoptimised_in_sanitizer_builds(${maker})
      target_precompile_headers(${maker} PRIVATE ${VORL_TEST_PCH_${kind}})
    endif()
    set_target_properties(${test} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${maker})
    set_property(GLOBAL APPEND PROPERTY VORL_TEST_PCH_KIND_${kind} ${test})
  endforeach()
endfunction()
