// Pictures with a long side, within the pictures' budget, made by rule for
// the drawing tests: every pixel's colour tells its place, so a pixel taken
// from the wrong column or row (a side cut at a power of two, one pixel
// off) shows. The colours are the eight corners of the colour cube, which
// every palette the client uses holds exactly: dithered or diffused for a
// palette screen, the picture keeps them. Rows repeat every eight, so a
// picture of 192 MiB is made by copying eight rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/kernel.h"
#include "win/types.h"

namespace testing_support {

struct PictureShape {
  int width, height;
};

// A full-page screenshot, a wide panorama, and the two longest sides a
// picture within the budget of 64 Mi pixels and 192 MiB at 24 bits has.
inline constexpr PictureShape kLongSideShapes[] = {{1920, 20000}, {20000, 3000}, {40000, 1000}, {65535, 1024}};
// The same long sides with the other side cut to 64 pixels, for the paths
// whose work goes by every pixel (dithering for a palette screen), which
// the full shapes make slow under the sanitizers.
inline constexpr PictureShape kThinLongSideShapes[] = {{64, 20000}, {20000, 64}, {40000, 64}, {65535, 64}};

// 0xRRGGBB of the eight corners of the colour cube.
inline constexpr std::uint32_t kCubeCorners[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                  0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// The corner shown at pixel (x, y), y counted from the top. x / 100 and
// y / 100 change it where a power of two would not.
inline int CornerAt(std::int64_t x, std::int64_t y) {
  return static_cast<int>((x + x / 100 + 3 * y + 5 * (y / 100)) & 7);
}
inline std::uint32_t LongPictureColour(std::int64_t x, std::int64_t y) { return kCubeCorners[CornerAt(x, y)]; }

// The source pixel that destination pixel `i` of `dstLen` takes from
// `srcLen` source pixels by the nearest-pixel rule of the drawing calls:
// the one under its centre, a tie going to the lower one.
inline std::int64_t SampledSource(std::int64_t i, std::int64_t srcLen, std::int64_t dstLen) {
  const std::int64_t num = (2 * i + 1) * srcLen, den = 2 * dstLen;
  std::int64_t j = (num + den - 1) / den - 1;  // ceil(num / den) - 1
  return j < 0 ? 0 : (j >= srcLen ? srcLen - 1 : j);
}

// The rows of a packed DIB of the picture at 1, 4, 8 or 24 bits: bottom-up,
// padded to 4 bytes; at 8 bits and below index i is kCubeCorners[i].
class LongPictureRows {
 public:
  LongPictureRows(int width, int height, int bits) : width_(width), height_(height), bits_(bits) {
    stride_ = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    for (int k = 0; k < 8; ++k) {
      std::vector<std::uint8_t>& row = kinds_[k];
      row.assign(stride_, 0);
      for (int x = 0; x < width; ++x) {
        const int c = static_cast<int>((x + x / 100 + k) & 7);
        if (bits == 24) {
          row[3 * std::size_t(x)] = static_cast<std::uint8_t>(kCubeCorners[c]);
          row[3 * std::size_t(x) + 1] = static_cast<std::uint8_t>(kCubeCorners[c] >> 8);
          row[3 * std::size_t(x) + 2] = static_cast<std::uint8_t>(kCubeCorners[c] >> 16);
        } else if (bits == 8) {
          row[x] = static_cast<std::uint8_t>(c);
        } else if (bits == 4) {
          row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (c << (x % 2 ? 0 : 4)));
        }
      }
    }
  }
  std::size_t stride() const { return stride_; }
  std::size_t tableEntries() const { return bits_ == 24 ? 0 : std::size_t{1} << bits_; }
  // The 40-byte header.
  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width_;
    h.biHeight = height_;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits_);
    h.biSizeImage = static_cast<DWORD>(stride_ * static_cast<std::size_t>(height_));
    h.biClrUsed = static_cast<DWORD>(tableEntries());
    return h;
  }
  // The colour table: the corners first, black after.
  std::vector<RGBQUAD> Table() const {
    std::vector<RGBQUAD> t(tableEntries(), RGBQUAD{0, 0, 0, 0});
    for (std::size_t i = 0; i < t.size() && i < 8; ++i)
      t[i] = RGBQUAD{static_cast<BYTE>(kCubeCorners[i]), static_cast<BYTE>(kCubeCorners[i] >> 8),
                     static_cast<BYTE>(kCubeCorners[i] >> 16), 0};
    return t;
  }
  // Stored row `stored` (0 = the bottom row of the picture).
  const std::uint8_t* Row(int stored) const {
    const std::int64_t y = height_ - 1 - stored;
    return kinds_[(3 * y + 5 * (y / 100)) & 7].data();
  }

 private:
  int width_, height_, bits_;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> kinds_[8];
};

// The picture as a packed DIB in a new moveable block (the caller frees
// it); null when the block cannot be had.
inline HGLOBAL MakeLongPictureDib(int width, int height, int bits) {
  const LongPictureRows rows(width, height, bits);
  const std::vector<RGBQUAD> table = rows.Table();
  const std::size_t start = 40 + 4 * table.size();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, start + rows.stride() * static_cast<std::size_t>(height));
  auto* p = block ? static_cast<std::uint8_t*>(GlobalLock(block)) : nullptr;
  if (!p) return block;
  const BITMAPINFOHEADER h = rows.Header();
  std::memcpy(p, &h, 40);
  if (!table.empty()) std::memcpy(p + 40, table.data(), 4 * table.size());
  for (int s = 0; s < height; ++s) std::memcpy(p + start + rows.stride() * std::size_t(s), rows.Row(s), rows.stride());
  GlobalUnlock(block);
  return block;
}

// The picture as a BMP file at `path`, written row by row; false when it
// cannot be written.
inline bool WriteLongPictureBmp(const std::string& path, int width, int height, int bits) {
  const LongPictureRows rows(width, height, bits);
  const std::vector<RGBQUAD> table = rows.Table();
  const std::uint32_t start = static_cast<std::uint32_t>(14 + 40 + 4 * table.size());
  const std::uint32_t size = static_cast<std::uint32_t>(start + rows.stride() * static_cast<std::size_t>(height));
  std::uint8_t file[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    file[10 + i] = static_cast<std::uint8_t>(start >> (8 * i));
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const BITMAPINFOHEADER h = rows.Header();
  bool ok = std::fwrite(file, 1, 14, f) == 14 && std::fwrite(&h, 1, 40, f) == 40 &&
            std::fwrite(table.data(), 4, table.size(), f) == table.size();
  for (int s = 0; ok && s < height; ++s) ok = std::fwrite(rows.Row(s), 1, rows.stride(), f) == rows.stride();
  return std::fclose(f) == 0 && ok;
}

}  // namespace testing_support
