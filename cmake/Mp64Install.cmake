# SPDX-License-Identifier: MIT
# Installing the reader like any other program, and the Debian package of it.
#
#   <prefix>/bin/murmur-post-64                 the launcher (packaging/murmur-post-64.in)
#   <prefix>/bin/mp64pack mp64dcl mp64play mp64kit
#   <prefix>/share/mp64/MP#64.EXE               the demo issue's reader
#   <prefix>/share/doc/mp64/                    README.md, docs/*.md, LICENSE, issue/LICENSE
#   <prefix>/share/man/man1/*.1.gz              docs/man/
#   <prefix>/share/applications/murmur-post-64.desktop
#   <prefix>/share/icons/hicolor/NxN/apps/murmur-post-64.png   from the title picture
#
# An installed reader keeps its files in $XDG_DATA_HOME/mp64 (host/common/dos_folder.h).
# The installed MP#64.EXE is the stripped program with the same archive appended
# (stripping the built file would cut the archive off); the tools are stripped
# when packed.
# Included at the end of the top-level CMakeLists.txt, once every target exists.
include(GNUInstallDirs)

# The one version of everything: the project's (the executables get it as the
# MP64_VERSION definition through mp64_options).
set(MP64_VERSION ${PROJECT_VERSION})

set(mp64_pkg ${CMAKE_BINARY_DIR}/packaging)
set(mp64_reader_dir ${CMAKE_INSTALL_DATADIR}/mp64)
set(mp64_demo_title ${CMAKE_BINARY_DIR}/issues/demo_sources/title1.pcx)

# A package is made from a tree that was built first (./build.sh package
# builds mp64_installables, then packs): installing does not rebuild the rest
# of the tree (the tests and benchmarks), which the package does not hold.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# --- The reader and the tools ----------------------------------------------
if(TARGET mp64_demo)
  get_target_property(mp64_demo_archive mp64_demo_tables MP64_ARCHIVE)
  set(mp64_installed_reader ${mp64_pkg}/reader/reader.exe)
  add_custom_command(
    OUTPUT ${mp64_installed_reader}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${mp64_pkg}/reader
    COMMAND ${CMAKE_STRIP} --strip-all -o ${mp64_pkg}/reader/program $<TARGET_FILE:mp64_demo>
    COMMAND mp64pack append ${mp64_pkg}/reader/program ${mp64_demo_archive} ${mp64_installed_reader}
    DEPENDS mp64_demo mp64pack ${mp64_demo_archive}
    COMMENT "The installed reader: stripped, the archive appended"
    VERBATIM)
  add_custom_target(mp64_installed_reader ALL DEPENDS ${mp64_installed_reader})
  install(FILES ${mp64_installed_reader} DESTINATION ${mp64_reader_dir} RENAME "MP#64.EXE"
          PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
else()
  message(STATUS "Mp64Install: no demo reader target, MP#64.EXE is not installed")
endif()
foreach(tool mp64pack mp64dcl mp64play mp64kit)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The launcher finds the reader relative to itself, so the installed tree
# works wherever it is unpacked.
file(RELATIVE_PATH MP64_LAUNCHER_TO_READER ${CMAKE_INSTALL_FULL_BINDIR}
     "${CMAKE_INSTALL_FULL_DATADIR}/mp64/MP#64.EXE")
configure_file(${CMAKE_SOURCE_DIR}/packaging/murmur-post-64.in ${mp64_pkg}/murmur-post-64 @ONLY)
install(PROGRAMS ${mp64_pkg}/murmur-post-64 DESTINATION ${CMAKE_INSTALL_BINDIR})

# --- Documents ----------------------------------------------------------------
file(GLOB mp64_docs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${mp64_docs} ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/issue/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}/issue)
# Debian's: the machine-readable copyright, the changelog (compressed), the
# one lintian override (packaging/lintian-overrides says why).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME mp64)

# Manual pages: the version put in, then compressed as Debian keeps them.
find_program(MP64_GZIP gzip)
set(mp64_man_outputs)
file(GLOB mp64_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
foreach(page ${mp64_man_pages})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${mp64_pkg}/man/${name} @ONLY)
  if(MP64_GZIP)
    add_custom_command(
      OUTPUT ${mp64_pkg}/man/${name}.gz
      COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${MP64_GZIP} ${mp64_pkg}/man/${name}
              ${mp64_pkg}/man/${name}.gz
      DEPENDS ${mp64_pkg}/man/${name}
      VERBATIM)
    list(APPEND mp64_man_outputs ${mp64_pkg}/man/${name}.gz)
  else()
    list(APPEND mp64_man_outputs ${mp64_pkg}/man/${name})
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${mp64_pkg}/changelog @ONLY)
set(mp64_doc_outputs)
if(MP64_GZIP)
  add_custom_command(
    OUTPUT ${mp64_pkg}/changelog.gz
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${MP64_GZIP} ${mp64_pkg}/changelog
            ${mp64_pkg}/changelog.gz
    DEPENDS ${mp64_pkg}/changelog
    VERBATIM)
  list(APPEND mp64_doc_outputs ${mp64_pkg}/changelog.gz)
  install(FILES ${mp64_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(mp64_man ALL DEPENDS ${mp64_man_outputs} ${mp64_doc_outputs})
install(FILES ${mp64_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- Desktop entry and icons ----------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/packaging/murmur-post-64.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

if(TARGET mp64_kit AND TARGET mp64_demo_sources)
  add_library(mp64_icon STATIC ${CMAKE_SOURCE_DIR}/packaging/icon/square_icon.cpp)
  target_link_libraries(mp64_icon PUBLIC mp64_options mp64_kit)
  add_executable(mp64icon ${CMAKE_SOURCE_DIR}/packaging/icon/mp64icon.cpp)
  target_link_libraries(mp64icon PRIVATE mp64_icon)
  set_target_properties(mp64icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${mp64_pkg})

  set(mp64_icons)
  foreach(size 48 128 256)
    set(icon ${mp64_pkg}/icons/${size}x${size}/murmur-post-64.png)
    # title1.pcx is written with the kit's manifest.txt (issue/CMakeLists.txt).
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${mp64_pkg}/icons/${size}x${size}
      COMMAND mp64icon ${mp64_demo_title} ${size} ${icon}
      DEPENDS mp64icon ${CMAKE_BINARY_DIR}/issues/demo_sources/manifest.txt
      COMMENT "Making the ${size}x${size} icon from the demo issue's title picture"
      VERBATIM)
    list(APPEND mp64_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(mp64_icons ALL DEPENDS ${mp64_icons})
  add_dependencies(mp64_icons mp64_demo_sources)
endif()

# Everything the install rules take, and nothing else (no tests, no
# benchmarks): ./build.sh package builds this before packing.
add_custom_target(mp64_installables)
foreach(t mp64_demo mp64_installed_reader mp64pack mp64dcl mp64play mp64kit mp64_man mp64_icons)
  if(TARGET ${t})
    add_dependencies(mp64_installables ${t})
  endif()
endforeach()

# --- The Debian package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mp64)
set(CPACK_PACKAGE_VERSION ${MP64_VERSION})
set(CPACK_PACKAGE_VENDOR "Murmur Post #64")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Murmur Post #64 disk magazine reader")
set(CPACK_PACKAGE_DESCRIPTION
    "The reader of the Murmur Post #64 disk magazine, a reimplementation of the DOS\n"
    "program on a small stand-in PC of its own, with the demo issue and the\n"
    "authoring tools mp64pack, mp64dcl, mp64play and mp64kit.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(MP64_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\" (set yours when you publish it)")
if(MP64_MAINTAINER)
  set(CPACK_PACKAGE_CONTACT "${MP64_MAINTAINER}")
else()
  set(CPACK_PACKAGE_CONTACT "Murmur Post #64 maintainers <mp64@example.org>")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window host's SDL2; the C and C++ run-time libraries (and libpng and
# zlib of mp64kit) come from what the executables link, when dpkg-shlibdeps
# (dpkg-dev) is there to read them.
# dpkg-shlibdeps names SDL2 itself when it reads the reader; naming it here
# too would list it twice.
find_program(MP64_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MP64_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(mp64_runtime_deps)
else()
  set(mp64_runtime_deps libsdl2-2.0-0 libc6 libstdc++6 libgcc-s1 libpng16-16 zlib1g)
endif()
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${mp64_runtime_deps}")
include(CPack)
