# The Wayland protocols the Linux program speaks, generated at build time with wayland-scanner
# from the XML that Debian ships: xdg-shell, xdg-decoration, fractional-scale and viewporter in
# wayland-protocols, the wlr layer-shell (and the virtual pointer of the tests) in
# librust-wayland-protocols-dev; the tests' fake input on KWin in plasma-wayland-protocols, where
# that is installed.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PKTN_WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(PKTN_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(PKTN_WAYLAND_SCANNER wayland-scanner wayland_scanner)
file(GLOB PKTN_WLR_PROTOCOLS_CANDIDATES
  /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable)
list(SORT PKTN_WLR_PROTOCOLS_CANDIDATES)
list(REVERSE PKTN_WLR_PROTOCOLS_CANDIDATES)
list(GET PKTN_WLR_PROTOCOLS_CANDIDATES 0 PKTN_WLR_PROTOCOLS_FOUND)
set(PKTN_WLR_PROTOCOLS_DIR "${PKTN_WLR_PROTOCOLS_FOUND}" CACHE PATH
  "The folder of wlr-layer-shell-unstable-v1.xml (librust-wayland-protocols-dev)")
if(NOT PKTN_WAYLAND_SCANNER OR NOT PKTN_WAYLAND_PROTOCOLS_DIR
   OR NOT EXISTS "${PKTN_WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml")
  message(FATAL_ERROR "wayland-scanner, wayland-protocols or the wlr protocols are missing "
                      "(scripts/install-deps.sh native)")
endif()

set(PKTN_PROTOCOL_DIR ${CMAKE_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${PKTN_PROTOCOL_DIR})

# pktn_wayland_protocol(NAME XML OUT_SOURCES): the client header NAME-client.h and its code.
function(pktn_wayland_protocol name xml sources)
  set(header ${PKTN_PROTOCOL_DIR}/${name}-client.h)
  set(code ${PKTN_PROTOCOL_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${PKTN_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${PKTN_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  set(${sources} ${${sources}} ${header} ${code} PARENT_SCOPE)
endfunction()

set(PKTN_WAYLAND_SOURCES "")
pktn_wayland_protocol(xdg-shell
  ${PKTN_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml PKTN_WAYLAND_SOURCES)
pktn_wayland_protocol(xdg-decoration
  ${PKTN_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
  PKTN_WAYLAND_SOURCES)
# Fractional output scales: the scale a surface is shown at, and the size its buffer is given.
pktn_wayland_protocol(fractional-scale
  ${PKTN_WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml
  PKTN_WAYLAND_SOURCES)
pktn_wayland_protocol(viewporter
  ${PKTN_WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml PKTN_WAYLAND_SOURCES)
pktn_wayland_protocol(wlr-layer-shell
  ${PKTN_WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml PKTN_WAYLAND_SOURCES)
set(PKTN_VIRTUAL_POINTER_SOURCES "")
pktn_wayland_protocol(wlr-virtual-pointer
  ${PKTN_WLR_PROTOCOLS_DIR}/wlr-virtual-pointer-unstable-v1.xml PKTN_VIRTUAL_POINTER_SOURCES)
set(PKTN_FAKE_INPUT_XML /usr/share/plasma-wayland-protocols/fake-input.xml CACHE FILEPATH
  "KWin's fake-input protocol (plasma-wayland-protocols), for the tests' pointer on Plasma")
set(PKTN_FAKE_INPUT_SOURCES "")
if(EXISTS "${PKTN_FAKE_INPUT_XML}")
  pktn_wayland_protocol(fake-input ${PKTN_FAKE_INPUT_XML} PKTN_FAKE_INPUT_SOURCES)
endif()
