// Shared-memory buffers of one surface: premultiplied ARGB, handed to the compositor on a commit
// and written again only once it has released them.
#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/wayland/connection.h"

namespace tk::wayland {

class ShmBuffer {
 public:
  ShmBuffer(int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  bool valid() const { return buffer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* pixels() { return pixels_; }
  wl_buffer* buffer() { return buffer_; }
  bool busy() const { return busy_; }
  // Handed to the compositor: written no more until it releases the buffer.
  void attachTo(wl_surface* surface);

 private:
  static void onRelease(void* data, wl_buffer* buffer);

  int width_, height_;
  std::size_t bytes_ = 0;
  std::uint32_t* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

// The buffers of one surface: two in turn while the compositor holds one, more only when it
// holds both.
class BufferSet {
 public:
  // A buffer of this size that the program may write now, or null when none can be made.
  ShmBuffer* next(int width, int height);
  // Attaches `width` x `height` pixels of the program's (0xAARRGGBB, premultiplied, from
  // pixelAt(x, y)) to the surface, each a square of scale x scale buffer pixels for an output of
  // that whole-number scale: pixel-doubled, never blurred. The caller commits. False without a
  // buffer.
  template <class PixelAt>
  bool attach(wl_surface* surface, int scale, int width, int height, PixelAt pixelAt);

 private:
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

template <class PixelAt>
bool BufferSet::attach(wl_surface* surface, int scale, int width, int height, PixelAt pixelAt) {
  const int stride = width * scale;
  ShmBuffer* buffer = next(stride, height * scale);
  if (buffer == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = buffer->pixels() + static_cast<std::size_t>(y) * scale * stride;
    for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, pixelAt(x, y));
    for (int k = 1; k < scale; ++k)
      std::copy_n(row, stride, row + static_cast<std::size_t>(k) * stride);
  }
  wl_surface_set_buffer_scale(surface, scale);
  buffer->attachTo(surface);
  wl_surface_damage_buffer(surface, 0, 0, stride, height * scale);
  return true;
}

}  // namespace tk::wayland
