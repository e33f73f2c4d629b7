# Precompiled headers for the test and benchmark programs.
#
# A GUI test batch spends about half its compile time parsing the standard
# library, GoogleTest, Qt and VTK headers, a benchmark most of its time. Each
# program reuses one precompiled header made once per kind of program (what
# it links decides the kind), so those headers are parsed a handful of times
# per build rather than once per batch.
#
# GCC takes a precompiled header only from a compile with the same options
# and the same macros it was made with (a program may define more, if the
# header does not look at them); otherwise it warns (-Winvalid-pch) and reads
# the header as text, which is correct but slow. So the maker of each kind is
# a small program linking exactly what defines that kind, compiled with the
# options of its family of programs.
include_guard(GLOBAL)

set(VORL_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <fstream>
  <functional> <limits> <map> <memory> <numeric> <random> <set> <sstream> <string> <thread>
  <type_traits> <utility> <vector>)
set(VORL_PCH_QT
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QObject> <QSettings>
  <QString> <QStringList> <QTemporaryDir> <QVariant> <QVector> <QList> <QMap>)
# Only VTK's object basics: its data arrays' headers declare a namespace
# "detail" at file scope, which would make a test's own "detail::" ambiguous.
# VTK's debug prints go before its first header, as for the sources without a
# precompiled header (cmake/VorlOptions.cmake).
set(VORL_PCH_CORE ${VORL_PCH_QT} ${VORL_QUIET_VTK_DEBUG} <vtkObject.h> <vtkSmartPointer.h> <vtkNew.h>)
set(VORL_PCH_GUI
  <QApplication> <QAction> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QImage> <QLabel>
  <QLineEdit> <QMainWindow> <QMouseEvent> <QPushButton> <QSpinBox> <QToolButton> <QWidget>)

# What each kind links; its maker links the same and nothing else. (QtTest's
# header looks at the macros of the Qt modules linked, the network one too.)
# Qt's interface adds -fPIC, which a header must be made with as well.
set(VORL_PCH_LINK_QT Qt5::Core)
set(VORL_PCH_LINK_CORE Qt5::Core VTK::CommonCore VTK::CommonDataModel)
set(VORL_PCH_LINK_GUI ${VORL_PCH_LINK_CORE} Qt5::Gui Qt5::Widgets)

# Test programs: GoogleTest first; the GUI ones that link QtTest get its
# header too.
set(VORL_TEST_PCH_PLAIN <gtest/gtest.h> <gmock/gmock.h> ${VORL_PCH_STD})
set(VORL_TEST_PCH_QT ${VORL_TEST_PCH_PLAIN} ${VORL_PCH_QT})
set(VORL_TEST_PCH_CORE ${VORL_TEST_PCH_PLAIN} ${VORL_PCH_CORE})
set(VORL_TEST_PCH_GUI ${VORL_TEST_PCH_CORE} ${VORL_PCH_GUI})
set(VORL_TEST_PCH_GUITEST ${VORL_TEST_PCH_GUI} <QSignalSpy> <QTest>)
set(VORL_TEST_PCH_LINK_PLAIN GTest::gtest GTest::gmock)
set(VORL_TEST_PCH_LINK_QT ${VORL_TEST_PCH_LINK_PLAIN} ${VORL_PCH_LINK_QT})
set(VORL_TEST_PCH_LINK_CORE ${VORL_TEST_PCH_LINK_PLAIN} ${VORL_PCH_LINK_CORE})
set(VORL_TEST_PCH_LINK_GUI ${VORL_TEST_PCH_LINK_PLAIN} ${VORL_PCH_LINK_GUI})
set(VORL_TEST_PCH_LINK_GUITEST ${VORL_TEST_PCH_LINK_GUI} Qt5::Network Qt5::Test)
set(VORL_TEST_PCH_KINDS QT CORE GUI GUITEST)

# Benchmarks: Google Benchmark first.
set(VORL_BENCHMARK_PCH_PLAIN <benchmark/benchmark.h> ${VORL_PCH_STD})
set(VORL_BENCHMARK_PCH_QT ${VORL_BENCHMARK_PCH_PLAIN} ${VORL_PCH_QT})
set(VORL_BENCHMARK_PCH_CORE ${VORL_BENCHMARK_PCH_PLAIN} ${VORL_PCH_CORE})
set(VORL_BENCHMARK_PCH_GUI ${VORL_BENCHMARK_PCH_CORE} ${VORL_PCH_GUI})
set(VORL_BENCHMARK_PCH_LINK_PLAIN benchmark::benchmark)
set(VORL_BENCHMARK_PCH_LINK_QT ${VORL_BENCHMARK_PCH_LINK_PLAIN} ${VORL_PCH_LINK_QT})
set(VORL_BENCHMARK_PCH_LINK_CORE ${VORL_BENCHMARK_PCH_LINK_PLAIN} ${VORL_PCH_LINK_CORE})
set(VORL_BENCHMARK_PCH_LINK_GUI ${VORL_BENCHMARK_PCH_LINK_PLAIN} ${VORL_PCH_LINK_GUI})
set(VORL_BENCHMARK_PCH_KINDS QT CORE GUI)

# Libraries: the standard headers and VTK's object basics; Qt's headers only
# for the widget libraries, since Qt's keyword macros (slots, emit) would
# rewrite names of the kernels' own. Every kind with VTK starts with its
# debug prints left out, as a target with a precompiled header takes that
# header from it.
set(VORL_LIBRARY_PCH_PLAIN ${VORL_PCH_STD})
set(VORL_LIBRARY_PCH_VTK ${VORL_PCH_STD} ${VORL_QUIET_VTK_DEBUG} <vtkObject.h> <vtkSmartPointer.h> <vtkNew.h>)
set(VORL_LIBRARY_PCH_QTGUI ${VORL_PCH_STD} ${VORL_PCH_QT} ${VORL_PCH_GUI})
set(VORL_LIBRARY_PCH_GUI ${VORL_PCH_STD} ${VORL_PCH_CORE} ${VORL_PCH_GUI})
set(VORL_LIBRARY_PCH_LINK_PLAIN "")
set(VORL_LIBRARY_PCH_LINK_VTK VTK::CommonCore)
set(VORL_LIBRARY_PCH_LINK_QTGUI Qt5::Core Qt5::Gui Qt5::Widgets)
set(VORL_LIBRARY_PCH_LINK_GUI VTK::CommonCore ${VORL_LIBRARY_PCH_LINK_QTGUI})
set(VORL_LIBRARY_PCH_KINDS VTK QTGUI GUI)

# Programs that include TBB's headers themselves: Qt's keyword macro "emit",
# from a header read before theirs, would rewrite a TBB function's name.
set(VORL_PCH_EXCLUDED bench_vtk_marching_cubes)

option(VORL_TEST_PCH "Precompiled headers for the test and benchmark programs" ON)
# A library batch spends a third to a half of its compile parsing headers,
# most of them the standard library's, Qt's and VTK's.
option(VORL_LIBRARY_PCH "Precompiled headers shared by the libraries" ON)

# Collects the libraries whose compile settings (macros, include folders,
# options) reach a target: what it links itself and, from there, what each
# library passes on to those linking it (not its private links).
function(_vorl_link_closure target out)
  set(seen "")
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(todo STREQUAL "todo-NOTFOUND")
    set(todo "")
  endif()
  # (A list's truth is that of its text: one ending in "-NOTFOUND" is false.)
  list(LENGTH todo left)
  while(left GREATER 0)
    list(POP_FRONT todo item)
    list(LENGTH todo left)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS iface)
      # $<LINK_ONLY:...> passes on the link, not the compile settings.
      if(link MATCHES "^[A-Za-z0-9_:.+-]+$")
        list(APPEND todo ${link})
        list(LENGTH todo left)
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_vorl_pch_kind family target out)
  _vorl_link_closure(${target} closure)
  set(kind PLAIN)
  foreach(candidate IN LISTS VORL_${family}_PCH_KINDS)
    set(all ON)
    foreach(lib IN LISTS VORL_${family}_PCH_LINK_${candidate})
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

# Gives every program listed in the global property <programs> the header
# of its kind from <family> (TEST, BENCHMARK); <options> is the function
# that sets those programs' compile options, <prefix> names the makers.
function(_vorl_share_pch family programs_property prefix options)
  get_property(programs GLOBAL PROPERTY ${programs_property})
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  list(REMOVE_ITEM programs ${VORL_PCH_EXCLUDED})
  foreach(program IN LISTS programs)
    _vorl_pch_kind(${family} ${program} kind)
    string(TOLOWER ${kind} lower)
    set(maker ${prefix}_${lower})
    if(NOT TARGET ${maker})
      # A library's maker is a library too, compiled as the libraries'
      # sources are (-fPIC, where an executable's take -fPIE).
      if(family STREQUAL "LIBRARY")
        add_library(${maker} OBJECT ${main})
      else()
        add_executable(${maker} ${main})
      endif()
      set_target_properties(${maker} PROPERTIES UNITY_BUILD OFF)
      target_link_libraries(${maker} PRIVATE ${VORL_${family}_PCH_LINK_${kind}})
      cmake_language(CALL ${options} ${maker})
      target_precompile_headers(${maker} PRIVATE ${VORL_${family}_PCH_${kind}})
    endif()
    set_target_properties(${program} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${maker})
  endforeach()
endfunction()

# vorl_test_precompiled_headers(): called once every test program exists.
# The optimised test programs have makers of their own, made at their -Og.
function(vorl_test_precompiled_headers)
  # Clang refuses, rather than reads as text, a header made with other macros.
  if(VORL_TEST_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    _vorl_share_pch(TEST VORL_TEST_PROGRAMS vorl_test_pch vorl_unoptimised_in_sanitizer_builds)
    _vorl_share_pch(TEST VORL_OPTIMISED_TEST_PROGRAMS vorl_optimised_test_pch vorl_optimised_in_sanitizer_builds)
  endif()
endfunction()

# vorl_benchmark_precompiled_headers(): likewise for the benchmarks.
function(vorl_benchmark_precompiled_headers)
  if(VORL_TEST_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    _vorl_share_pch(BENCHMARK VORL_BENCHMARK_PROGRAMS vorl_benchmark_pch vorl_benchmark_compile_options)
  endif()
endfunction()

# vorl_library_precompiled_headers(): likewise for the libraries, once every
# library exists. They take the project's own options only.
function(vorl_library_compile_options target)
endfunction()

function(vorl_library_precompiled_headers)
  if(VORL_LIBRARY_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    _vorl_share_pch(LIBRARY VORL_LIBRARIES vorl_library_pch vorl_library_compile_options)
  endif()
endfunction()
