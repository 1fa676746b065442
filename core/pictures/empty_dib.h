// A new, zero-filled packed DIB in a moveable global block: the form in which
// pictures travel between the client, the image library and the plug-ins.
#pragma once

#include <cstdint>

#include "win/types.h"

// The packed-DIB row length in bytes: `bits` per pixel, padded to 4 bytes.
constexpr DWORD_PTR DibRowBytes(int width, int bits) {
  return (static_cast<DWORD_PTR>(width) * static_cast<DWORD_PTR>(bits) + 31) / 32 * 4;
}

// Whether a DIB of width x height at `bits` (up to 32) per pixel can be
// described by a header: both sides at least 1 and its padded rows within
// the 32 bits of biSizeImage. No side is limited otherwise: a picture of
// any shape is held to the pictures' budget where it is read, and what is
// set aside for it to the memory there is.
constexpr bool DibSizeFits(std::int64_t width, std::int64_t height, int bits) {
  if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  return DibRowBytes(static_cast<int>(width), bits) <= DWORD_PTR{0xFFFFFFFFu} / static_cast<DWORD_PTR>(height);
}

// A 40-byte header (one plane, `bits` per pixel, no compression), a zeroed
// colour table of 2^bits entries (none for 24 bits, whose count goes into
// biClrUsed and biClrImportant), then zeroed pixel rows. biSizeImage and the
// block both hold height rows of (3 * width + 3) / 4 * 4 bytes whatever the
// bit count: the 24-bit row length, never shorter than the real one.
// Null for a bit count other than 1, 4, 8, 24 or a size those rows cannot
// take (DibSizeFits at 24 bits); null after the box "AFX_ERR_OUT_OF_MEM" when the
// block cannot be had.
HGLOBAL CreateEmptyDib(int bits, int width, int height);
