#include "core/pictures/dib_dither.h"

#include <cstring>
#include <vector>

#include "core/pictures/dib_view.h"
#include "core/pictures/empty_dib.h"
#include "win/wing.h"

namespace {

// Indexed [x mod 8][y mod 8].
// clang-format off
constexpr BYTE kThreshold[8][8] = {
    { 0, 38,  9, 47,  2, 40, 11, 50},
    {25, 12, 35, 22, 27, 15, 37, 24},
    { 6, 44,  3, 41,  8, 47,  5, 43},
    {31, 19, 28, 15, 34, 21, 31, 18},
    { 1, 39, 11, 49,  0, 39, 10, 48},
    {27, 14, 36, 23, 26, 13, 35, 23},
    { 7, 46,  4, 43,  7, 45,  3, 42},
    {33, 20, 30, 17, 32, 19, 29, 16},
};
// clang-format on

int level(BYTE v, int threshold) { return v / 51 + (v % 51 > threshold ? 1 : 0); }

// The 8-bit result with the halftone palette as its colour table.
HGLOBAL makeResult(int width, int height) {
  HGLOBAL out = CreateEmptyDib(8, width, height);
  if (!out) return nullptr;
  DibWriter w(out);
  std::memcpy(w.colors(), win::HalftonePaletteColors(), win::kHalftoneColors * sizeof(RGBQUAD));
  return out;
}

}  // namespace

int HalftoneThreshold(int x, int y) { return kThreshold[x & 7][y & 7]; }

BYTE HalftoneIndex(BYTE red, BYTE green, BYTE blue, int x, int y) {
  const int t = HalftoneThreshold(x, y);
  const int cube = level(red, t) + 6 * level(green, t) + 36 * level(blue, t);
  return win::HalftoneCubeToPalette()[cube];
}

HGLOBAL DitherRgbToPalette(HGLOBAL dib) {
  DibView src(dib, 24);
  if (!src.ok()) return nullptr;
  HGLOBAL out = makeResult(src.width(), src.height());
  if (!out) return nullptr;
  DibWriter dst(out);
  for (int y = 0; y < src.height(); ++y) {
    const BYTE* in = src.row(y);
    BYTE* px = dst.row(y);
    for (int x = 0; x < src.width(); ++x, in += 3) px[x] = HalftoneIndex(in[2], in[1], in[0], x, y);
  }
  return out;
}

HGLOBAL DitherIndexedToPalette(HGLOBAL dib) {
  DibView src(dib, 8);
  if (!src.ok()) return nullptr;
  HGLOBAL out = makeResult(src.width(), src.height());
  if (!out) return nullptr;
  DibWriter dst(out);
  // A pixel's result depends only on its index and its place in the 8 x 8
  // threshold pattern: reckoned once per index and place, looked up after.
  const RGBQUAD black{0, 0, 0, 0};
  std::vector<BYTE> pattern(std::size_t{256} * 64);
  for (int index = 0; index < 256; ++index) {
    const RGBQUAD& c = index < src.colorCount() ? src.colors()[index] : black;
    for (int place = 0; place < 64; ++place)
      pattern[std::size_t(index) * 64 + place] = HalftoneIndex(c.rgbRed, c.rgbGreen, c.rgbBlue, place & 7, place >> 3);
  }
  for (int y = 0; y < src.height(); ++y) {
    const BYTE* in = src.row(y);
    BYTE* px = dst.row(y);
    const int rowPlace = (y & 7) << 3;
    for (int x = 0; x < src.width(); ++x) px[x] = pattern[std::size_t(in[x]) * 64 + (rowPlace | (x & 7))];
  }
  return out;
}
