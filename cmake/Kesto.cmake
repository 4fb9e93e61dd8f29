# Libraries and their layers.
#
# kesto_library(<name> DIRS <dir>... DEPS <target>...)
# Builds kesto_<name> from the .cpp files directly in each dir. DEPS names the
# kesto libraries it builds on (declared before it: libraries are declared
# lowest layer first) and imported targets ("Pkg::Lib"); a name that is
# neither fails the configure, so a misspelled dependency cannot be dropped.
#
# A library sees only its own folders and those of the libraries below it: its
# include path is a folder of the build tree holding links to just those
# headers (include/<name>/), never the whole source tree. Test-only code in
# <dir>/testing/ becomes kesto_<name>_testing, which sees its own library, the
# libraries below and their test-only code; only test programs link it. Test
# programs, sim/device and the benchmarks stand above every layer and see the
# whole tree.
#
# Every library's folders and the folders it may include from are written to
# kesto-layers.txt in the build tree, which scripts/check-layers reads (the
# CTest kesto_layering) to catch a header that includes a higher layer even
# where no compile of the lower library would notice.

set_property(GLOBAL PROPERTY KESTO_LAYER_MAP "")

# The standard headers most files include, precompiled (KESTO_PCH): reading
# them was most of the time a file took to compile. Only standard headers, so
# a library still sees nothing of the layers above it. The platform library
# precompiles them once and every library above uses its copy; the platform's
# test-only code precompiles them with the test framework's, and every test
# program and test-only library uses that one. (A macro a target defines and
# these headers never test, such as the test framework's or the HTTP
# library's, leaves the shared copy usable; GCC says so when it is not, which
# KESTO_WERROR makes an error.)
set(KESTO_PCH_HEADERS <algorithm> <atomic> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(KESTO_PCH_TEST_HEADERS ${KESTO_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Gives `target` the shared precompiled headers of its kind (library or test).
function(_kesto_precompile target kind)
  if(NOT KESTO_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY KESTO_PCH_OWNER_${kind})
  get_property(own GLOBAL PROPERTY KESTO_PCH_OWN)
  if(owner AND NOT target IN_LIST own)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  elseif(kind STREQUAL "test")
    target_precompile_headers(${target} PRIVATE ${KESTO_PCH_TEST_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${KESTO_PCH_HEADERS})
  endif()
  if(NOT owner)
    set_property(GLOBAL PROPERTY KESTO_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# kesto_own_precompiled_headers(<target>...)
# Named before they are declared: targets whose compile flags differ from the
# shared copy's in a way the headers notice (-pthread defines _REENTRANT)
# precompile their own.
function(kesto_own_precompiled_headers)
  set_property(GLOBAL APPEND PROPERTY KESTO_PCH_OWN ${ARGN})
endfunction()

# Links every header directly in each of `dirs` into `root`, keeping the path
# below the source tree, so "backend/Foo.h" resolves through `root`.
function(_kesto_link_headers root)
  foreach(dir IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    if(headers)
      file(MAKE_DIRECTORY "${root}/${dir}")
    endif()
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK "${header}" "${root}/${dir}/${file}" SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# Makes `target` see exactly `dirs` and records them in the layer map.
function(_kesto_include_root target scope)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  _kesto_link_headers("${root}" ${ARGN})
  target_include_directories(${target} ${scope} "${root}")
endfunction()

function(_kesto_record_layer owned visible)
  string(REPLACE ";" " " visible_text "${visible}")
  foreach(dir IN LISTS owned)
    set_property(GLOBAL APPEND PROPERTY KESTO_LAYER_MAP "${dir}\t${visible_text}")
  endforeach()
endfunction()

function(kesto_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(TARGET kesto_${name})
    message(FATAL_ERROR "kesto_library(${name}): declared twice")
  endif()
  set(sources "")
  set(testing_sources "")
  set(testing_dirs "")
  foreach(dir IN LISTS ARG_DIRS)
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}")
      message(FATAL_ERROR "kesto_library(${name}): no folder ${dir}")
    endif()
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
    file(GLOB found_testing CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/testing/*.cpp"
         "${CMAKE_SOURCE_DIR}/${dir}/testing/*.h")
    if(found_testing)
      list(APPEND testing_dirs ${dir}/testing)
      list(FILTER found_testing INCLUDE REGEX "\\.cpp$")
      list(APPEND testing_sources ${found_testing})
    endif()
  endforeach()

  # What the library may see: its own folders, then those of everything below.
  set(deps "")
  set(visible ${ARG_DIRS})
  set(visible_testing ${testing_dirs})
  set(lower_testing "")
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "::")
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "kesto_library(${name}): unknown imported target ${dep}")
      endif()
    elseif(dep MATCHES "^kesto_(.+)$")
      get_property(known GLOBAL PROPERTY KESTO_LIB_${CMAKE_MATCH_1}_DIRS SET)
      if(NOT known)
        message(FATAL_ERROR "kesto_library(${name}): unknown dependency ${dep} "
                            "(a library is declared after every library it depends on)")
      endif()
      get_property(dep_visible GLOBAL PROPERTY KESTO_LIB_${CMAKE_MATCH_1}_VISIBLE)
      get_property(dep_testing GLOBAL PROPERTY KESTO_LIB_${CMAKE_MATCH_1}_VISIBLE_TESTING)
      list(APPEND visible ${dep_visible})
      list(APPEND visible_testing ${dep_testing})
      get_property(dep_testing_libs GLOBAL PROPERTY KESTO_LIB_${CMAKE_MATCH_1}_TESTING_LIBS)
      list(APPEND lower_testing ${dep_testing_libs})
    else()
      message(FATAL_ERROR "kesto_library(${name}): ${dep} is neither a kesto_ library nor an imported target")
    endif()
    list(APPEND deps ${dep})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  list(REMOVE_DUPLICATES visible_testing)
  list(REMOVE_DUPLICATES lower_testing)
  set_property(GLOBAL PROPERTY KESTO_LIB_${name}_DIRS ${ARG_DIRS})
  set_property(GLOBAL PROPERTY KESTO_LIB_${name}_VISIBLE ${visible})
  set_property(GLOBAL PROPERTY KESTO_LIB_${name}_VISIBLE_TESTING ${visible_testing})

  # A tree's first configure takes a while here (every header the library may
  # see is linked into its folder): a line per library shows it moving. Later
  # configures, quick, stay quiet (KESTO_CONFIGURED, set at the end of one).
  if(NOT KESTO_CONFIGURED)
    list(LENGTH sources source_count)
    message(STATUS "Library kesto_${name}: ${source_count} source files, its headers linked")
  endif()
  if(sources)
    if(KESTO_LIBRARY_BATCH GREATER 1)
      _kesto_batches(sources kesto_${name} ${KESTO_LIBRARY_BATCH} HERE ${sources})
    endif()
    add_library(kesto_${name} STATIC ${sources})
    _kesto_include_root(kesto_${name} PRIVATE ${visible})
    _kesto_precompile(kesto_${name} library)
    target_link_libraries(kesto_${name} PUBLIC ${deps})
  else()
    # Headers only (or nothing yet): a name others can depend on all the same.
    add_library(kesto_${name} INTERFACE)
    target_link_libraries(kesto_${name} INTERFACE ${deps})
  endif()
  _kesto_record_layer("${ARG_DIRS}" "${visible}")

  set(testing_libs ${lower_testing})
  if(testing_sources)
    add_library(kesto_${name}_testing STATIC ${testing_sources})
    _kesto_include_root(kesto_${name}_testing PRIVATE ${visible} ${visible_testing})
    _kesto_precompile(kesto_${name}_testing test)
    target_link_libraries(kesto_${name}_testing PUBLIC kesto_${name} ${lower_testing} GTest::gtest GTest::gmock)
    list(APPEND testing_libs kesto_${name}_testing)
  endif()
  if(testing_dirs)
    _kesto_record_layer("${testing_dirs}" "${visible};${visible_testing}")
  endif()
  set_property(GLOBAL PROPERTY KESTO_LIB_${name}_TESTING_LIBS ${testing_libs})
endfunction()

# kesto_tests(<name> [DIR <dir>] DEPS <target>...)
# One GoogleTest program per library, from the .cpp files in tests/<name>/.
# It links the listed libraries and the test-only code of each of them; a
# listed name that is no target fails the configure.
set(KESTO_TEST_DATA_HEADER "${CMAKE_BINARY_DIR}/generated/KestoTestData.h")
file(CONFIGURE OUTPUT "${KESTO_TEST_DATA_HEADER}" CONTENT
  "#pragma once\n// Generated: the checkout's folder of test sample files.\n#define KESTO_TEST_DATA_DIR \"@CMAKE_SOURCE_DIR@/tests\"\n" @ONLY)

# Libraries and test programs compile in batches: one generated file includes
# several source files, so the app's headers are read and their templates (most
# of a file's compile time) instantiated once per batch instead of once per
# file. A batch includes each file by a relative path, never an absolute one,
# so the compiler cache still shares the objects between clones and worktrees
# (CMake's own unity build writes absolute paths): a test batch by the file's
# path below the checkout (test programs see the whole tree), a library's batch
# by the path from the batch's own folder (a library must not see the tree).
# So a name at file level (even in an anonymous namespace) must be unique
# within its library or test program. A file that carries compile definitions
# of its own compiles alone. 1 compiles every file on its own, as one may while
# editing a single file.
set(KESTO_TEST_BATCH 8 CACHE STRING "Test files compiled together in one batch (1: each on its own)")
set(KESTO_LIBRARY_BATCH 32 CACHE STRING "Library sources compiled together in one batch (1: each on its own)")

# Splits `sources` (absolute paths below the checkout) of `target` into batches
# of `size`, writes a file for each and returns in `out` what the target
# compiles: the batch files and the sources that compile alone. `mode` is
# TREE (include by the path below the checkout) or HERE (by the path from the
# batch's folder).
function(_kesto_batches out target size mode)
  set(folder "${CMAKE_BINARY_DIR}/batches")
  set(compiled "")
  set(batched "")
  foreach(source IN LISTS ARGN)
    get_source_file_property(own_definitions "${source}" COMPILE_DEFINITIONS)
    if(own_definitions)
      list(APPEND compiled "${source}")
    else()
      list(APPEND batched "${source}")
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched left)
  set(text "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS batched)
    if(mode STREQUAL "TREE")
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    else()
      file(RELATIVE_PATH relative "${folder}" "${source}")
    endif()
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    if(count EQUAL size OR left EQUAL 0)
      set(batch "${folder}/${target}_${index}.cpp")
      # Written only when its list changes, so a reconfigure rebuilds nothing.
      file(CONFIGURE OUTPUT "${batch}" CONTENT
        "// Generated by cmake/Kesto.cmake: source files compiled together.\n${text}" @ONLY)
      list(APPEND compiled "${batch}")
      set(text "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  # The batched files stay in the target (editors list them) but compile only
  # through their batch.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${compiled} ${batched} PARENT_SCOPE)
endfunction()

function(kesto_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests/${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "kesto_tests(${name}): unknown dependency ${dep}")
    endif()
    list(APPEND deps ${dep})
    if(TARGET ${dep}_testing)
      list(APPEND deps ${dep}_testing)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  if(KESTO_TEST_BATCH GREATER 1)
    _kesto_batches(sources kesto_${name}_tests ${KESTO_TEST_BATCH} TREE ${sources})
  endif()
  add_executable(kesto_${name}_tests ${sources})
  target_include_directories(kesto_${name}_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(kesto_${name}_tests PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  _kesto_precompile(kesto_${name}_tests test)
  target_compile_options(kesto_${name}_tests PRIVATE ${KESTO_TEST_COMPILE_OPTIONS})
  # The sample-file folder is an absolute path: it lives in one generated
  # header, read only by the tests that open sample files, so no other object
  # carries the checkout's path and the compiler cache can share it.
  target_include_directories(kesto_${name}_tests PRIVATE "${CMAKE_BINARY_DIR}/generated")
  _kesto_register_test_program(kesto_${name}_tests)
endfunction()

# Test programs run in CTest as a few processes each (KESTO_TEST_SHARDS), each
# process taking its share of the program's cases (the test framework's own
# sharding). A sanitized program spends about a second just starting and
# leak-checking at exit, so one process per case made the sanitizer build's
# tests last as long as its build. Every case leaves no state behind for the
# next (the programs pass whole and shuffled). 0 registers one CTest per case,
# as one may want while working on a single test.
set(KESTO_TEST_SHARDS 4 CACHE STRING "Processes each test program's cases are spread over in CTest (0: one per case)")

function(_kesto_register_test_program target)
  if(NOT KESTO_TEST_SHARDS GREATER 0)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    return()
  endif()
  math(EXPR last "${KESTO_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${target}.${number}of${KESTO_TEST_SHARDS})
    # Brief output: a failing case prints its failure and nothing else.
    add_test(NAME ${test} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES TIMEOUT 600
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${KESTO_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# Writes the layer map and registers the check that reads it. Called once,
# after every library is declared.
function(kesto_layering_check)
  get_property(lines GLOBAL PROPERTY KESTO_LAYER_MAP)
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE "${CMAKE_BINARY_DIR}/kesto-layers.txt" "${text}\n")
  add_test(NAME kesto_layering
           COMMAND "${CMAKE_SOURCE_DIR}/scripts/check-layers" "${CMAKE_BINARY_DIR}/kesto-layers.txt")
endfunction()
