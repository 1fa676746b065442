// The largest coordinate the device context works with, either way from
// zero: far beyond any surface, yet small enough that sums and products
// of two coordinates stay within 64 bits. Whoever reckons a position from
// untrusted numbers keeps it within these bounds too.
#pragma once

#include <algorithm>
#include <cstdint>

namespace win::gdi {

inline constexpr std::int64_t kCoordLimit = 1 << 27;

inline int ClampCoord(std::int64_t v) { return int(std::clamp(v, -kCoordLimit, kCoordLimit)); }

}  // namespace win::gdi
