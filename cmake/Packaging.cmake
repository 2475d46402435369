# The Debian package of the Linux programs: `cpack -G DEB` in a Linux build folder (or
# scripts/package.sh, which builds what the package holds first) makes
# vorn_<version>_<arch>.deb from the install rules below.
include(GNUInstallDirs)

set(VORN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)
set(VORN_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(VORN_VERSION ${PROJECT_VERSION})
file(MAKE_DIRECTORY ${VORN_PACKAGING_OUT})

# The settings window is its own program; the package carries it, its manual page and its
# desktop entry whenever this tree builds it.
set(VORN_SETTINGS_TARGET "")
foreach(candidate vorn-settings vorn_settings)
  if(TARGET ${candidate} AND NOT VORN_SETTINGS_TARGET)
    set(VORN_SETTINGS_TARGET ${candidate})
  endif()
endforeach()

# The package test reads here whether this build's package must hold the settings window.
file(WRITE ${VORN_PACKAGING_OUT}/settings-window-target "${VORN_SETTINGS_TARGET}\n")

# What the package needs built; scripts/package.sh builds this target rather than
# everything, and `install` must then not insist on building the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(vorn_package_programs DEPENDS vorn_x11 ${VORN_SETTINGS_TARGET})
# The Wayland saver (installed by src/platform/wayland into libexec/vorn) whenever built.
if(TARGET vorn_wayland)
  add_dependencies(vorn_package_programs vorn_wayland)
endif()
# The idle watcher (installed by src/platform/session into libexec/vorn) likewise.
if(TARGET vorn_idle)
  add_dependencies(vorn_package_programs vorn_idle)
endif()

# Manual pages and the changelog go in compressed without a time stamp (gzip -n), so that
# the same sources give the same package. The changelog's date follows SOURCE_DATE_EPOCH.
string(TIMESTAMP VORN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(page vorn.6 vorn-settings.1 changelog)
  set(source ${VORN_PACKAGING_DIR}/${page})
  if(page STREQUAL "changelog")
    set(source ${VORN_PACKAGING_DIR}/changelog.in)
  endif()
  configure_file(${source} ${VORN_PACKAGING_OUT}/${page} @ONLY)
  execute_process(COMMAND gzip -9nf ${VORN_PACKAGING_OUT}/${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# vorn is a program on PATH like any other (`vorn /s`, `vorn /c`), and xscreensaver finds it
# through a link in the folder where Debian's xscreensaver keeps its hacks; its settings
# description goes beside theirs. The link is relative, so the tree can be moved (DESTDIR,
# the package's staging folder), and it is written into install_manifest.txt, so that an
# uninstall from the manifest takes it away too.
install(TARGETS vorn_x11 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/x11/vorn.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)
set(VORN_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH VORN_HACK_TARGET /prefix/${VORN_HACK_DIR} /prefix/${CMAKE_INSTALL_BINDIR}/vorn)
install(CODE "
  set(hack_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORN_HACK_DIR}\")
  file(MAKE_DIRECTORY \"\${hack_dir}\")
  message(STATUS \"Installing: \${hack_dir}/vorn -> ${VORN_HACK_TARGET}\")
  file(CREATE_LINK ${VORN_HACK_TARGET} \"\${hack_dir}/vorn\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${VORN_HACK_DIR}/vorn\")
")
install(FILES ${VORN_PACKAGING_OUT}/vorn.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${VORN_PACKAGING_DIR}/copyright ${VORN_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(VORN_SETTINGS_TARGET)
  install(TARGETS ${VORN_SETTINGS_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${VORN_PACKAGING_OUT}/vorn-settings.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${VORN_PACKAGING_DIR}/vorn-settings.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${VORN_PACKAGING_DIR}/vorn-48.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/48x48/apps RENAME vorn.png)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VENDOR "The Vorn developers")
set(CPACK_PACKAGE_CONTACT "The Vorn developers <vorn@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver with an asteroid game that plays itself")
# The synopsis comes from the summary above; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "In an 800 x 600 playfield a ship, flown by an autopilot, shoots drifting
asteroids that split into fragments and splinters; waves, lives, a zooming
title, message cards and a status panel make the game. The package holds the
saver, vorn, which is also an xscreensaver hack (with its settings
description), the full-screen saver for Wayland compositors (covering every
output through the layer shell), and a settings window for speed, sound, zoom
and background.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
