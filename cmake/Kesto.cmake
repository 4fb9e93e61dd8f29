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

  if(sources)
    add_library(kesto_${name} STATIC ${sources})
    _kesto_include_root(kesto_${name} PRIVATE ${visible})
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
  add_executable(kesto_${name}_tests ${sources})
  target_include_directories(kesto_${name}_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(kesto_${name}_tests PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  # The sample-file folder is an absolute path: it lives in one generated
  # header, read only by the tests that open sample files, so no other object
  # carries the checkout's path and the compiler cache can share it.
  target_include_directories(kesto_${name}_tests PRIVATE "${CMAKE_BINARY_DIR}/generated")
  gtest_discover_tests(kesto_${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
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
