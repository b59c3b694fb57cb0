// The toolkit's native window on the in-memory desktop: a window record with its place in the
// stacking order, its region and its persistent image.
#include "toolkit/backend.h"
#include "toolkit/headless/dialogs.h"
#include "toolkit/headless/window_table.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"

namespace hl::detail {

using standin::pixelOf;
using standin::RectSet;

namespace {

class DesktopWindow : public tk::backend::NativeWindow {
 public:
  explicit DesktopWindow(tk::Form& form) : window_(createWindowRecord(form)) {}
  ~DesktopWindow() override { destroyWindowRecord(*window_); }

  HWND hwnd() override { return window_; }

  void setBounds(int x, int y, int width, int height) override {
    window_->x = x;
    window_->y = y;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == window_->clientWidth && height == window_->clientHeight) return;
    // The persistent image follows the size: what still fits stays, the rest is background.
    std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height,
                                     pixelOf(window_->form->design().backColour));
    for (int row = 0; row < std::min(height, window_->clientHeight); ++row)
      for (int col = 0; col < std::min(width, window_->clientWidth); ++col)
        image[static_cast<std::size_t>(row) * width + col] =
            window_->image[static_cast<std::size_t>(row) * window_->clientWidth + col];
    window_->image = std::move(image);
    window_->clientWidth = width;
    window_->clientHeight = height;
  }

  // Shown as with SW_SHOWNOACTIVATE: on top of the others, without the keyboard focus.
  void setVisible(bool visible) override {
    if (visible && !window_->visible) raise(*window_);
    window_->visible = visible;
  }

  HDC imageDC() override { return &window_->dc; }

  void clearImage(tk::Colour colour) override {
    std::fill(window_->image.begin(), window_->image.end(), pixelOf(colour));
  }

  void drawPicture(const tk::Picture& picture, int x, int y) override {
    const RectSet* clip = window_->dc.clip ? &*window_->dc.clip : nullptr;
    standin::drawPicture({window_->clientWidth, window_->clientHeight, &window_->image, clip},
                         picture, x, y);
  }

  // The desktop is drawn from the windows' state whenever it is looked at.
  void invalidate() override {}
  void invalidateArea(int, int, int, int) override {}

  void popupMenu(tk::MenuItem& root) override { runPopupMenu(root); }
  void runModal() override { runModalDialog(*window_->form); }

 private:
  HWND__* window_;
};

}  // namespace

}  // namespace hl::detail

std::unique_ptr<tk::backend::NativeWindow> tk::backend::createWindow(Form& form) {
  return std::make_unique<hl::detail::DesktopWindow>(form);
}
