// A picture compiled into the program (a bitmap or icon resource), loaded on first use.
#pragma once

#include <memory>

namespace tk {

namespace backend {
class NativePicture;
}

class Picture {
 public:
  Picture();
  explicit Picture(int resourceId);
  ~Picture();
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  int resourceId() const { return resourceId_; }
  bool empty() const { return resourceId_ == 0; }
  int widthPixels() const;
  int heightPixels() const;
  backend::NativePicture& native() const;

 private:
  int resourceId_ = 0;
  mutable std::unique_ptr<backend::NativePicture> native_;
};

}  // namespace tk
