# Region records and embedded pictures are generated from the shipped pictures at build time,
# so the compiled lists can never drift from the art.
set(PKTN_SPRITES
  ${CMAKE_SOURCE_DIR}/assets/sprite0.bmp ${CMAKE_SOURCE_DIR}/assets/sprite1.bmp
  ${CMAKE_SOURCE_DIR}/assets/sprite2.bmp ${CMAKE_SOURCE_DIR}/assets/sprite3.bmp
  ${CMAKE_SOURCE_DIR}/assets/sprite4.bmp ${CMAKE_SOURCE_DIR}/assets/sprite5.bmp
  ${CMAKE_SOURCE_DIR}/assets/sprite4.bmp ${CMAKE_SOURCE_DIR}/assets/sprite7.bmp
  ${CMAKE_SOURCE_DIR}/assets/sprite8.bmp)
set(PKTN_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${PKTN_GEN_DIR})

add_custom_command(OUTPUT ${PKTN_GEN_DIR}/RGN_Data.cpp
  COMMAND ${PKTN_ASSET_TOOL} regions ${PKTN_GEN_DIR}/RGN_Data.cpp ${PKTN_SPRITES}
  DEPENDS ${PKTN_ASSET_TOOL_TARGET} ${PKTN_SPRITES}
  COMMENT "Region records from the sprite pictures")
set(PKTN_GENERATED_SOURCES ${PKTN_GEN_DIR}/RGN_Data.cpp)
# Targets of other folders (the bench) that compile a generated file depend on this one: a
# file generated here has no rule in another folder's makefile.
add_custom_target(pktn_generated DEPENDS ${PKTN_GEN_DIR}/RGN_Data.cpp)

# The in-memory desktop has no resource section: it gets the same files compiled in.
if(NOT WIN32)
  file(GLOB PKTN_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.bmp ${CMAKE_SOURCE_DIR}/assets/*.ico)
  add_custom_command(OUTPUT ${PKTN_GEN_DIR}/embedded_assets.cpp
    COMMAND ${PKTN_ASSET_TOOL} embed ${PKTN_GEN_DIR}/embedded_assets.cpp
            ${CMAKE_SOURCE_DIR}/assets/resource_ids.h ${CMAKE_SOURCE_DIR}/assets/PKTN.rc
    DEPENDS ${PKTN_ASSET_TOOL_TARGET} ${PKTN_ASSET_FILES}
            ${CMAKE_SOURCE_DIR}/assets/resource_ids.h ${CMAKE_SOURCE_DIR}/assets/PKTN.rc
    COMMENT "Embedding the pictures for the in-memory desktop")
  list(APPEND PKTN_GENERATED_SOURCES ${PKTN_GEN_DIR}/embedded_assets.cpp)
endif()
