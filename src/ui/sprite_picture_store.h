// frm_RGN_Picture: the hidden store of the nine sprite pictures, never shown.
#pragma once

#include <array>

#include "toolkit/forms.h"

class FrmRgnPictureForm : public tk::Form {
 public:
  FrmRgnPictureForm();
  std::array<tk::Image, 9> pPicture;
};

extern tk::FormRef<FrmRgnPictureForm> frm_RGN_Picture;
