#include "platform/sim/vga_memory.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Calls run(offset, length, index) for the stretches of n bytes from a that stay inside the plane.
template <class Run>
void for_each_run(uint16_t a, uint32_t n, Run&& run) {
  for (uint32_t i = 0; i < n;) {
    uint32_t len = std::min<uint32_t>(kPlaneSize - a, n - i);
    run(a, len, i);
    i += len;
    a = static_cast<uint16_t>(a + len);
  }
}

// memset and memmove, with the short runs of the drawing routines' rows and edges done inline:
// two overlapping loads and stores cover anything from 4 to 16 bytes.
inline void set_bytes(uint8_t* d, uint8_t v, uint32_t n) {
  if (n > 16) {
    std::memset(d, v, n);
  } else if (n >= 8) {
    const uint64_t w = 0x0101010101010101ULL * v;
    std::memcpy(d, &w, 8);
    std::memcpy(d + n - 8, &w, 8);
  } else if (n >= 4) {
    const uint32_t w = 0x01010101u * v;
    std::memcpy(d, &w, 4);
    std::memcpy(d + n - 4, &w, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) d[i] = v;
  }
}

inline void move_bytes(uint8_t* d, const uint8_t* s, uint32_t n) {
  if (n > 16) {
    std::memmove(d, s, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (d < s) {
    for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (uint32_t i = n; i-- > 0;) d[i] = s[i];
  }
}

inline uint8_t apply_function(uint8_t data, uint8_t latch, uint8_t function) {
  switch (function) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
  }
}

}  // namespace

void VgaMemory::reset() {
  std::memset(planes_, 0, sizeof planes_);
  std::memset(latch_, 0, sizeof latch_);
}

void VgaMemory::configure(const VgaRegisters& r) {
  if (r.chain4()) {
    addressing_ = Addressing::chain4;
  } else if (r.odd_even()) {
    addressing_ = Addressing::odd_even;
  } else {
    addressing_ = Addressing::planar;
  }
  mapped_ = r.memory_map() <= 1;  // B0000h and B8000h maps leave the A000h window empty
  map_mask_ = r.map_mask();
  write_mode_ = r.write_mode();
  read_mode_ = r.read_mode();
  rotate_ = r.rotate_count();
  function_ = r.logic_function();
  set_reset_ = r.set_reset();
  enable_set_reset_ = r.enable_set_reset();
  bit_mask_ = r.bit_mask();
  read_map_ = r.read_map_select();
  color_compare_ = r.color_compare();
  color_dont_care_ = r.color_dont_care();
  const bool direct = write_mode_ == 0 && rotate_ == 0 && enable_set_reset_ == 0 && function_ == 0 && bit_mask_ == 0xFF;
  const bool latches = (write_mode_ == 0 && bit_mask_ == 0x00) || write_mode_ == 1;
  if (!mapped_ || addressing_ != Addressing::planar) {
    pipeline_path_ = StorePath::other;
  } else if (direct) {
    pipeline_path_ = StorePath::direct;
  } else if (latches) {
    pipeline_path_ = StorePath::latches;
  } else {
    pipeline_path_ = StorePath::general;
  }
  choose_store_path();
}

uint8_t VgaMemory::read(uint16_t a) {
  if (!mapped_) return 0xFF;  // nothing answers on the bus
  uint16_t off = a;
  uint8_t plane = read_map_;
  if (addressing_ == Addressing::chain4) {
    off = a & 0xFFFC;
    plane = a & 3;
  } else if (addressing_ == Addressing::odd_even) {
    off = a & 0xFFFE;
    plane = (read_map_ & 2) | (a & 1);
  }
  load_latches(off);
  if (read_mode_ == 0) return latch_[plane];
  // Read mode 1: a bit is 1 where every plane that matters matches the colour compare value.
  uint8_t result = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (!(color_dont_care_ & (1 << p))) continue;
    uint8_t want = (color_compare_ >> p) & 1 ? 0xFF : 0x00;
    result &= static_cast<uint8_t>(~(latch_[p] ^ want));
  }
  return result;
}

uint8_t VgaMemory::stored(int p, uint8_t value) const {
  const uint8_t latch = latch_[p];
  const uint8_t rotated = static_cast<uint8_t>((value >> rotate_) | (value << ((8 - rotate_) & 7)));
  const uint8_t sr = (set_reset_ >> p) & 1 ? 0xFF : 0x00;
  uint8_t d, mask = bit_mask_;
  switch (write_mode_) {
    case 0: d = (enable_set_reset_ >> p) & 1 ? sr : rotated; break;
    case 1: return latch;
    case 2: d = (value >> p) & 1 ? 0xFF : 0x00; break;
    default:
      d = sr;
      mask = rotated & bit_mask_;
      break;
  }
  d = apply_function(d, latch, function_);
  return static_cast<uint8_t>((d & mask) | (latch & ~mask));
}

void VgaMemory::write_any(uint16_t a, uint8_t value) {
  if (!mapped_) return;
  uint16_t off = a;
  uint8_t enabled = map_mask_;
  if (addressing_ == Addressing::chain4) {
    off = a & 0xFFFC;
    enabled &= static_cast<uint8_t>(1u << (a & 3));
  } else if (addressing_ == Addressing::odd_even) {
    off = a & 0xFFFE;
    enabled &= (a & 1) ? 0x0A : 0x05;
  }
  for (int p = 0; p < 4; ++p)
    if (enabled & (1 << p)) planes_[p][off] = stored(p, value);
}

// Without reads the latches stay as they are, so every store of the same byte puts the same
// byte into a plane, whatever the write mode.
void VgaMemory::fill(uint16_t a, uint8_t value, uint32_t n) {
  if (store_path_ <= StorePath::latches && a + n <= kPlaneSize) {  // the fills' lines
    for (int p = 0; p < 4; ++p)
      if (map_mask_ & (1 << p)) set_bytes(&planes_[p][a], store_path_ == StorePath::latches ? latch_[p] : value, n);
    return;
  }
  if (store_path_ == StorePath::other) {
    for (uint32_t i = 0; i < n; ++i) write_any(static_cast<uint16_t>(a + i), value);
    return;
  }
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask_ & (1 << p))) continue;
    const uint8_t b = stored(p, value);
    for_each_run(a, n, [&](uint16_t off, uint32_t len, uint32_t) { set_bytes(&planes_[p][off], b, len); });
  }
}

void VgaMemory::fill_words(uint16_t a, uint8_t low, uint8_t high, uint32_t n) {
  if (low == high) {
    fill(a, low, 2 * n);
    return;
  }
  if (store_path_ == StorePath::other) {
    for (uint32_t i = 0; i < 2 * n; ++i) write_any(static_cast<uint16_t>(a + i), i & 1 ? high : low);
    return;
  }
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask_ & (1 << p))) continue;
    const uint8_t b[2] = {stored(p, low), stored(p, high)};
    for (uint32_t i = 0; i < 2 * n; ++i) planes_[p][static_cast<uint16_t>(a + i)] = b[i & 1];
  }
}

void VgaMemory::write_block(uint16_t a, const uint8_t* src, uint32_t n) {
  if (store_path_ == StorePath::one_plane_direct && a + n <= kPlaneSize) {  // a row of a plane block
    move_bytes(one_plane_ + a, src, n);
    return;
  }
  switch (store_path_) {
    case StorePath::one_plane_direct:
    case StorePath::direct:
      for (int p = 0; p < 4; ++p) {
        if (!(map_mask_ & (1 << p))) continue;
        for_each_run(a, n, [&](uint16_t off, uint32_t len, uint32_t i) { move_bytes(&planes_[p][off], src + i, len); });
      }
      return;
    case StorePath::latches:
      fill(a, 0, n);
      return;
    case StorePath::general:
      for (int p = 0; p < 4; ++p) {
        if (!(map_mask_ & (1 << p))) continue;
        for (uint32_t i = 0; i < n; ++i) planes_[p][static_cast<uint16_t>(a + i)] = stored(p, src[i]);
      }
      return;
    case StorePath::other:
      for (uint32_t i = 0; i < n; ++i) write_any(static_cast<uint16_t>(a + i), src[i]);
      return;
  }
}

namespace {

// A masked row into one plane, upward: eight bytes at a time; returns the bytes stored.
inline uint32_t store_masked_row(uint8_t* d, const uint8_t* src, uint32_t n) {
  uint32_t stores = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v, old;
    std::memcpy(&v, src + i, 8);
    std::memcpy(&old, d + i, 8);
    const uint64_t stored = nonzero_bytes(v);
    const uint64_t mask = (stored >> 7) * 0xFF;
    old = (old & ~mask) | (v & mask);
    std::memcpy(d + i, &old, 8);
    stores += count_high_bits(stored);
  }
  for (; i < n; ++i)
    if (src[i] != 0) {
      d[i] = src[i];
      ++stores;
    }
  return stores;
}

// The same row stored downward from d.
inline uint32_t store_masked_row_down(uint8_t* d, const uint8_t* src, uint32_t n) {
  uint32_t stores = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (src[i] != 0) {
      d[-static_cast<int32_t>(i)] = src[i];
      ++stores;
    }
  return stores;
}

}  // namespace

uint32_t VgaMemory::masked_stores(const uint8_t* src, uint32_t n) {
  uint32_t stores = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, src + i, 8);
    stores += count_high_bits(nonzero_bytes(v));
  }
  for (; i < n; ++i) stores += src[i] != 0;
  return stores;
}

uint32_t VgaMemory::write_masked(uint16_t a, const uint8_t* src, uint32_t n, bool backward) {
  uint32_t stores = 0, i = 0;
  if (store_path_ == StorePath::one_plane_direct && !backward && a + n <= kPlaneSize)  // a transparent bitmap's row
    return store_masked_row(one_plane_ + a, src, n);
  for (; i < n; ++i)
    if (src[i] != 0) {
      write(static_cast<uint16_t>(backward ? a - i : a + i), src[i]);
      ++stores;
    }
  return stores;
}

void VgaMemory::read_block(uint8_t* dst, uint16_t a, uint32_t n) {
  if (n == 0) return;
  if (!mapped_) {
    std::memset(dst, 0xFF, n);
    return;
  }
  if (addressing_ != Addressing::planar || read_mode_ != 0) {
    for (uint32_t i = 0; i < n; ++i) dst[i] = read(static_cast<uint16_t>(a + i));
    return;
  }
  const uint8_t* plane = planes_[read_map_];
  for_each_run(a, n, [&](uint16_t off, uint32_t len, uint32_t i) { move_bytes(dst + i, plane + off, len); });
  load_latches(static_cast<uint16_t>(a + n - 1));  // the last byte read is in the latches
}

// The rectangle inside the plane, without a wrap: its rows straight into (or out of) the plane.
static bool rows_inside(uint16_t a, uint32_t n, uint32_t rows, uint16_t line_stride) {
  return rows != 0 && a + (rows - 1) * static_cast<uint32_t>(line_stride) + n <= kPlaneSize;
}

void VgaMemory::write_rows(uint16_t a, const uint8_t* src, uint32_t n, uint32_t rows, uint32_t stride, uint16_t line_stride) {
  if (store_path_ == StorePath::one_plane_direct && rows_inside(a, n, rows, line_stride)) {  // a bitmap's plane block
    uint8_t* d = one_plane_ + a;
    for (; rows != 0; --rows, d += line_stride, src += stride) move_bytes(d, src, n);
    return;
  }
  for (; rows != 0; --rows, a = static_cast<uint16_t>(a + line_stride), src += stride) write_block(a, src, n);
}

void VgaMemory::read_rows(uint8_t* dst, uint16_t a, uint32_t n, uint32_t rows, uint32_t stride, uint16_t line_stride) {
  if (n != 0 && mapped_ && addressing_ == Addressing::planar && read_mode_ == 0 && rows_inside(a, n, rows, line_stride)) {
    const uint8_t* s = planes_[read_map_] + a;
    for (uint32_t r = rows; r != 0; --r, s += line_stride, dst += stride) move_bytes(dst, s, n);
    load_latches(static_cast<uint16_t>(a + (rows - 1) * line_stride + n - 1));  // the last byte read
    return;
  }
  for (; rows != 0; --rows, a = static_cast<uint16_t>(a + line_stride), dst += stride) read_block(dst, a, n);
}

uint32_t VgaMemory::write_masked_rows(uint16_t a, const uint8_t* src, uint32_t n, uint32_t rows, uint32_t stride,
                                      uint16_t line_stride, bool backward, uint64_t budget, uint64_t* stores) {
  uint64_t used = 0;
  uint32_t r = 0;
  // Within budget whatever the rows hold: no row need be counted before it is stored.
  const bool all_fit = budget >= static_cast<uint64_t>(n) * rows;
  // A downward row runs from a down to a - (n - 1): below offset 0 it wraps, and is not inside.
  const uint16_t low = static_cast<uint16_t>(backward ? a - (n - 1) : a);
  if (n != 0 && store_path_ == StorePath::one_plane_direct && rows_inside(low, n, rows, line_stride)) {  // a bitmap's block
    uint8_t* d = one_plane_ + a;
    for (; r < rows; ++r, d += line_stride, src += stride) {
      if (!all_fit && used + masked_stores(src, n) > budget) break;
      used += backward ? store_masked_row_down(d, src, n) : store_masked_row(d, src, n);
    }
    *stores += used;
    return r;
  }
  for (; r < rows; ++r, a = static_cast<uint16_t>(a + line_stride), src += stride) {
    if (!all_fit && used + masked_stores(src, n) > budget) break;
    used += write_masked(a, src, n, backward);
  }
  *stores += used;
  return r;
}

// A latch copy reads each source byte into the latches and stores them at the destination.
// Unless a byte is read after the move has written it (a forward move onto the bytes just
// ahead of its source, or a backward one onto those just behind), every byte read is the one
// that was there before the move, which is memmove's result in each enabled plane.
void VgaMemory::move(uint16_t dst, uint16_t src, uint32_t n, bool backward) {
  if (n == 0) return;
  if (store_path_ == StorePath::latches && n <= 4) {  // the edge columns of a copy, byte by byte
    for (uint32_t j = 0; j < n; ++j) {
      load_latches(static_cast<uint16_t>(backward ? src - j : src + j));
      const uint16_t d = static_cast<uint16_t>(backward ? dst - j : dst + j);
      for (int p = 0; p < 4; ++p)
        if (map_mask_ & (1 << p)) planes_[p][d] = latch_[p];
    }
    return;
  }
  const uint32_t reread = static_cast<uint16_t>(backward ? src - dst : dst - src);
  if (store_path_ != StorePath::latches || (reread >= 1 && reread < n)) {
    for (uint32_t j = 0; j < n; ++j) {
      uint16_t s = static_cast<uint16_t>(backward ? src - j : src + j);
      uint16_t d = static_cast<uint16_t>(backward ? dst - j : dst + j);
      write(d, read(s));
    }
    return;
  }
  const bool wraps = backward ? src < n - 1 || dst < n - 1 : src + n > kPlaneSize || dst + n > kPlaneSize;
  if (!wraps) {  // a copy's line
    const uint16_t low_src = static_cast<uint16_t>(backward ? src - (n - 1) : src);
    const uint16_t low_dst = static_cast<uint16_t>(backward ? dst - (n - 1) : dst);
    for (int p = 0; p < 4; ++p)
      if (map_mask_ & (1 << p)) std::memmove(&planes_[p][low_dst], &planes_[p][low_src], n);
    load_latches(backward ? low_src : static_cast<uint16_t>(low_src + n - 1));
    return;
  }
  for (uint32_t done = 0; done < n;) {
    const uint16_t s = static_cast<uint16_t>(backward ? src - done : src + done);
    const uint16_t d = static_cast<uint16_t>(backward ? dst - done : dst + done);
    uint32_t len = n - done;
    if (backward) {
      len = std::min({len, s + 1u, d + 1u});  // the stretches run down to offset 0 at most
    } else {
      len = std::min({len, kPlaneSize - s, kPlaneSize - d});
    }
    const uint16_t s0 = backward ? static_cast<uint16_t>(s - len + 1) : s;
    const uint16_t d0 = backward ? static_cast<uint16_t>(d - len + 1) : d;
    for (int p = 0; p < 4; ++p)
      if (map_mask_ & (1 << p)) move_bytes(&planes_[p][d0], &planes_[p][s0], len);
    done += len;
  }
  load_latches(static_cast<uint16_t>(backward ? src - (n - 1) : src + (n - 1)));
}

}  // namespace sim
