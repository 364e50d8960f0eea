// PNG output of a displayed frame, written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/output_file.h"

namespace host {

// Encodes width x height pixels of 0xFFRRGGBB as an RGB PNG into `out` (not committed). False
// when a write failed (`out.failure()` says why) or libpng gave up.
bool encode_png(OutputFile& out, uint32_t width, uint32_t height, const uint32_t* rgb);

// Writes the PNG as a file of its own. The file appears under its name only when complete; on
// failure nothing is left and the reason is in `error`.
bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error);

}  // namespace host
