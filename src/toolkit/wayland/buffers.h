// Shared-memory buffers of one surface: premultiplied ARGB, handed to the compositor on a commit
// and written again only once it has released them.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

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

 private:
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace tk::wayland
