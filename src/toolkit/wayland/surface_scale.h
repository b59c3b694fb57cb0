// The whole-number scale one surface is drawn at: that of the outputs the compositor says it
// stands on (the largest, where it spans several), and before it stands on any, that of the
// game's output. Its owner is told when the scale changes, to draw the surface again.
#pragma once

#include <wayland-client.h>

#include <vector>

namespace tk::wayland {

class SurfaceScale {
 public:
  using Changed = void (*)(void* owner);
  SurfaceScale(wl_surface* surface, Changed changed, void* owner);
  ~SurfaceScale();
  SurfaceScale(const SurfaceScale&) = delete;
  SurfaceScale& operator=(const SurfaceScale&) = delete;

  int scale() const { return scale_; }
  // Reads the outputs' scales afresh, telling the owner when this surface's changed.
  void update();

 private:
  static void onEnter(void* data, wl_surface* surface, wl_output* output);
  static void onLeave(void* data, wl_surface* surface, wl_output* output);
  int scaleNow() const;
  friend void forgetOutput(wl_output* output);

  std::vector<wl_output*> on_;  // the outputs it stands on
  int scale_;
  Changed changed_;
  void* owner_;
};

// An output has told its new scale, or has gone: every surface follows.
void outputScalesChanged();
void forgetOutput(wl_output* output);

}  // namespace tk::wayland
