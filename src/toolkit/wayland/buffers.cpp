/*
 * Shares pixel memory with the compositor through a memfd. BufferSet::next hands out an idle
 * buffer, the caller fills and attaches it, and attachTo marks it busy until the release event
 * clears the mark. That event arrives only while the connection's events are dispatched.
 */
#include "toolkit/wayland/buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "toolkit/wayland/connection.h"

namespace tk::wayland {

ShmBuffer::ShmBuffer(int width, int height) : width_(width), height_(height) {
  const int stride = width * 4;
  bytes_ = static_cast<std::size_t>(stride) * height;
  const int fd = memfd_create("pktn-buffer", MFD_CLOEXEC);
  if (fd < 0) return;
  if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) {
      pixels_ = static_cast<std::uint32_t*>(mapped);
      wl_shm_pool* pool = wl_shm_create_pool(globals().shm, fd, static_cast<int>(bytes_));
      buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
      wl_shm_pool_destroy(pool);
      static const wl_buffer_listener listener{onRelease};
      // The address given as data must stay the same: BufferSet holds its buffers by unique_ptr,
      // so its vector may grow.
      wl_buffer_add_listener(buffer_, &listener, this);
    }
  }
  // The mapping and the descriptor sent with the pool keep the memory alive.
  close(fd);
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

void ShmBuffer::attachTo(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void ShmBuffer::onRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

ShmBuffer* BufferSet::next(int width, int height) {
  // Buffers of another size are of no more use once the compositor lets them go.
  std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
    // A busy one stays whatever its size, since the compositor may still read it; a later call
    // drops it.
    return !b->busy() && (b->width() != width || b->height() != height);
  });
  for (auto& b : buffers_)
    if (!b->busy()) return b.get();
  auto made = std::make_unique<ShmBuffer>(width, height);
  if (!made->valid()) return nullptr;
  buffers_.push_back(std::move(made));
  return buffers_.back().get();
}

}  // namespace tk::wayland
