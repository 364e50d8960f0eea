// C source of a sprite sheet: the frames of a picture cut into cells, each as planar bitmaps at
// one or four x mod 4 phases, and, when asked, each frame as a compiled sprite (code that stores
// its opaque pixels with no test). The library's SpriteSheet and CompiledSprite (game/game.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mximg {

struct SheetRequest {
  uint32_t cell_width = 0, cell_height = 0;  // pixels of one frame
  uint32_t frames = 0;                       // cells taken, row by row from the top left
  unsigned phases = 1;                       // 1 or 4
  bool compiled = false;
};

// The indices of cell `f` (cell_width x cell_height) of an image `width` pixels wide.
std::vector<uint8_t> cell_pixels(const std::vector<uint8_t>& indices, uint32_t width, const SheetRequest& r, uint32_t f);

// The body of a compiled frame's block k, from a PlanarBitmap: one C statement a store, the
// runs of opaque bytes of each row as 16-bit stores (low byte first) and a byte store for an odd
// last one, the offset stepped a row at a time. Counts the stores in *stores.
std::string compiled_block(const std::vector<uint8_t>& bitmap, unsigned k, unsigned* stores);

// The definitions (for NAME.c) and declarations (for NAME.h) of the sheet `name`.
void sheet_sources(const std::string& name, const std::vector<uint8_t>& indices, uint32_t width, const SheetRequest& r,
                   std::string& definitions, std::string& declarations);

}  // namespace mximg
