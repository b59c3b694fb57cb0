# What `cmake --install` puts on a Linux system: the program, its desktop entry, its icon in
# the hicolor theme and the README. The icon's PNGs are made from assets/app.ico at build
# time, at the picture's own size and pixel-doubled for high-dpi desktops.
include(GNUInstallDirs)
set(PKTN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pktn)

install(TARGETS PKTN RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pktn.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${PKTN_DOC_DIR})

# The size of the icon's picture, from its directory entry (a 0 there means 256).
file(READ ${CMAKE_SOURCE_DIR}/assets/app.ico PKTN_ICON_HEAD LIMIT 7 HEX)
string(SUBSTRING ${PKTN_ICON_HEAD} 12 2 PKTN_ICON_WIDTH_HEX)
math(EXPR PKTN_ICON_SIZE "0x${PKTN_ICON_WIDTH_HEX}")
if(PKTN_ICON_SIZE EQUAL 0)
  set(PKTN_ICON_SIZE 256)
endif()

set(PKTN_ICON_PNGS)
foreach(scale 1 2)
  math(EXPR size "${PKTN_ICON_SIZE} * ${scale}")
  set(png ${PKTN_GEN_DIR}/icons/${size}x${size}/pktn.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKTN_GEN_DIR}/icons/${size}x${size}
    COMMAND ${PKTN_ASSET_TOOL} png ${png} ${scale} ${CMAKE_SOURCE_DIR}/assets/app.ico
    DEPENDS ${PKTN_ASSET_TOOL_TARGET} ${CMAKE_SOURCE_DIR}/assets/app.ico
    COMMENT "The program's icon as a ${size}x${size} PNG")
  list(APPEND PKTN_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pktn_icons ALL DEPENDS ${PKTN_ICON_PNGS})
