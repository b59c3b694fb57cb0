// The end-to-end tests' picture of a text as the program draws it: each text in the toolkit's
// default face (bold with --bold), in the ink colour on the background colour, laid out from
// the top-left corner of a box one line high, with the program's own text code in the fonts of
// the desktop it would play on. For each text: "WIDTH HEIGHT", then HEIGHT lines of WIDTH
// pixels, RRGGBB each, apart by blanks.
//
//   text_probe [--bold] INK BACKGROUND TEXT...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/linux/text.h"

int main(int argc, char** argv) {
  int first = 1;
  tk::Font font;
  if (first < argc && std::strcmp(argv[first], "--bold") == 0) {
    font.bold = true;
    ++first;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: text_probe [--bold] INK BACKGROUND TEXT...\n");
    return 2;
  }
  const auto colour = [](const char* hex) {
    return static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16));
  };
  const std::uint32_t ink = colour(argv[first]), background = colour(argv[first + 1]);
  for (int i = first + 2; i < argc; ++i) {
    const std::string text = argv[i];
    // A pixel to spare at each end for glyphs that reach past their advance.
    const int width = tk::os::textWidth(text, font) + 2, height = tk::os::lineHeight(font);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, background);
    const standin::Surface surface{width, height, &pixels, nullptr};
    const RECT all{0, 0, width, height};
    tk::os::drawText(surface, text, all, font, ink, tk::os::TextPlacement::TopLeft, all);
    std::printf("%d %d\n", width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        std::printf("%06X%c", pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu,
                    x + 1 < width ? ' ' : '\n');
  }
  return 0;
}
