# SPDX-License-Identifier: MIT
# Generates the card's ROM font source from Debian's console fonts and adds it
# to mp64_pc. Include once, after mp64_pc exists.
include_guard(GLOBAL)

set(MP64_ROM_FONT_DIR /usr/share/consolefonts CACHE PATH "Folder of the PSF console fonts")
set(_font_primary ${MP64_ROM_FONT_DIR}/Uni2-VGA16.psf.gz)
set(_font_fill ${MP64_ROM_FONT_DIR}/FullGreek-VGA16.psf.gz)
set(_font_work ${CMAKE_BINARY_DIR}/generated/rom_font)
set(_font_out ${_font_work}/rom_font_8x16.cpp)
file(MAKE_DIRECTORY ${_font_work})

add_custom_command(
  OUTPUT ${_font_out}
  COMMAND ${CMAKE_COMMAND} -DPRIMARY=${_font_primary} -DFILL=${_font_fill} -DWORK=${_font_work}
          -DOUT=${_font_out} -P ${CMAKE_SOURCE_DIR}/pc/video/make_rom_font.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/pc/video/make_rom_font.cmake ${_font_primary} ${_font_fill}
  COMMENT "Building the ROM font from console fonts"
  VERBATIM)
add_custom_target(mp64_rom_font DEPENDS ${_font_out})
target_sources(mp64_pc PRIVATE ${_font_out})
add_dependencies(mp64_pc mp64_rom_font)
