// PNG output of a displayed frame, written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Writes width x height pixels of 0xFFRRGGBB as an RGB PNG. The file appears under its name
// only when complete; on failure nothing is left and the reason is in `error`.
bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error);

}  // namespace host
