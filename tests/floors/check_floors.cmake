# SPDX-License-Identifier: MIT
# The program's floors (docs/architecture.md): a file includes headers of its
# own folder and of lower floors only. Folders on one floor stand side by side
# and do not include each other. The state headers (*_state.h) are plain data
# that base/program.h gathers: every file may include them, and they include
# nothing above the base. data/ is the issue's tables: its headers stand on the
# base floor, its loader, which hands each subsystem its tables, at the top.
# Run: cmake -DROOT=<tree> -P check_floors.cmake
set(floor_pc 0)
set(floor_dcl 0)
set(floor_base 1)
set(floor_data_h 1)
set(floor_display 2)
set(floor_music 2)
set(floor_archive 3)
set(floor_reader 4)
set(floor_frame 5)
set(floor_data_cpp 5)

function(floor_of path out)
  string(REGEX MATCH "^[a-z]+" folder "${path}")
  if(path MATCHES "_state\\.h$")
    set(${out} 1 PARENT_SCOPE)
  elseif(folder STREQUAL "data")
    if(path MATCHES "\\.h$")
      set(${out} ${floor_data_h} PARENT_SCOPE)
    else()
      set(${out} ${floor_data_cpp} PARENT_SCOPE)
    endif()
  elseif(DEFINED floor_${folder})
    set(${out} ${floor_${folder}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
foreach(folder base data display music archive reader frame)
  file(GLOB files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    floor_of(${file} own)
    string(REGEX MATCH "^[a-z]+" own_folder "${file}")
    file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" target "${line}")
      string(REGEX MATCH "^[a-z]+" target_folder "${target}")
      if(target_folder STREQUAL own_folder AND NOT file MATCHES "_state\\.h$")
        continue()
      endif()
      floor_of(${target} theirs)
      if(theirs STREQUAL "")
        continue()  # not a program folder
      endif()
      if(NOT theirs LESS own AND NOT (own EQUAL 1 AND theirs EQUAL 1))
        list(APPEND faults "${file} (floor ${own}) includes ${target} (floor ${theirs})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that run up a floor:\n  ${text}")
endif()
