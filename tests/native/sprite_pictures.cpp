/*
 * Gives the tests an independent view of the sprites to compare windows with. ShowsSprite brings
 * the parts together: it first compares the window's region with the pixels of the sprite's
 * record, then the rendered screen with the decoded picture. The window must already exist, since
 * its state is read without a check.
 */
#include "sprite_pictures.h"

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "resource_ids.h"
#include "rgn/region_tables.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/standins/embedded_assets.h"

// Each picture is decoded on first use and kept, so the returned reference stays valid. The
// resource ids must run on from IDB_SPRITE0 in sprite order. An index outside 0 to 8 throws from
// at(), a negative one too, as it turns into a huge unsigned value.
const tk::Bitmap& SpritePicture(int index) {
  static std::array<std::optional<tk::Bitmap>, 9> pictures;
  auto& picture = pictures.at(static_cast<size_t>(index));
  if (!picture) {
    picture = tk::decodeBmp(standin::embeddedResource(IDB_SPRITE0 + index));
    if (!picture) throw std::runtime_error("sprite picture does not decode");
  }
  return *picture;
}

bool IsOpaque(const tk::Bitmap& picture, int x, int y) {
  return picture.at(x, y) != picture.at(0, 0);
}

// A record is laid out like the platform's RGNDATA: a 32-byte header with the rectangle count at
// byte 8, then 16 bytes per rectangle. Right and bottom are exclusive, so {2, 0, 4, 1} covers just
// (2, 0) and (3, 0).
Pixels RecordPixels(int index, int dx, int dy) {
  if (RGNLoaded != -1) RGN_LoadData();
  const std::uint8_t* record = RGNTable[index].bytes;
  std::int32_t count;
  std::memcpy(&count, record + 8, 4);
  Pixels pixels;
  for (int i = 0; i < count; ++i) {
    std::int32_t r[4];
    std::memcpy(r, record + 32 + 16 * i, 16);
    for (int y = r[1]; y < r[3]; ++y)
      for (int x = r[0]; x < r[2]; ++x) pixels.insert({x + dx, y + dy});
  }
  return pixels;
}

Pixels RegionPixels(tk::Form& form) {
  const auto state = *hl::window(form.name());
  Pixels pixels;
  for (int y = 0; y < state.height; ++y)
    for (int x = 0; x < state.width; ++x)
      if (hl::regionContains(form.hWnd(), x, y)) pixels.insert({x, y});
  return pixels;
}

::testing::AssertionResult ShowsSprite(tk::Form& form, int index) {
  if (RegionPixels(form) != RecordPixels(index))
    return ::testing::AssertionFailure() << form.name() << " is not cut to sprite " << index;
  std::vector<hl::WindowState> above;
  // The list runs from the top window down, so those met before this one lie above it.
  for (const hl::WindowState& w : hl::windows()) {
    if (w.name == form.name()) break;
    if (w.visible) above.push_back(w);
  }
  const auto covered = [&](int x, int y) {
    for (const hl::WindowState& w : above)
      if (hl::regionContains(w.hwnd, x - w.x, y - w.y)) return true;
    return false;
  };
  const hl::WindowState self = *hl::window(form.name());
  const hl::Image screen = hl::render();
  const tk::Bitmap& picture = SpritePicture(index);
  int compared = 0;
  for (const auto& [x, y] : RecordPixels(index)) {
    if (covered(self.x + x, self.y + y)) continue;
    ++compared;
    if (screen.at(self.x + x, self.y + y) != picture.at(x, y))
      return ::testing::AssertionFailure() << form.name() << " does not show sprite " << index
                                           << "'s picture at " << x << ", " << y;
  }
  // Without this, a fully covered window would pass with no pixel compared.
  if (compared == 0)
    return ::testing::AssertionFailure() << form.name() << " is hidden behind other windows";
  return ::testing::AssertionSuccess();
}
