// The pictures and icons of the resource script, compiled into the builds without Windows
// (they have no resource section). Generated from the same files as the Windows resources.
#pragma once

#include <cstdint>
#include <span>

namespace standin {

// The bytes of the file that the resource with this id is; empty for an unknown id.
std::span<const std::uint8_t> embeddedResource(int id);

}  // namespace standin
