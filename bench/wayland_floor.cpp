// The floor of the Wayland benchmarks: what no program showing PKTN's surfaces can go below.
// Three layer surfaces in the top layer, anchored bottom-left, of the game's start-up sizes
// above the ground line (both boards and the bubble), each with a picture made in memory and
// its input region its rectangle; no fonts, one round trip for the globals. It has no timer.
//
// With --walk it also shows the plain walker: one 32x32 surface moved by two pixels every
// 100 ms by its margin alone, picture and input region never changed. With --walk-frames it
// shows instead the walk-step walker, which at every move also gives its surface the next walk
// frame's picture, size and input region, as a step of the game's walk must: the least either
// can cost the program and the compositor.
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "linux_baseline.h"
#include "rgn/region_tables.h"
#include "wayland_globals.h"

namespace {

using baseline::readInt32;

struct Sprite {
  int x, width, height;
};
// The game's surfaces at start-up, left to right on the ground: the boards, then the bubble.
constexpr Sprite kSprites[] = {{0, 300, 14}, {283, 150, 14}, {332, 118, 49}};
constexpr int kStartX = 40;
constexpr int kWalkerHeightAboveGround = 20;
constexpr long long kWalkNs = 100'000'000;

// A buffer of shared memory filled with the pixels; the memory is the compositor's once
// attached, and the buffer goes when it lets it go.
void onRelease(void*, wl_buffer* buffer) {
  wl_buffer_destroy(buffer);
}
const wl_buffer_listener kBufferListener{onRelease};

wl_buffer* bufferOf(wl_shm* shm, int width, int height, const std::vector<std::uint32_t>& pixels) {
  const int stride = width * 4, size = stride * height;
  const int fd = memfd_create("pktn-floor", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  if (ftruncate(fd, size) == 0) {
    void* memory =
        mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory != MAP_FAILED) {
      std::memcpy(memory, pixels.data(), static_cast<std::size_t>(size));
      munmap(memory, static_cast<std::size_t>(size));
      wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
      buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
      wl_shm_pool_destroy(pool);
      wl_buffer_add_listener(buffer, &kBufferListener, nullptr);
    }
  }
  close(fd);
  return buffer;
}

struct Rect {
  int left, top, width, height;
};

// A layer surface on the ground line, `x` from the left edge of the usable area.
class Layer {
 public:
  Layer(const baseline::Globals& g, int x, int bottom, int width, int height) : g_(g) {
    surface_ = wl_compositor_create_surface(g.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(g.layerShell, surface_, nullptr,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_TOP, "pktn-floor");
    static const zwlr_layer_surface_v1_listener listener{onConfigure, onClosed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, 0);
    zwlr_layer_surface_v1_set_size(layer_, width, height);
    zwlr_layer_surface_v1_set_margin(layer_, 0, 0, bottom, x);
    wl_surface_commit(surface_);
  }
  ~Layer() {
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
  }
  bool configured() const { return configured_; }
  bool closed() const { return closed_; }

  void show(int width, int height, std::uint32_t colour, const std::vector<Rect>& shape) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (const Rect& r : shape)
      for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
          pixels[static_cast<std::size_t>(y) * width + x] = colour;
    wl_region* input = wl_compositor_create_region(g_.compositor);
    for (const Rect& r : shape) wl_region_add(input, r.left, r.top, r.width, r.height);
    wl_surface_set_input_region(surface_, input);
    wl_region_destroy(input);
    zwlr_layer_surface_v1_set_size(layer_, width, height);
    if (wl_buffer* buffer = bufferOf(g_.shm, width, height, pixels)) {
      wl_surface_attach(surface_, buffer, 0, 0);
      wl_surface_damage_buffer(surface_, 0, 0, width, height);
    }
  }
  void moveTo(int x, int bottom) { zwlr_layer_surface_v1_set_margin(layer_, 0, 0, bottom, x); }
  void commit() { wl_surface_commit(surface_); }

 private:
  static void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t, std::uint32_t) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<Layer*>(data)->configured_ = true;
  }
  static void onClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<Layer*>(data)->closed_ = true;
  }
  const baseline::Globals& g_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  bool configured_ = false, closed_ = false;
};

// A walk frame's rectangles and bounds, from its region record (a 32-byte header, then left,
// top, right and bottom of each rectangle).
struct Frame {
  std::vector<Rect> shape;
  int width, height;
};
Frame frameOf(int index) {
  const std::uint8_t* record = RGNTable[index].bytes;
  Frame frame{{}, readInt32(record, 24), readInt32(record, 28)};
  const int count = readInt32(record, 8);
  for (int i = 0; i < count; ++i) {
    const int at = 32 + 16 * i;
    const int left = readInt32(record, at), top = readInt32(record, at + 4);
    frame.shape.push_back(
        {left, top, readInt32(record, at + 8) - left, readInt32(record, at + 12) - top});
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  const bool plainWalk = argc > 1 && std::strcmp(argv[1], "--walk") == 0;
  const bool frameWalk = argc > 1 && std::strcmp(argv[1], "--walk-frames") == 0;
  const int stop = baseline::stopSignalFd();
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland_floor: cannot connect to the Wayland compositor\n");
    return 1;
  }
  baseline::Globals g;
  wl_registry* registry = nullptr;
  if (!baseline::bindGlobals(display, registry, g)) {
    std::fprintf(stderr, "wayland_floor: the compositor offers no layer shell\n");
    return 1;
  }

  std::vector<std::unique_ptr<Layer>> layers;
  for (const Sprite& s : kSprites)
    layers.push_back(std::make_unique<Layer>(g, s.x, 0, s.width, s.height));
  std::vector<Frame> frames;
  if (frameWalk) {
    RGN_LoadData();
    for (int frame = 4; frame <= 7; ++frame) frames.push_back(frameOf(frame));
  } else if (plainWalk) {
    frames.push_back({{{0, 0, 32, 32}}, 32, 32});
  }
  std::unique_ptr<Layer> walker;
  if (!frames.empty())
    walker = std::make_unique<Layer>(g, kStartX, kWalkerHeightAboveGround, frames[0].width,
                                     frames[0].height);
  const auto allConfigured = [&] {
    for (const auto& l : layers)
      if (!l->configured() && !l->closed()) return false;
    return !walker || walker->configured() || walker->closed();
  };
  while (!allConfigured())
    if (wl_display_dispatch(display) < 0) return 1;
  std::uint32_t colour = 0xFFC08040u;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Sprite& s = kSprites[i];
    layers[i]->show(s.width, s.height, colour + static_cast<std::uint32_t>(i),
                    {{0, 0, s.width, s.height}});
    layers[i]->commit();
  }
  if (walker) {
    walker->show(frames[0].width, frames[0].height, 0xFF408040u, frames[0].shape);
    walker->commit();
  }

  int ticks = -1;
  if (walker) {
    ticks = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const itimerspec every{{0, kWalkNs}, {0, kWalkNs}};
    timerfd_settime(ticks, 0, &every, nullptr);
  }
  pollfd waits[] = {{wl_display_get_fd(display), POLLIN, 0}, {stop, POLLIN, 0}, {ticks, POLLIN, 0}};
  const nfds_t count = ticks >= 0 ? 3 : 2;
  int x = kStartX;
  std::size_t frame = 0;
  bool running = true;
  while (running) {
    wl_display_dispatch_pending(display);
    if (wl_display_flush(display) < 0) break;
    if (poll(waits, count, -1) < 0) continue;
    if (waits[1].revents != 0) running = false;
    if ((waits[0].revents & (POLLERR | POLLHUP)) != 0) break;
    if ((waits[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) break;
    std::uint64_t expiries = 0;
    if (count == 3 && waits[2].revents != 0 &&
        read(ticks, &expiries, sizeof expiries) == sizeof expiries) {
      x = x + 2 > kStartX + 300 ? kStartX : x + 2;
      walker->moveTo(x, kWalkerHeightAboveGround);
      if (frames.size() > 1) {
        frame = (frame + 1) % frames.size();
        const Frame& f = frames[frame];
        walker->show(f.width, f.height, 0xFF408040u + static_cast<std::uint32_t>(frame), f.shape);
      }
      walker->commit();
    }
  }
  if (ticks >= 0) close(ticks);
  close(stop);
  walker.reset();
  layers.clear();
  zwlr_layer_shell_v1_destroy(g.layerShell);
  wl_shm_destroy(g.shm);
  wl_compositor_destroy(g.compositor);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
