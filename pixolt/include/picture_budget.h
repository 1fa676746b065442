// How large a picture a reader may make of what a file declares. The image
// library's BMP and XBM readers and every converter plug-in check a file's
// declared picture against this one budget before they set anything aside
// for it, so that a file of a few bytes cannot ask for more memory or work
// than a picture the client shows on any screen: the picture itself, at up
// to 24 bits per pixel, and the 8-bit copy that widening it or dithering it
// for a palette screen makes beside it. Within the budget a reader makes
// the picture a file declares, whatever its shape and whatever the file
// holds of it: a file cut short, or codes that leave rows untouched, leave
// the rest blank.
//
// Header-only, so that a plug-in that links nothing of the library (the PCX
// converter) checks against the same numbers.
#pragma once

#include <cstdint>

namespace pixolt {

// The most pixels of a picture: 8192 x 8192. A 600-dpi scan of an A4 page
// (4,960 x 7,016) has 35 million; a 1,200-dpi one (9,920 x 14,032) is too
// large.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{8192} * 8192;

// The most bytes a picture's rows may take as it is stored, each row padded
// to 4 bytes: what the most pixels take at 24 bits (192 MiB). Counting
// pixels alone would let a picture one pixel wide, whose every row pads to
// 4 bytes, set aside a third more.
inline constexpr std::uint64_t kMaxPictureBytes = kMaxPicturePixels * 3;

// Bytes of the rows of a `width` x `height` picture of `bitsPerPixel` bits,
// each row padded to 4 bytes; formed in 64 bits, so sides read from a file
// (each below 2^32) cannot overflow it.
constexpr std::uint64_t PaddedPictureBytes(std::uint64_t width, std::uint64_t height, unsigned bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

// Whether a `width` x `height` picture stored at `bitsPerPixel` bits (1 to
// 32) is within the budget: sides of at least one pixel, no more pixels
// than kMaxPicturePixels and rows within kMaxPictureBytes. No side is
// limited but by these.
constexpr bool PictureWithinBudget(std::int64_t width, std::int64_t height, unsigned bitsPerPixel) {
  if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  if (bitsPerPixel < 1 || bitsPerPixel > 32) return false;
  const auto w = static_cast<std::uint64_t>(width);
  const auto h = static_cast<std::uint64_t>(height);
  return w * h <= kMaxPicturePixels && PaddedPictureBytes(w, h, bitsPerPixel) <= kMaxPictureBytes;
}

}  // namespace pixolt
