// How large a picture a reader may make of what a file declares. The image
// library's BMP and XBM readers and every converter plug-in check a file's
// declared picture against this one budget before they set anything aside
// for it, so that a file of a few bytes cannot ask for more memory or work
// than a picture the client shows on any screen: the picture itself, at up
// to 24 bits per pixel, and the 8-bit copy that widening it or dithering it
// for a palette screen makes beside it. Within the budget a reader makes
// the picture a file declares, whatever the file holds of it: a file cut
// short, or codes that leave rows untouched, leave the rest blank.
//
// Header-only, so that a plug-in that links nothing of the library (the PCX
// converter) checks against the same numbers.
#pragma once

#include <cstdint>

namespace pixolt {

// The most pixels of a picture: 8192 x 8192 pixels are 64 MiB at 8 bits
// per pixel and 192 MiB at 24 (rows padded to 4 bytes make at most 256 MiB
// of a picture one pixel wide). A 600-dpi scan of an A4 page (4,960 x
// 7,016) has 35 million; a 1,200-dpi one (9,920 x 14,032) is too large.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{8192} * 8192;

// Whether a picture of `width` x `height` pixels is within the budget.
constexpr bool PictureWithinBudget(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxPicturePixels;
}

}  // namespace pixolt
