/*
 * Loads the sprite pictures into an array of image controls, where other code can pick them by
 * index.
 */
#include "ui/sprite_picture_store.h"

#include "resource_ids.h"

tk::FormRef<FrmRgnPictureForm> frm_RGN_Picture;

namespace {

const tk::FormDesign kDesign{.name = "frm_RGN_Picture",
                             .caption = "frm_RGN_Picture",
                             .border = tk::Border::Sizable,
                             .left = 1410,
                             .top = 1545,
                             .width = 3015,
                             .height = 1770,
                             .taskbarButton = true,
                             .startPosition = tk::StartPosition::Manual};

}  // namespace

// Each image needs its parent form and its own index when it is constructed, so the array is
// spelled out element by element.
FrmRgnPictureForm::FrmRgnPictureForm()
    : tk::Form(kDesign), pPicture{tk::Image{*this, "pPicture", 0}, tk::Image{*this, "pPicture", 1},
                                  tk::Image{*this, "pPicture", 2}, tk::Image{*this, "pPicture", 3},
                                  tk::Image{*this, "pPicture", 4}, tk::Image{*this, "pPicture", 5},
                                  tk::Image{*this, "pPicture", 6}, tk::Image{*this, "pPicture", 7},
                                  tk::Image{*this, "pPicture", 8}} {
  // The count must match the length of pPicture. Left edges step by 300 twips, or 20 pixels: a 40
  // by 30 picture at index 2 gets left 600, width 600 and height 450.
  for (int i = 0; i < 9; ++i) {
    tk::Image& image = pPicture[i];
    // Needs the sprite resource ids to be consecutive and in index order.
    image.picture = tk::Picture(IDB_SPRITE0 + i);
    // An image control takes its picture's size; at 15 twips per pixel.
    image.setBounds(300 * i, 0, 15 * image.picture.widthPixels(),
                    15 * image.picture.heightPixels());
  }
}
