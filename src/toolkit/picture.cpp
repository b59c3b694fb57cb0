/*
 * Loads a picture through the backend when its size or pixels are first asked for, and keeps it
 * for later calls.
 */
#include "toolkit/picture.h"

#include "toolkit/backend.h"

namespace tk {

Picture::Picture() = default;
Picture::Picture(int resourceId) : resourceId_(resourceId) {}
// Defined here, where NativePicture is complete, as unique_ptr needs to delete it.
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

backend::NativePicture& Picture::native() const {
  if (!native_) native_ = backend::loadPicture(resourceId_);
  return *native_;
}

int Picture::widthPixels() const {
  return native().width();
}
int Picture::heightPixels() const {
  return native().height();
}

}  // namespace tk
