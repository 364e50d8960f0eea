// PNG output of a displayed frame, written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/output_file.h"
#include "platform/sim/frame.h"

namespace host {

// Encodes a displayed frame into `out` (not committed): its DAC indices, one byte a pixel, with
// the colours they showed as the PNG's palette, at zlib's fastest level; the same picture as an
// RGB PNG for a fraction of the work. A frame in which one index showed two colours (the colour
// table changed while it was scanned) is written as RGB. False when a write failed
// (`out.failure()` says why) or libpng gave up.
bool encode_png(OutputFile& out, const sim::Frame& frame);

// Encodes width x height pixels of 0xFFRRGGBB as an RGB PNG into `out` (not committed).
bool encode_png(OutputFile& out, uint32_t width, uint32_t height, const uint32_t* rgb);

// Either of them as a file of its own. The file appears under its name only when complete; on
// failure nothing is left and the reason is in `error`.
bool write_png(const std::string& path, const sim::Frame& frame, std::string& error);
bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error);

}  // namespace host
