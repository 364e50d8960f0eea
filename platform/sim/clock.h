// Virtual time. One integer clock in picoseconds drives every device; device positions (timer
// ticks, dots, lines) are derived from it by exact integer arithmetic, so nothing drifts.
#pragma once

#include <cstdint>

namespace sim {

using Time = uint64_t;  // picoseconds since machine reset

constexpr Time kPicosPerSecond = 1'000'000'000'000ULL;
constexpr Time kPicosPerMicro = 1'000'000ULL;
constexpr uint32_t kPitHz = 1'193'182;

// Whole periods of a clock of hz that have ended at or before time t: floor(t * hz / 1e12).
inline uint64_t edges_at(Time t, uint64_t hz) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(t) * hz) / kPicosPerSecond);
}

// The time of edge n of a clock of hz: ceil(n * 1e12 / hz), the first t with edges_at(t) >= n.
inline Time edge_time(uint64_t n, uint64_t hz) {
  unsigned __int128 p = static_cast<unsigned __int128>(n) * kPicosPerSecond;
  return static_cast<Time>((p + hz - 1) / hz);
}

inline double to_seconds(Time t) { return static_cast<double>(t) / static_cast<double>(kPicosPerSecond); }

}  // namespace sim
