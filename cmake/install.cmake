# What `cmake --install` puts on a Linux system, as the Debian package holds it: the program in
# a folder of its own under libexec with its command games/pktn beside the other games, its
# manual page, its desktop entry and AppStream metainfo under the application's id, its icon in
# the sizes of the hicolor theme that menus ask for, and the README and licence.
#
# The program keeps its own name, PKTN, where it lies: the profile file takes the program's
# name, so the installed game keeps its scores in PKTN.ini (in the player's data folder, since
# nobody may write beside it) like the program of a build folder and PKTN.exe.
include(GNUInstallDirs)
set(PKTN_APP_ID io.github.pktn.pktn)
set(PKTN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pktn)
set(PKTN_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/pktn CACHE STRING "Where the program lies, below the prefix")
set(PKTN_INSTALL_GAMES_DIR games CACHE STRING "Where the command pktn lies, below the prefix")
# The date of the version in CMakeLists.txt, for the metainfo's release.
set(PKTN_RELEASE_DATE 2027-01-04)

install(TARGETS PKTN RUNTIME DESTINATION ${PKTN_INSTALL_PROGRAM_DIR})
file(RELATIVE_PATH PKTN_COMMAND_TARGET /${PKTN_INSTALL_GAMES_DIR} /${PKTN_INSTALL_PROGRAM_DIR}/PKTN)
install(CODE "
  set(games \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PKTN_INSTALL_GAMES_DIR}\")
  file(MAKE_DIRECTORY \"\${games}\")
  message(STATUS \"Installing: \${games}/pktn -> ${PKTN_COMMAND_TARGET}\")
  file(CREATE_LINK ${PKTN_COMMAND_TARGET} \"\${games}/pktn\" SYMBOLIC)")
configure_file(${CMAKE_SOURCE_DIR}/packaging/pktn.6.in ${PKTN_GEN_DIR}/pktn.6 @ONLY)
install(FILES ${PKTN_GEN_DIR}/pktn.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PKTN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PKTN_APP_ID}.metainfo.xml.in
               ${PKTN_GEN_DIR}/${PKTN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PKTN_GEN_DIR}/${PKTN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${PKTN_DOC_DIR})

# Made from assets/app.ico at build time, nearest-scaled: the picture's hard pixels at every size.
set(PKTN_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PKTN_ICON_PNGS)
foreach(size ${PKTN_ICON_SIZES})
  set(png ${PKTN_GEN_DIR}/icons/${size}x${size}/pktn.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKTN_GEN_DIR}/icons/${size}x${size}
    COMMAND ${PKTN_ASSET_TOOL} png ${png} ${size} ${CMAKE_SOURCE_DIR}/assets/app.ico
    DEPENDS ${PKTN_ASSET_TOOL_TARGET} ${CMAKE_SOURCE_DIR}/assets/app.ico
    COMMENT "The program's icon as a ${size}x${size} PNG")
  list(APPEND PKTN_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pktn_icons ALL DEPENDS ${PKTN_ICON_PNGS})
