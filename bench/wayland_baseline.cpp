// The Wayland baseline of the benchmarks: the least a Wayland program of PKTN's kind can cost to
// show its first picture. One layer surface in the top layer, anchored bottom-left with exclusive
// zone 0, as wide as the run-up board and as high as its rows above the ground line (the rows
// that PKTN's board shows), cut to the board's shape from its region record: transparent outside
// it, its input region the shape. One short Japanese text is drawn into it with fontconfig and
// FreeType before its first commit. It has no timer; it waits for SIGTERM or SIGINT.
#include <fcntl.h>
#include <ft2build.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "linux_baseline.h"
#include "rgn/region_tables.h"
#include "wayland_globals.h"

namespace {

using baseline::readInt32;
using baseline::stopSignalFd;

// The run-up board's rows above the ground line: its two lowest rows are below it.
constexpr int kWidth = 300;
constexpr int kHeight = 14;
constexpr char32_t kText[] = U"ぴこたん";
constexpr int kTextX = 160;
constexpr int kTextBaseline = 12;
constexpr std::uint32_t kBoard = 0xFF000000u;

struct Rect {
  int left, top, right, bottom;
};

// The board's rectangles from its region record (a 32-byte header, then left, top, right and
// bottom of each rectangle), cut to the rows the surface shows.
std::vector<Rect> boardShape() {
  const std::uint8_t* record = RGNTable[0].bytes;
  const int count = readInt32(record, 8);
  std::vector<Rect> shape;
  for (int i = 0; i < count; ++i) {
    const int at = 32 + 16 * i;
    Rect r{readInt32(record, at), readInt32(record, at + 4), readInt32(record, at + 8),
           readInt32(record, at + 12)};
    r.right = std::min(r.right, kWidth);
    r.bottom = std::min(r.bottom, kHeight);
    if (r.left < r.right && r.top < r.bottom) shape.push_back(r);
  }
  return shape;
}

// The text in white, each glyph's coverage blended over what the pixels show.
void drawText(std::vector<std::uint32_t>& pixels) {
  if (!FcInit()) return;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAPGothic:pixelsize=12"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  int index = 0;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FT_Init_FreeType(&library) == 0) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
      face = nullptr;
  }
  if (face != nullptr && FT_Set_Pixel_Sizes(face, 0, 12) == 0) {
    int penX = kTextX;
    for (const char32_t* c = kText; *c != 0; ++c) {
      if (FT_Load_Char(face, *c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = kTextBaseline - glyph->bitmap_top + static_cast<int>(row);
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int x = penX + glyph->bitmap_left + static_cast<int>(column);
          if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
          const unsigned coverage = bitmap.buffer[row * bitmap.pitch + column];
          std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * kWidth + x];
          if ((pixel >> 24) == 0) continue;  // outside the board's shape
          const unsigned grey = ((pixel & 0xFF) * (255 - coverage) + 255 * coverage) / 255;
          pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
        }
      }
      penX += static_cast<int>(glyph->advance.x >> 6);
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
  if (match != nullptr) FcPatternDestroy(match);
}

struct Layer {
  bool configured = false;
  bool closed = false;
};

void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
                 std::uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  static_cast<Layer*>(data)->configured = true;
}
void onClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Layer*>(data)->closed = true;
}
const zwlr_layer_surface_v1_listener kLayerListener{onConfigure, onClosed};

// The picture in a buffer of shared memory; the memory is the compositor's once attached.
wl_buffer* bufferOf(wl_shm* shm, const std::vector<std::uint32_t>& pixels) {
  const int stride = kWidth * 4, size = stride * kHeight;
  const int fd = memfd_create("pktn-baseline", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, size) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory =
      mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::memcpy(memory, pixels.data(), static_cast<std::size_t>(size));
  munmap(memory, static_cast<std::size_t>(size));
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main() {
  const int stop = stopSignalFd();
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland_baseline: cannot connect to the Wayland compositor\n");
    return 1;
  }
  baseline::Globals g;
  wl_registry* registry = nullptr;
  if (!baseline::bindGlobals(display, registry, g)) {
    std::fprintf(stderr, "wayland_baseline: the compositor offers no layer shell\n");
    wl_display_disconnect(display);
    return 1;
  }

  RGN_LoadData();
  const std::vector<Rect> shape = boardShape();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
  for (const Rect& r : shape)
    for (int y = r.top; y < r.bottom; ++y)
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth + r.left,
                  r.right - r.left, kBoard);
  drawText(pixels);

  wl_surface* surface = wl_compositor_create_surface(g.compositor);
  Layer state;
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      g.layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "pktn-baseline");
  zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &state);
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, 0);
  zwlr_layer_surface_v1_set_size(layer, kWidth, kHeight);
  wl_surface_commit(surface);
  while (!state.configured && !state.closed)
    if (wl_display_dispatch(display) < 0) return 1;

  wl_region* input = wl_compositor_create_region(g.compositor);
  for (const Rect& r : shape)
    wl_region_add(input, r.left, r.top, r.right - r.left, r.bottom - r.top);
  wl_surface_set_input_region(surface, input);
  wl_region_destroy(input);
  wl_buffer* buffer = bufferOf(g.shm, pixels);
  if (buffer == nullptr) {
    std::fprintf(stderr, "wayland_baseline: no shared memory for the picture\n");
    return 1;
  }
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface);

  pollfd waits[] = {{wl_display_get_fd(display), POLLIN, 0}, {stop, POLLIN, 0}};
  bool running = true;
  while (running && !state.closed) {
    wl_display_dispatch_pending(display);
    if (wl_display_flush(display) < 0) break;
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) running = false;
    if ((waits[0].revents & (POLLERR | POLLHUP)) != 0) break;
    if ((waits[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) break;
  }

  close(stop);
  wl_buffer_destroy(buffer);
  zwlr_layer_surface_v1_destroy(layer);
  wl_surface_destroy(surface);
  zwlr_layer_shell_v1_destroy(g.layerShell);
  wl_shm_destroy(g.shm);
  wl_compositor_destroy(g.compositor);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  FcFini();
  return 0;
}
