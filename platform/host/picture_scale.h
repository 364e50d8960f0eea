// The monitor's picture of a mode on the host: a 4:3 picture, whatever the mode's pixel count,
// as a VGA monitor stretches every mode to its glass. Used by the window and by recordings made
// at the window's picture (--record-scale).
//
// A mode's picture at scale 1 is as small as it can be with every column and every line of the
// mode in it: whole pixels across (the mode's width times the smallest m that leaves the 4:3
// picture at least as many rows as the mode has lines), so 320 x 240 for 320 x 200 and 320 x 240,
// 640 x 480 for 320 x 400 and 320 x 480, 752 x 564 for 376 x 564. Scale K is K times that.
//
// In an area of any size (a window the user resized, a full screen), the picture is the largest
// 4:3 one whose factors are whole numbers on both axes, every mode pixel a block of whole host
// pixels; where none fits (320 x 200 needs 1600 x 1200 for that), the largest 4:3 picture, by
// area averaging: each host pixel the mean of the mode's pixels it covers, weighted by how much
// of it each covers. A mode pixel stays a sharp block; only the host pixels on its edges mix.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct PictureSize {
  uint32_t width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The mode's picture at scale 1 (see above).
PictureSize base_picture(uint32_t mode_width, uint32_t mode_height);
// At scale `k`.
inline PictureSize picture_at(uint32_t mode_width, uint32_t mode_height, uint32_t k) {
  PictureSize b = base_picture(mode_width, mode_height);
  return {b.width * k, b.height * k};
}

// Where the picture goes in an area of `area_width` x `area_height`: centred, on black.
struct PicturePlace {
  int32_t x = 0, y = 0;
  uint32_t width = 0, height = 0;
  bool whole = false;  // whole-number factors on both axes: blocks of host pixels
};
PicturePlace place_picture(uint32_t mode_width, uint32_t mode_height, uint32_t area_width, uint32_t area_height);

// The stretch of a mode's frame to a picture, by area averaging: for each host column and row,
// the mode's columns or lines it covers and their weights (out of 256). A whole-number factor
// gives every host pixel one mode pixel, weight 256.
class Stretch {
 public:
  void set(uint32_t source_width, uint32_t source_height, uint32_t width, uint32_t height);
  uint32_t source_width() const { return source_width_; }
  uint32_t source_height() const { return source_height_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  // The mode's lines host row `y` reads: [first, last), last exclusive.
  uint32_t first_line(uint32_t y) const { return rows_.first[y]; }
  uint32_t end_line(uint32_t y) const { return rows_.first[y] + rows_.count[y]; }
  // Row y of the picture from a frame of 0x??RRGGBB words (source_width a line), into `out`
  // (width() words, 0x00RRGGBB).
  void row(const uint32_t* frame, uint32_t y, uint32_t* out);
  // The mode's column and line that weigh most in the picture's column x and row y.
  uint32_t nearest_column(uint32_t x) const { return columns_.heaviest[x]; }
  uint32_t nearest_line(uint32_t y) const { return rows_.heaviest[y]; }
  // Host row y reads the same single line as row y - 1 (a copy of it will do).
  bool repeats(uint32_t y) const {
    return y > 0 && rows_.count[y] == 1 && rows_.count[y - 1] == 1 && rows_.first[y] == rows_.first[y - 1];
  }

 private:
  struct Axis {
    std::vector<uint32_t> first, count, offset;  // per host index: first source index, how many, where their weights start
    std::vector<uint16_t> weight;
    std::vector<uint32_t> heaviest;  // per host index: the source index that weighs most
    void set(uint32_t source, uint32_t size);
  };
  uint32_t source_width_ = 0, source_height_ = 0, width_ = 0, height_ = 0;
  Axis columns_, rows_;
  std::vector<uint32_t> line_;  // the lines of a row mixed, one word a mode pixel
};

}  // namespace host
