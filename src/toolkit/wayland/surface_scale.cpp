/*
 * Keeps a whole-number scale for each registered surface and calls the owner back when it differs.
 * Enter and leave events edit that surface's own list of outputs, while a change to an output
 * reaches all surfaces through one shared list. Both paths end in update().
 */
#include "toolkit/wayland/surface_scale.h"

#include <algorithm>

#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/screen.h"

namespace tk::wayland {

namespace {

std::vector<SurfaceScale*>& allScales() {
  static auto* scales = new std::vector<SurfaceScale*>;
  return *scales;
}

}  // namespace

SurfaceScale::SurfaceScale(wl_surface* surface, Changed changed, void* owner)
    : scale_(gameScale()), changed_(changed), owner_(owner) {
  // Set by name: libwayland 1.22 added members for events of a version not bound for here.
  static const wl_surface_listener listener = [] {
    wl_surface_listener events{};
    events.enter = onEnter;
    events.leave = onLeave;
    return events;
  }();
  wl_surface_add_listener(surface, &listener, this);
  allScales().push_back(this);
}

SurfaceScale::~SurfaceScale() {
  std::erase(allScales(), this);
}

int SurfaceScale::scaleNow() const {
  // With outputs of scale 1 and 2 entered this gives 2. Zero is left when no entered output is
  // found, and the game output's scale then stands in.
  int scale = 0;
  for (wl_output* output : on_)
    if (const Output* o = outputOf(output)) scale = std::max(scale, o->scale);
  return scale > 0 ? scale : gameScale();
}

void SurfaceScale::update() {
  const int now = scaleNow();
  if (now == scale_) return;
  // Stored before the callback, because an owner that redraws there reads scale() at once.
  scale_ = now;
  changed_(owner_);
}

void SurfaceScale::onEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<SurfaceScale*>(data);
  if (std::find(self->on_.begin(), self->on_.end(), output) == self->on_.end())
    self->on_.push_back(output);
  self->update();
}

void SurfaceScale::onLeave(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<SurfaceScale*>(data);
  std::erase(self->on_, output);
  self->update();
}

void outputScalesChanged() {
  // An owner may draw as it is told, which makes or ends no surface of another's.
  for (SurfaceScale* s : std::vector<SurfaceScale*>(allScales())) s->update();
}

void forgetOutput(wl_output* output) {
  // Every list drops the pointer before any owner is called, so no redraw still counts this
  // output.
  for (SurfaceScale* s : allScales()) std::erase(s->on_, output);
  outputScalesChanged();
}

}  // namespace tk::wayland
