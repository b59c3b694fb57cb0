# The Wayland protocols the Linux program speaks, generated at build time with wayland-scanner
# from the XML that Debian ships: xdg-shell, xdg-decoration, fractional-scale and viewporter in
# wayland-protocols, the wlr layer-shell (and the virtual pointer of the tests) in
# librust-wayland-protocols-wlr-dev (librust-wayland-protocols-dev on Debian 12); the tests'
# fake input on KWin in plasma-wayland-protocols, where that is installed.
#
# Nothing that was missing stays in the cache: a configure that stopped for want of a package
# succeeds in the same build folder once the package is installed.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PKTN_WAYLAND IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(PKTN_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(PKTN_WAYLAND_SCANNER wayland-scanner wayland_scanner)

# The wlr XML is in the crate of the Rust bindings: wayland-protocols-wlr-* on Debian 13,
# wayland-protocols-* on Debian 12. The newest one that has it is taken.
set(PKTN_WLR_LAYER_SHELL_XML wlr-layer-shell-unstable-v1.xml)
if(NOT DEFINED PKTN_CARGO_REGISTRY)
  set(PKTN_CARGO_REGISTRY /usr/share/cargo/registry)
endif()
if(NOT EXISTS "${PKTN_WLR_PROTOCOLS_DIR}/${PKTN_WLR_LAYER_SHELL_XML}")
  unset(PKTN_WLR_PROTOCOLS_DIR CACHE)
endif()
file(GLOB PKTN_WLR_PROTOCOLS_CANDIDATES
  "${PKTN_CARGO_REGISTRY}/wayland-protocols-*/wlr-protocols/unstable")
list(SORT PKTN_WLR_PROTOCOLS_CANDIDATES COMPARE NATURAL ORDER DESCENDING)
find_path(PKTN_WLR_PROTOCOLS_DIR ${PKTN_WLR_LAYER_SHELL_XML}
  PATHS ${PKTN_WLR_PROTOCOLS_CANDIDATES} NO_DEFAULT_PATH
  DOC "The folder of ${PKTN_WLR_LAYER_SHELL_XML} (librust-wayland-protocols-wlr-dev)")

set(PKTN_WAYLAND_MISSING "")
if(NOT PKTN_WAYLAND_FOUND)
  string(APPEND PKTN_WAYLAND_MISSING
    "\n  wayland-client or xkbcommon (Debian: libwayland-dev libxkbcommon-dev)")
endif()
if(NOT PKTN_WAYLAND_SCANNER)
  string(APPEND PKTN_WAYLAND_MISSING "\n  wayland-scanner (Debian: libwayland-dev)")
endif()
if(NOT PKTN_WAYLAND_PROTOCOLS_DIR)
  string(APPEND PKTN_WAYLAND_MISSING "\n  wayland-protocols (Debian: wayland-protocols)")
endif()
if(NOT PKTN_WLR_PROTOCOLS_DIR)
  string(APPEND PKTN_WAYLAND_MISSING
    "\n  the wlr protocols' XML, ${PKTN_WLR_LAYER_SHELL_XML} in ${PKTN_CARGO_REGISTRY}"
    "\n    (Debian 13: librust-wayland-protocols-wlr-dev; Debian 12: librust-wayland-protocols-dev)")
endif()
if(PKTN_WAYLAND_MISSING)
  message(FATAL_ERROR "The Linux program's Wayland part needs what is missing here:"
                      "${PKTN_WAYLAND_MISSING}\n"
                      "scripts/install-deps.sh native installs it; then configure again.")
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
