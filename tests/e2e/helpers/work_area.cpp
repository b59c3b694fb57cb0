// Prints the work area as Wine gives it to a program of this prefix and display:
// "left top right bottom". Wine takes it from the window manager once, as its desktop starts,
// and keeps it; a desktop started before the taskbar was laid out keeps the whole screen.
#include <windows.h>

#include <cstdio>

int main() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return 1;
  std::printf("%ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
  return 0;
}
