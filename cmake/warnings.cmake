# Every warning is on; PKTN_WERROR makes them errors. The project's scripts and CI turn it on;
# a packager on a newer compiler, whose new warnings the code has not met yet, leaves it off.
option(PKTN_WERROR "Treat compiler warnings as errors" OFF)
if(MSVC)
  add_compile_options(/W4 /utf-8)
  if(PKTN_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra)
  if(PKTN_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
# GCC 12 and later, at -O3, warn about code inlined from the standard library's own strings
# and vectors: copies that "may overlap" (-Wrestrict) or run "out of the bounds"
# (-Warray-bounds) in char_traits.h and stl_algobase.h, on paths the library never takes.
# Code outside the library cannot avoid them: they stay warnings, never errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  add_compile_options(-Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow)
endif()
