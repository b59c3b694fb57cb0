/*
 * Copies part of a pixel buffer to the same place in a window, through an XImage that borrows the
 * buffer. The buffer must hold width times height pixels, row after row without padding.
 */
#include "toolkit/x11/pixel_upload.h"

#include <algorithm>
#include <bit>

namespace tk::x11 {

void putPixels(::Window window, const std::vector<std::uint32_t>& pixels, int width, int height,
               const RECT& area, bool alpha) {
  // Clipped to the buffer, as an exposed area may reach past it.
  const RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
               std::min<LONG>(area.right, width), std::min<LONG>(area.bottom, height)};
  if (window == 0 || r.right <= r.left || r.bottom <= r.top) return;
  Connection& c = connection();
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels.data()));
  // The pixels are native integers; Xlib swaps their bytes if the server's order differs.
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = alpha ? 32 : c.depth;
  image.bytes_per_line = width * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  // Needs the fields above set, and fills in the image's function pointers.
  XInitImage(&image);
  XPutImage(c.display, window, alpha ? c.alphaGc : c.gc, &image, r.left, r.top, r.left, r.top,
            static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
}

}  // namespace tk::x11
