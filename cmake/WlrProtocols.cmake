# Client code for the wlroots Wayland protocols, generated at build time with wayland-scanner.
# Debian packages their XML inside the Rust crate wayland-protocols
# (librust-wayland-protocols-dev); any version of it carries the same stable XML.
#
#   vorn_wlr_protocol(NAME OUT_SOURCES)
#
# NAME is the protocol's file name without ".xml" (e.g. wlr-screencopy-unstable-v1). Sets
# OUT_SOURCES to the generated C file and header, in ${CMAKE_CURRENT_BINARY_DIR}/generated
# (add that folder to the target's include path), and OUT_SOURCES_XML to the XML used; both
# are empty when wayland-scanner or the XML is missing.
include_guard(GLOBAL)

find_program(VORN_WAYLAND_SCANNER wayland-scanner)

function(vorn_wlr_protocol name out_sources)
  set(${out_sources} "" PARENT_SCOPE)
  set(${out_sources}_XML "" PARENT_SCOPE)
  file(GLOB xml
    /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/${name}.xml
    /usr/share/wlr-protocols/unstable/${name}.xml)
  if(NOT VORN_WAYLAND_SCANNER OR NOT xml)
    return()
  endif()
  list(SORT xml)
  list(GET xml -1 xml)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${generated}/${name}-client-protocol.h)
  set(code ${generated}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${VORN_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${VORN_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the client code of ${name}")
  set(${out_sources} ${code} ${header} PARENT_SCOPE)
  set(${out_sources}_XML ${xml} PARENT_SCOPE)
endfunction()

# The same for a protocol of Debian's wayland-protocols package, given by the path of its XML
# (under `pkg-config --variable=pkgdatadir wayland-protocols`):
#
#   vorn_wayland_protocol(XML OUT_SOURCES)
function(vorn_wayland_protocol xml out_sources)
  set(${out_sources} "" PARENT_SCOPE)
  if(NOT VORN_WAYLAND_SCANNER OR NOT EXISTS "${xml}")
    return()
  endif()
  get_filename_component(name ${xml} NAME_WE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${generated}/${name}-client-protocol.h)
  set(code ${generated}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${VORN_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${VORN_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the client code of ${name}")
  set(${out_sources} ${code} ${header} PARENT_SCOPE)
endfunction()
