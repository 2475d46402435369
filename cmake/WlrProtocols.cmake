# Code for Wayland protocols beyond the core one, generated at build time with
# wayland-scanner from the XML Debian ships: the wlroots protocols inside the Rust crate
# wayland-protocols (librust-wayland-protocols-dev; any version carries the same stable XML),
# the others in wayland-protocols; KDE's (plasma-wayland-protocols) for test tools.
#
#   vorn_wayland_protocol(NAME OUT_SOURCES [SERVER])
#   vorn_wlr_protocol(NAME OUT_SOURCES)        (the same, kept for the wlroots ones)
#
# NAME is the protocol's file name without ".xml" (e.g. wlr-screencopy-unstable-v1,
# xdg-output-unstable-v1). Sets OUT_SOURCES to the generated C file and client header (with
# SERVER, the server header instead, for a test's compositor), in
# ${CMAKE_CURRENT_BINARY_DIR}/generated (add that folder to the target's include path), and
# OUT_SOURCES_XML to the XML used; both are empty when wayland-scanner or the XML is missing.
include_guard(GLOBAL)

find_program(VORN_WAYLAND_SCANNER wayland-scanner)

function(vorn_wayland_protocol name out_sources)
  set(${out_sources} "" PARENT_SCOPE)
  set(${out_sources}_XML "" PARENT_SCOPE)
  file(GLOB xml
    /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/${name}.xml
    /usr/share/wlr-protocols/unstable/${name}.xml
    /usr/share/wayland-protocols/*/*/${name}.xml
    /usr/share/plasma-wayland-protocols/${name}.xml)
  if(NOT VORN_WAYLAND_SCANNER OR NOT xml)
    return()
  endif()
  list(SORT xml)
  list(GET xml -1 xml)
  set(side client)
  if("SERVER" IN_LIST ARGN)
    set(side server)
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${generated}/${name}-${side}-protocol.h)
  set(code ${generated}/${name}-${side}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${VORN_WAYLAND_SCANNER} ${side}-header ${xml} ${header}
    COMMAND ${VORN_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${side} code of ${name}")
  set(${out_sources} ${code} ${header} PARENT_SCOPE)
  set(${out_sources}_XML ${xml} PARENT_SCOPE)
endfunction()

function(vorn_wlr_protocol name out_sources)
  vorn_wayland_protocol(${name} sources)
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_sources}_XML ${sources_XML} PARENT_SCOPE)
endfunction()
