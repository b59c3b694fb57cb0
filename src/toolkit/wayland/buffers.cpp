#include "toolkit/wayland/buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "toolkit/wayland/connection.h"

namespace tk::wayland {

namespace {

// Slots in a pool: two buffers in turn, and one more while the compositor holds both.
constexpr int kSlots = 3;

// Room for frames a little larger than the one that asks for it, a page at least, so that a
// walk whose frames differ by some pixels makes its pool once.
std::size_t slotBytesFor(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  return (bytes + bytes / 4 + kPage - 1) / kPage * kPage;
}

}  // namespace

ShmPool::ShmPool(std::size_t slotBytes, int slots)
    : slotBytes_(slotBytes), bytes_(slotBytes * slots), slots_(slots) {
  const int fd = memfd_create("pktn-buffer", MFD_CLOEXEC);
  if (fd < 0) return;
  if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) {
      mapped_ = mapped;
      pool_ = wl_shm_create_pool(globals().shm, fd, static_cast<int>(bytes_));
    }
  }
  close(fd);
}

ShmPool::~ShmPool() {
  if (pool_ != nullptr) wl_shm_pool_destroy(pool_);
  if (mapped_ != nullptr) munmap(mapped_, bytes_);
}

std::ptrdiff_t ShmPool::takeSlot() {
  if (taken_ == slots_) return -1;
  return static_cast<std::ptrdiff_t>(slotBytes_) * taken_++;
}

ShmBuffer::ShmBuffer(std::shared_ptr<ShmPool> pool, std::size_t offset, int width, int height)
    : pool_(std::move(pool)), offset_(offset), width_(width), height_(height) {
  make();
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
}

void ShmBuffer::make() {
  buffer_ = wl_shm_pool_create_buffer(pool_->pool(), static_cast<std::int32_t>(offset_), width_,
                                      height_, width_ * 4, WL_SHM_FORMAT_ARGB8888);
  static const wl_buffer_listener listener{onRelease};
  wl_buffer_add_listener(buffer_, &listener, this);
}

void ShmBuffer::resize(int width, int height) {
  wl_buffer_destroy(buffer_);
  width_ = width;
  height_ = height;
  make();
}

void ShmBuffer::attachTo(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void ShmBuffer::onRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

ShmBuffer* BufferSet::next(int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  // Buffers too small for the frame are of no more use once the compositor lets them go.
  std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
    return !b->busy() && b->capacity() < bytes;
  });
  for (auto& b : buffers_)
    if (!b->busy() && b->width() == width && b->height() == height) return b.get();
  for (auto& b : buffers_) {
    if (b->busy()) continue;
    b->resize(width, height);
    return b.get();
  }
  std::ptrdiff_t offset = pool_ != nullptr && pool_->slotBytes() >= bytes ? pool_->takeSlot() : -1;
  if (offset < 0) {
    auto made = std::make_shared<ShmPool>(slotBytesFor(bytes), kSlots);
    if (!made->valid()) return nullptr;
    pool_ = std::move(made);
    offset = pool_->takeSlot();
  }
  buffers_.push_back(
      std::make_unique<ShmBuffer>(pool_, static_cast<std::size_t>(offset), width, height));
  return buffers_.back().get();
}

}  // namespace tk::wayland
