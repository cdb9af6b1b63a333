# SPDX-License-Identifier: MIT
# Included by every fuzz folder of ours. In the fuzz build every library a
# target links carries the fuzzer's coverage and both sanitizers, so that a
# fault deep in the stand-in PC or the program is caught where it happens.
#   mp64_fuzz_target(NAME SOURCES... LIBS...)   one libFuzzer executable
include_guard(GLOBAL)

target_compile_options(mp64_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
target_link_options(mp64_options INTERFACE -fsanitize=address,undefined)

# A program with its video card in the 640 x 480 x 256 mode, for the sinks and pages.
add_library(mp64_fuzz_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/program_rig.cpp)
target_link_libraries(mp64_fuzz_rig PUBLIC mp64_options mp64_program)

function(mp64_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE mp64_options ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# The codec has fuzz targets of its own (fuzz/dcl); here its comparisons are not
# traced, which would make imploding a whole issue a matter of seconds.
set_source_files_properties(${CMAKE_SOURCE_DIR}/dcl/explode.cpp ${CMAKE_SOURCE_DIR}/dcl/implode.cpp
                            ${CMAKE_SOURCE_DIR}/dcl/match_finder.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/dcl
                            PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp")
