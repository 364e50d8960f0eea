// Writes the test card's PCX from its planar image file (which mximg wrote from the card's
// picture), so that the card shows one picture from both formats:
//   card-images CARD.PLI CARD.PCX
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/planar_image_format.h"
#include "tests/image/image_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: card-images CARD.PLI CARD.PCX\n");
    return 2;
  }
  std::vector<uint8_t> b;
  if (FILE* f = std::fopen(argv[1], "rb")) {
    uint8_t chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) != 0;) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
  }
  if (b.size() < PLANAR_IMAGE_HEADER_SIZE || std::memcmp(b.data(), PLANAR_IMAGE_MAGIC, 4) != 0) {
    std::fprintf(stderr, "card-images: %s: not a planar image file\n", argv[1]);
    return 1;
  }
  imgtest::Picture p;
  p.width = b[6] | b[7] << 8;
  p.height = b[8] | b[9] << 8;
  const int first = b[10], count = b[12] | b[13] << 8;
  size_t at = PLANAR_IMAGE_HEADER_SIZE;
  p.palette.assign(3 * 256, 0);
  for (int i = 0; i < 3 * count; ++i) p.palette[3 * first + i] = b[at++];
  p.pixels.assign(size_t(p.width) * p.height, 0);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < p.height; ++y)
      for (int x = k; x < p.width; x += 4) p.pixels[size_t(y) * p.width + x] = b[at++];
  if (at > b.size() || !imgtest::write_file(argv[2], imgtest::pcx_file(p))) {
    std::fprintf(stderr, "card-images: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
