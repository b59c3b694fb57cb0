# The end-to-end tests' helpers built beside the Linux program (a package of the game leaves them
# out with -DPKTN_TEST_HELPERS=OFF).
# The toolkit's own probe of its timers on a real display, run by the end-to-end tests.
add_executable(timer_probe tests/x11/timer_probe.cpp tests/toolkit_checks/timer_checks.cpp)
target_include_directories(timer_probe PRIVATE tests/toolkit_checks)
target_link_libraries(timer_probe PRIVATE pktn)
set_target_properties(timer_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The end-to-end tests' pointer on a Wayland desktop, with a window that tells what reaches it:
# pointer_probe on wlroots compositors, kwin_pointer_probe on KWin where its XML is installed.
function(pktn_pointer_probe name hand)
  add_executable(${name} tests/wayland/pointer_probe.c tests/wayland/${hand} ${ARGN}
                 ${PKTN_PROTOCOL_DIR}/xdg-shell-protocol.c)
  target_include_directories(${name} PRIVATE ${PKTN_PROTOCOL_DIR} tests/wayland)
  target_link_libraries(${name} PRIVATE PkgConfig::PKTN_WAYLAND)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
pktn_pointer_probe(pointer_probe virtual_pointer_hand.c ${PKTN_VIRTUAL_POINTER_SOURCES})
if(PKTN_FAKE_INPUT_SOURCES)
  pktn_pointer_probe(kwin_pointer_probe fake_input_hand.c ${PKTN_FAKE_INPUT_SOURCES})
endif()
# The end-to-end tests' compositor without some of its globals, as other desktops offer it.
add_executable(global_filter tests/wayland/global_filter.c)
set_target_properties(global_filter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The end-to-end tests' pictures of texts as the program draws them, to find on the screen.
add_executable(text_probe tests/wayland/text_probe.cpp)
target_link_libraries(text_probe PRIVATE pktn)
set_target_properties(text_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
