# Helpers shared by every library and test target of the project.

# Qt headers precompiled once for the whole build: they dominate the compile time of every unit.
# A precompiled header of a debug build with the sanitizers takes about 150 MB, so every target
# takes it from one target made for it instead of precompiling its own (34 copies filled the
# disk of a CI machine). Its compilation defines only what every target defines (QtCore's
# macro): a compiler accepts a header precompiled with a subset of the macros of the unit.
set(HV_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QMap>
  <QtCore/QByteArray>
  <QtCore/QObject>
  <QtCore/QDateTime>
  <functional>
  <memory>
  <vector>
)

# hv_shared_pch(<target>): <target> takes the project's precompiled headers.
function(hv_shared_pch target)
  if(NOT TARGET hv_pch)
    add_library(hv_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp")
    target_link_libraries(hv_pch PRIVATE Qt6::Core)
    target_precompile_headers(hv_pch PRIVATE ${HV_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM hv_pch)
endfunction()

# hv_shared_test_pch(<target>): <target> takes the precompiled headers of the tests (with
# GoogleTest's).
function(hv_shared_test_pch target)
  if(NOT TARGET hv_test_pch)
    add_library(hv_test_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp")
    target_link_libraries(hv_test_pch PRIVATE Qt6::Core GTest::gtest)
    target_precompile_headers(hv_test_pch PRIVATE ${HV_PCH_HEADERS} <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM hv_test_pch)
endfunction()

# The kind of the project's libraries: static, or shared with HV_SHARED_LIBS.
if(HV_SHARED_LIBS)
  set(HV_LIBRARY_KIND SHARED)
else()
  set(HV_LIBRARY_KIND STATIC)
endif()

# hv_add_library(<target> [DEPS <targets>...])
# A library from the .cpp/.h files of the calling folder.
function(hv_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${target} ${HV_LIBRARY_KIND} ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  hv_shared_pch(${target})
endfunction()

# Processes that share the cases of one test executable. Starting a process under the
# sanitizers costs more than most cases take, so a process per case made the tests half of a
# CI run on two cores; every shard takes each n-th case of its executable.
set(HV_TEST_SHARDS 8 CACHE STRING "Processes that share the cases of a test executable")

# hv_add_test_executable(<target> [EACH_CASE] [SHARDS <count>] [DEPS <targets>...])
# One GoogleTest executable from the .cpp files of the calling folder, registered with ctest
# as HV_TEST_SHARDS (or SHARDS) tests "<target>.<shard>", or with EACH_CASE one test per case,
# each in a process of its own (for cases that run the whole program).
function(hv_add_test_executable target)
  cmake_parse_arguments(ARG "EACH_CASE" "SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE hv_test_main ${ARG_DEPS})
  hv_shared_test_pch(${target})
  target_compile_definitions(${target} PRIVATE
    HV_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_EACH_CASE)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  set(shards ${HV_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  hv_add_test_run(${target} ${target} SHARDS ${shards})
endfunction()

# hv_add_test_run(<target> <name> [SHARDS <count>] [ENVIRONMENT <variable=value>...])
# Registers a run of a test executable as HV_TEST_SHARDS (or SHARDS) tests "<name>.<shard>",
# in the environment given besides the tests' own: a second run of the same cases under
# another setting takes a name of its own.
function(hv_add_test_run target name)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
  set(shards ${HV_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};${ARG_ENVIRONMENT}")
  endforeach()
endfunction()
