// The message box's picture: its text in the toolkit's default font above the default OK button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/linux/message_box_layout.h"

namespace tk::os {

// The box laid out for the text in the toolkit's default font at the screen's scale.
MessageBoxLayout layOutMessageBox(const std::string& text, int scale);

// `box.width * scale` by `box.height * scale` pixels.
std::vector<std::uint32_t> paintMessageBox(const std::string& text, const MessageBoxLayout& box,
                                           int scale);

}  // namespace tk::os
