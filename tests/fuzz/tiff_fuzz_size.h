// The picture size a TIFF input claims in its first IFD, read by the
// reader's own code, so that the fuzz targets can skip inputs whose DIB
// alone would take most of their time (the reader accepts pictures up to
// the global-memory limit of 1 GiB).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tevrin/tiff_reader.h"

namespace tiff_fuzz {

inline std::uint64_t ClaimedPixels(const std::uint8_t* d, std::size_t n) {
  const tevrin::TiffSize size = tevrin::ReadTiffSize(d, n);
  return std::uint64_t{size.width} * size.height;
}

}  // namespace tiff_fuzz
