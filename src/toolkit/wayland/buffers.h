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

// Shared memory mapped by the program and by the compositor, cut into slots of one size: a
// surface's buffers are made in its slots, so that a buffer of another size costs no new memory
// while it fits. It goes when the last buffer made in it goes.
class ShmPool {
 public:
  // `slots` slots of at least `slotBytes` each; no memory (valid() false) where none is given.
  ShmPool(std::size_t slotBytes, int slots);
  ~ShmPool();
  ShmPool(const ShmPool&) = delete;
  ShmPool& operator=(const ShmPool&) = delete;

  bool valid() const { return pool_ != nullptr; }
  std::size_t slotBytes() const { return slotBytes_; }
  // The offset of a slot not yet taken, or -1 when all are.
  std::ptrdiff_t takeSlot();
  std::uint32_t* at(std::size_t offset) {
    return reinterpret_cast<std::uint32_t*>(static_cast<char*>(mapped_) + offset);
  }
  wl_shm_pool* pool() { return pool_; }

 private:
  std::size_t slotBytes_, bytes_;
  int slots_, taken_ = 0;
  void* mapped_ = nullptr;
  wl_shm_pool* pool_ = nullptr;
};

class ShmBuffer {
 public:
  ShmBuffer(std::shared_ptr<ShmPool> pool, std::size_t offset, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  bool valid() const { return buffer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Bytes the buffer may take in its slot.
  std::size_t capacity() const { return pool_->slotBytes(); }
  // Made again at another size that fits its slot; only while the compositor does not hold it.
  void resize(int width, int height);
  std::uint32_t* pixels() { return pool_->at(offset_); }
  wl_buffer* buffer() { return buffer_; }
  bool busy() const { return busy_; }
  // Handed to the compositor: written no more until it releases the buffer.
  void attachTo(wl_surface* surface);

 private:
  static void onRelease(void* data, wl_buffer* buffer);
  void make();

  std::shared_ptr<ShmPool> pool_;
  std::size_t offset_;
  int width_, height_;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

// The buffers of one surface: two in turn while the compositor holds one, more only when it
// holds both; all made in the surface's pool while they fit its slots, a larger pool made only
// when a frame outgrows them.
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
  std::shared_ptr<ShmPool> pool_;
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
