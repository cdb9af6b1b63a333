# SPDX-License-Identifier: MIT
# Shared compile settings and helpers for every target of the project.

add_library(mp64_options INTERFACE)
target_compile_options(mp64_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above
# (GCC bug 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(mp64_options INTERFACE -Wno-restrict)
endif()
if(MP64_WERROR)
  target_compile_options(mp64_options INTERFACE -Werror)
endif()
target_include_directories(mp64_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(mp64_options INTERFACE MP64_VERSION="${PROJECT_VERSION}")
if(MP64_SANITIZE)
  target_compile_options(mp64_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(mp64_options INTERFACE -fsanitize=address,undefined)
endif()

# mp64_add_test(NAME SOURCES... LIBS libs... [ENVIRONMENT VAR=VALUE...]): one GoogleTest
# executable registered with CTest, its cases named NAME.Suite.Case.
function(mp64_add_test name)
  # SERIAL: the cases run while no other test does (real-time window runs,
  # whose pauses a loaded machine would stretch).
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE mp64_options ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  set(properties)
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(properties)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Every subfolder with a CMakeLists.txt is one concern of its own: adds them
# all, in name order.
function(mp64_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
