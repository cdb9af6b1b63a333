# SPDX-License-Identifier: MIT
# Turning an issue folder into a reader executable with the issue inside.
#
# mp64_add_issue(TARGET name DIR folder OUTPUT_NAME exe [OUTPUT_DIR dir] [MANIFEST file]
#                [EXCLUDE_FROM_ALL])
#   Runs mp64pack on the folder's manifest (default DIR/issue.txt) at build time, giving
#   archive.bin and the generated tables in build/issues/<name>/. Always adds the library
#   <name>_tables (the issue's data::linked_issue(); its MP64_ARCHIVE property names the
#   archive). When the reader's main exists (MP64_READER_MAIN, else host/main.cpp) and the
#   mp64_host library does, also adds the executable <name> and, after each link, writes
#   OUTPUT_DIR/OUTPUT_NAME = the executable followed by archive.bin (quote "MP#64.EXE":
#   an unquoted # starts a comment). OUTPUT_DIR defaults
#   to build/bin.
function(mp64_add_issue)
  cmake_parse_arguments(I "EXCLUDE_FROM_ALL" "TARGET;DIR;OUTPUT_NAME;OUTPUT_DIR;MANIFEST" "" ${ARGN})
  if(NOT I_TARGET OR NOT I_DIR OR NOT I_OUTPUT_NAME)
    message(FATAL_ERROR "mp64_add_issue: TARGET, DIR and OUTPUT_NAME are required")
  endif()
  if(NOT I_MANIFEST)
    set(I_MANIFEST ${I_DIR}/issue.txt)
  endif()
  if(NOT I_OUTPUT_DIR)
    set(I_OUTPUT_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
  set(exclude)
  if(I_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  set(gen ${CMAKE_BINARY_DIR}/issues/${I_TARGET})

  add_custom_command(
    OUTPUT ${gen}/archive.bin ${gen}/issue_tables.cpp
    COMMAND mp64pack pack ${I_MANIFEST} ${gen} --depfile ${gen}/issue.d
    DEPENDS mp64pack ${I_MANIFEST}
    DEPFILE ${gen}/issue.d
    COMMENT "Packing the issue in ${I_DIR}"
    VERBATIM)
  add_library(${I_TARGET}_tables STATIC ${exclude} ${gen}/issue_tables.cpp)
  target_link_libraries(${I_TARGET}_tables PUBLIC mp64_options mp64_program)
  set_target_properties(${I_TARGET}_tables PROPERTIES MP64_ARCHIVE ${gen}/archive.bin)

  set(main ${MP64_READER_MAIN})
  if(NOT main AND EXISTS ${CMAKE_SOURCE_DIR}/host/main.cpp)
    set(main ${CMAKE_SOURCE_DIR}/host/main.cpp)
  endif()
  if(NOT main OR NOT TARGET mp64_host)
    message(STATUS "mp64_add_issue(${I_TARGET}): no reader main or mp64_host yet, packing the tables only")
    return()
  endif()
  add_executable(${I_TARGET} ${exclude} ${main})
  target_link_libraries(${I_TARGET} PRIVATE mp64_options ${I_TARGET}_tables mp64_program mp64_host
                        mp64_issue_out)
  set_target_properties(${I_TARGET} PROPERTIES OUTPUT_NAME ${I_TARGET}-without-archive RUNTIME_OUTPUT_DIRECTORY ${gen})
  add_custom_command(TARGET ${I_TARGET} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${I_OUTPUT_DIR}
    COMMAND mp64pack append $<TARGET_FILE:${I_TARGET}> ${gen}/archive.bin ${I_OUTPUT_DIR}/${I_OUTPUT_NAME}
    COMMENT "Appending the archive: ${I_OUTPUT_DIR}/${I_OUTPUT_NAME}"
    VERBATIM)
endfunction()

# tools/build-issue.sh sets these to build one more issue folder (target mp64_extra_issue,
# not part of "all"), once every target of the tree exists.
set(MP64_EXTRA_ISSUE_DIR "" CACHE PATH "Issue folder built by tools/build-issue.sh")
set(MP64_EXTRA_ISSUE_OUT "" CACHE PATH "Output folder of tools/build-issue.sh")
set(MP64_EXTRA_ISSUE_MANIFEST "" CACHE FILEPATH
    "The extra issue's manifest (default: its folder's issue.txt; mp64kit writes manifest.txt)")
function(_mp64_add_extra_issue)
  set(manifest)
  if(MP64_EXTRA_ISSUE_MANIFEST)
    set(manifest MANIFEST ${MP64_EXTRA_ISSUE_MANIFEST})
  endif()
  mp64_add_issue(TARGET mp64_extra_issue DIR ${MP64_EXTRA_ISSUE_DIR} OUTPUT_NAME "MP#64.EXE"
                 OUTPUT_DIR ${MP64_EXTRA_ISSUE_OUT} ${manifest} EXCLUDE_FROM_ALL)
endfunction()
if(MP64_EXTRA_ISSUE_DIR)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _mp64_add_extra_issue)
endif()
