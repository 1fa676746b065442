// A script's numbers reach 2^31 - 1, so a position plus a size is reckoned
// wide and kept within the coordinates windows work with.
#pragma once

#include <cstdint>

#include "win/coord_limit.h"
#include "win/types.h"

inline RECT PlacedRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
  using win::gdi::ClampCoord;
  return RECT{ClampCoord(left), ClampCoord(top), ClampCoord(left + width), ClampCoord(top + height)};
}

// The width and height of a rectangle, reckoned wide.
inline std::int64_t RectWidth(const RECT& r) { return std::int64_t{r.right} - r.left; }
inline std::int64_t RectHeight(const RECT& r) { return std::int64_t{r.bottom} - r.top; }
