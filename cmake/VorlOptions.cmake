# Build options shared by every target.
option(VORL_BUILD_TESTS "Build the unit tests and fuzz drivers" ON)
option(VORL_BUILD_BENCHMARKS "Build the Google Benchmark programs" ON)
option(VORL_BENCHMARKS_IN_ALL "Build the benchmark programs with the default target" ON)
# ON: AddressSanitizer and UndefinedBehaviorSanitizer. "thread":
# ThreadSanitizer (it cannot be combined with AddressSanitizer), meant for a
# small build of the threaded kernels' tests only.
set(VORL_SANITIZE OFF CACHE STRING "Sanitizers: OFF, ON (address and undefined) or thread")
option(VORL_BUILD_FUZZ "Build the fuzz drivers and their corpus replays (with the tests)" ON)
# Test code at -O0 as in sanitizer builds, the libraries keeping their own
# optimisation: the plain test stage checks the product as users build it,
# and its test code compiles in a fifth less time.
option(VORL_UNOPTIMISED_TEST_CODE "Compile test code at -O0 outside sanitizer builds too" OFF)
option(VORL_LIBFUZZER "Link the fuzz targets with libFuzzer (clang only) for fuzz campaigns" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Sources compiled in batches: most of a source's compile time goes into the
# Qt, VTK and GoogleTest headers it shares with its neighbours.
option(VORL_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VORL_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Sources per batch of a batched build")
if(VORL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VORL_UNITY_BUILD_BATCH_SIZE})
  # A batch includes its sources like headers, so GCC would warn about every
  # test fixture of an anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

find_program(VORL_CCACHE ccache)
if(VORL_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VORL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VORL_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# GCC collects its garbage each time its heap has doubled past 128 MB; a
# batch of sources over a precompiled header passes that several times, and
# the collections are about a tenth of its compile. With this it collects
# only once the heap has grown tenfold: the same objects, about a third
# more memory at the peak of a large batch (test.sh turns it on where each
# compile job has 3 GB). ccache leaves the parameter out of its hash
# (scripts/build-env.sh), so both ways share the cache.
option(VORL_GCC_RARE_COLLECTION "Let GCC collect its garbage rarely (more memory per compile, less time)" OFF)
if(VORL_GCC_RARE_COLLECTION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=1000)
endif()

# lld links the many test programs of a sanitizer build in about a quarter of
# the time GNU ld takes.
option(VORL_USE_LLD "Link with lld when it is installed" ON)
if(VORL_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VORL_HAVE_LLD)
  if(VORL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
    # One thread a link: the builds run a link or compile per core already,
    # and lld's helper threads then only contend (ten test programs: 2.7 CPU-s
    # and 3.0-3.6 s against 3.9-4.7 CPU-s and 4.7-5.3 s with its default).
    check_linker_flag(CXX "-fuse-ld=lld;-Wl,--threads=1" VORL_HAVE_LLD_THREADS)
    if(VORL_HAVE_LLD_THREADS)
      add_link_options(-Wl,--threads=1)
    endif()
  endif()
endif()

if(VORL_SANITIZE)
  # Optimised enough that volume-sized tests stay quick while the sanitizers
  # still see every access. -Og runs the tests about as fast as -O1 but
  # compiles the typed kernels in a fraction of the time (it inlines far less
  # instrumented code).
  set(VORL_SANITIZE_OPTIMIZATION -Og CACHE STRING "Optimisation level of the libraries in sanitizer builds")
  if(VORL_SANITIZE STREQUAL "thread")
    set(_vorl_san -fsanitize=thread -fno-omit-frame-pointer)
  else()
    # Without UBSan's null and object-size checks: AddressSanitizer reports
    # those accesses by itself (a null page fault, an access outside its
    # object), and the two checks cost a tenth of every compile.
    set(_vorl_san -fsanitize=address,undefined -fno-sanitize=null,object-size -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  endif()
  add_compile_options(${_vorl_san} ${VORL_SANITIZE_OPTIMIZATION} -D_GLIBCXX_ASSERTIONS)
  # Sanitizer reports need only line tables; full variable debug info costs a
  # third of the compile time of the typed kernels.
  option(VORL_FULL_DEBUG_INFO "Full debug info in sanitizer builds" OFF)
  if(NOT VORL_FULL_DEBUG_INFO)
    add_compile_options(-g1)
  endif()
  add_link_options(${_vorl_san})
endif()

# VTK's inline debug prints are left out of builds without NDEBUG, as they are
# of release builds (cmake/VorlQuietVtkDebug.h says why). Programs with a
# precompiled header get it from that header (cmake/VorlTestPch.cmake): an
# include read before the header would keep GCC from using it.
set(VORL_QUIET_VTK_DEBUG ${CMAKE_CURRENT_LIST_DIR}/VorlQuietVtkDebug.h)
add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<STREQUAL:$<TARGET_PROPERTY:PRECOMPILE_HEADERS>,>,$<STREQUAL:$<TARGET_PROPERTY:PRECOMPILE_HEADERS_REUSE_FROM>,>>:-include${VORL_QUIET_VTK_DEBUG}>")

if(VORL_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORL_LIBFUZZER needs clang (scripts/clang-build.sh --fuzz)")
  endif()
  # Coverage feedback from every library the targets reach.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
