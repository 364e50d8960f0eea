/*
 * Builds C source text in memory for one sprite sheet. For each frame, sheet_sources has
 * cell_pixels cut the cell out of the picture, planar turn it into a bitmap per phase, and, when
 * compiled sprites are asked for, compiled_block turn each of the four planes of the phase 0
 * bitmap into store statements. The pieces collect in separate strings and are joined last, so
 * that in the C text each array or function stands before the table that names it.
 */
#include "tools/mximg/sheet_source.h"

#include <cstdio>

#include "draw/draw.h"

namespace mximg {

namespace {

std::string hex(unsigned v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, v);
  return text;
}

std::string byte_list(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) s += "\n   ";
    s += " " + std::to_string(bytes[i]) + ",";
  }
  return s + "\n";
}

std::vector<uint8_t> planar(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, unsigned phase) {
  // Two header bytes, which compiled_block reads back as W and H, then four planes of W * H bytes.
  // A row is rounded up to whole groups of four pixels after the shift: 16 pixels take 4 bytes a
  // plane at phase 0, but (3 + 16 + 3) / 4 = 5 at phase 3.
  std::vector<uint8_t> b(2 + 4 * ((phase + w + 3) / 4) * h);
  mx_linear_to_planar(pixels.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(phase),
                      reinterpret_cast<PlanarBitmap*>(b.data()));
  return b;
}

}  // namespace

// The picture must be at least one cell wide, since across is a divisor; columns left over at the
// right belong to no cell. With width 64 and 16 x 16 cells, frame 5 starts at x 16, y 16.
std::vector<uint8_t> cell_pixels(const std::vector<uint8_t>& indices, uint32_t width, const SheetRequest& r, uint32_t f) {
  const uint32_t across = width / r.cell_width;
  const uint32_t x0 = f % across * r.cell_width, y0 = f / across * r.cell_height;
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < r.cell_height; ++y)
    for (uint32_t x = 0; x < r.cell_width; ++x) out.push_back(indices[(y0 + y) * width + x0 + x]);
  return out;
}

// Index 0 is transparent and gets no store. The result is empty when the whole block is
// transparent. *stores is added to, not reset, so the caller zeroes it once a frame.
std::string compiled_block(const std::vector<uint8_t>& bitmap, unsigned k, unsigned* stores) {
  const unsigned W = bitmap[0], H = bitmap[1];
  const uint8_t* block = bitmap.data() + 2 + k * W * H;
  std::string s;
  unsigned rows_on = 0;  // rows the offset has yet to step
  for (unsigned r = 0; r < H; ++r, ++rows_on) {
    std::string row;
    for (unsigned j = 0; j < W;) {
      if (block[r * W + j] == 0) {
        ++j;
        continue;
      }
      unsigned end = j;
      while (end < W && block[r * W + end] != 0) ++end;
      // Five opaque bytes from j = 0 give words at 0 and 2 and leave j = 4 for the byte store:
      // three stores.
      for (; j + 1 < end; j += 2, ++*stores)
        row += "  hw_video_write16((uint16_t)(o + " + std::to_string(j) + "u), " +
               hex(static_cast<unsigned>(block[r * W + j] | block[r * W + j + 1] << 8), 4) + ");\n";
      if (j < end) {
        row += "  hw_video_write8((uint16_t)(o + " + std::to_string(j) + "u), " + hex(block[r * W + j], 2) + ");\n";
        ++*stores;
        ++j;
      }
    }
    // A blank row emits nothing but still counts in rows_on: with only rows 0 and 3 opaque, row 3
    // is preceded by a single step of 3u * line.
    if (row.empty()) continue;
    if (rows_on == 1) s += "  o = (uint16_t)(o + line);\n";
    if (rows_on > 1) s += "  o = (uint16_t)(o + " + std::to_string(rows_on) + "u * line);\n";
    s += row;
    rows_on = 0;
  }
  return s;
}

void sheet_sources(const std::string& name, const std::vector<uint8_t>& indices, uint32_t width, const SheetRequest& r,
                   std::string& definitions, std::string& declarations) {
  std::string bitmaps, table, compiled, compiled_table;
  for (uint32_t f = 0; f < r.frames; ++f) {
    const std::vector<uint8_t> pixels = cell_pixels(indices, width, r, f);
    for (unsigned p = 0; p < r.phases; ++p) {
      const std::vector<uint8_t> b = planar(pixels, r.cell_width, r.cell_height, p);
      const std::string id = name + "_" + std::to_string(f) + "_" + std::to_string(p);
      bitmaps += "static const uint8_t " + id + "[" + std::to_string(b.size()) + "] = {" + byte_list(b) + "};\n";
      // Phases run inside frames, which gives the f * phases + p order the declaration promises.
      table += "    (const PlanarBitmap*)" + id + ",\n";
    }
    if (!r.compiled) continue;
    const std::vector<uint8_t> b = planar(pixels, r.cell_width, r.cell_height, 0);
    std::string blocks;
    unsigned stores = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const std::string body = compiled_block(b, k, &stores);
      const std::string id = name + "_" + std::to_string(f) + "_block" + std::to_string(k);
      // A block with nothing to draw gets a null pointer in place of a function.
      if (body.empty()) {
        blocks += " 0,";
        continue;
      }
      // The cast to void keeps line used when the body never steps a row.
      compiled += "static void " + id + "(uint16_t o, uint16_t line) {\n" + body + "  (void)line;\n}\n";
      blocks += " " + id + ",";
    }
    compiled += "/* frame " + std::to_string(f) + ": " + std::to_string(stores) + " stores */\n";
    // The substr drops the comma after the fourth block.
    compiled += "static const CompiledSprite " + name + "_compiled_" + std::to_string(f) + " = {" + std::to_string(b[0]) + ", " +
                std::to_string(b[1]) + ", {" + blocks.substr(0, blocks.size() - 1) + " }};\n";
    compiled_table += "    &" + name + "_compiled_" + std::to_string(f) + ",\n";
  }
  const std::string n_bitmaps = std::to_string(r.frames * r.phases), n_frames = std::to_string(r.frames);
  definitions = bitmaps + "const PlanarBitmap* const " + name + "_bitmaps[" + n_bitmaps + "] = {\n" + table + "};\n";
  declarations = "extern const PlanarBitmap* const " + name + "_bitmaps[" + n_bitmaps + "];  /* frame f, phase p at f * " +
                 std::to_string(r.phases) + " + p */\n";
  if (r.compiled) {
    definitions += compiled + "const CompiledSprite* const " + name + "_compiled[" + n_frames + "] = {\n" + compiled_table + "};\n";
    declarations += "extern const CompiledSprite* const " + name + "_compiled[" + n_frames + "];  /* frame f */\n";
  }
  definitions += "const SpriteSheet " + name + "_sheet = {" + n_frames + ", " + std::to_string(r.phases) + ", " +
                 std::to_string(r.cell_width) + ", " + std::to_string(r.cell_height) + ", " + name + "_bitmaps, " +
                 (r.compiled ? name + "_compiled" : std::string("0")) + "};\n";
  declarations += "extern const SpriteSheet " + name + "_sheet;  /* " + n_frames + " frames of " + std::to_string(r.cell_width) +
                  " x " + std::to_string(r.cell_height) + " pixels */\n";
}

}  // namespace mximg
