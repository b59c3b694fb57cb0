/*
 * Measures and draws one menu level, using the same font for both so that the captions fit their
 * rows. paintMenuLevel needs the layout that layOutMenuLevel made for the same parent and scale,
 * as it looks up a row for each item by index. The picture starts as plain face colour and
 * everything else is drawn over it.
 */
#include "toolkit/linux/menu_painter.h"

#include "toolkit/linux/control_painter.h"
#include "toolkit/linux/text.h"
#include "toolkit/standins/colours.h"

namespace tk::os {

namespace {

// These are ready pixel values, so they do not go through pixelOf as the toolkit's colours do.
constexpr std::uint32_t kHighlight = 0x0A246A;
constexpr std::uint32_t kHighlightText = 0xFFFFFF;
constexpr std::uint32_t kEdge = 0x808080;

const Font& menuFont() {
  static const Font font{};  // the toolkit's default, which shows Japanese
  return font;
}

}  // namespace

MenuLayout layOutMenuLevel(const MenuItem& parent, int scale) {
  return MenuLayout(
      parent, scale, [](const std::string& shown) { return textWidth(shown, menuFont()); },
      lineHeight(menuFont()));
}

std::vector<std::uint32_t> paintMenuLevel(const MenuItem& parent, const MenuLayout& layout,
                                          int highlighted, int scale) {
  const int s = scale, width = layout.width(), height = layout.height();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height * s * s,
                                    standin::pixelOf(kButtonFace));
  const standin::Surface surface{width * s, height * s, &pixels, nullptr};
  const ScaledPainter p(surface, s, {0, 0, width, height});
  p.outline({0, 0, width, height}, kEdge);
  const auto& items = parent.children();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RECT row = layout.row(static_cast<int>(i));
    if (items[i]->isSeparator()) {
      // A line one pixel high in the middle of the separator's 7: three rows above it and three
      // below.
      p.fill({row.left + 1, row.top + 3, row.right - 1, row.top + 4}, kEdge);
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted;
    // The highlight has to come before the caption and the arrow, or it would cover them.
    if (lit) p.fill(row, kHighlight);
    const std::uint32_t ink = lit ? kHighlightText : standin::pixelOf(kButtonText);
    const ScaledPainter inRow(surface, s, row);
    // The row starts at 2, so taking 2 off puts the caption exactly kPadding pixels from the
    // level's edge.
    inRow.text(shownCaption(items[i]->caption()),
               {row.left + MenuLayout::kPadding - 2, row.top + 3, row.right, row.bottom},
               menuFont(), ink, TextPlacement::TopLeft);
    if (items[i]->hasSubmenu()) {
      const int mid = (row.top + row.bottom) / 2;
      // Four columns 7, 5, 3 and 1 pixels high form a triangle that points right, centred on
      // `mid`.
      for (int k = 0; k < 4; ++k)
        p.fill({row.right - 10 + k, mid - 3 + k, row.right - 9 + k, mid + 4 - k}, ink);
    }
  }
  return pixels;
}

}  // namespace tk::os
