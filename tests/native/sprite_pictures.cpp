#include "sprite_pictures.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "resource_ids.h"
#include "toolkit/standins/embedded_assets.h"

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
