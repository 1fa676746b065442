// DIBs with a side far longer than any surface, within the pictures'
// budget, drawn by StretchDIBits and SetDIBitsToDevice: shrunk whole into a
// small destination and shown at 1:1 from their far end, at 4, 8 and 24
// bits (each shape at two of them, so that every depth meets most shapes
// while the pictures made stay few). Every drawn pixel is the picture's own.
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_util.h"
#include "support/long_pictures.h"
#include "win/kernel.h"

using gdi_test::Canvas;
using gdi_test::ExpectPicture;
using testing_support::LongPictureColour;
using testing_support::SampledSource;

namespace {

constexpr int kView = 160;  // the destination's side

COLORREF AsColorRef(std::uint32_t rgb) { return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

class GdiLongSideDib : public gdi_test::GdiTest {};

TEST_F(GdiLongSideDib, ShrunkWholeAndShownFromTheFarEndAtEachDepth) {
  const int depths[] = {4, 8, 24};
  int turn = 0;
  for (const auto& shape : testing_support::kLongSideShapes) {
    const int w = shape.width, h = shape.height;
    for (int bits : {depths[turn % 3], depths[(turn + 1) % 3]}) {
      const std::string what = std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(bits);
      SCOPED_TRACE(what);
      HGLOBAL dib = testing_support::MakeLongPictureDib(w, h, bits);
      ASSERT_NE(dib, nullptr);
      const auto* block = static_cast<const std::uint8_t*>(GlobalLock(dib));
      const auto* info = reinterpret_cast<const BITMAPINFO*>(block);
      const std::uint8_t* pixels = block + 40 + 4 * info->bmiHeader.biClrUsed;

      Canvas whole(kView, kView);
      SetStretchBltMode(whole.dc(), COLORONCOLOR);
      EXPECT_EQ(StretchDIBits(whole.dc(), 0, 0, kView, kView, 0, 0, w, h, pixels, info, DIB_RGB_COLORS, SRCCOPY), h);
      ExpectPicture(
          whole.surface(),
          [&](int x, int y) {
            return AsColorRef(LongPictureColour(SampledSource(x, w, kView), SampledSource(y, h, kView)));
          },
          what + "-shrunk");
      // Mirrored left to right: the columns taken the other way round.
      Canvas mirrored(kView, kView);
      EXPECT_EQ(
          StretchDIBits(mirrored.dc(), kView - 1, 0, -kView, kView, 0, 0, w, h, pixels, info, DIB_RGB_COLORS, SRCCOPY),
          h);
      ExpectPicture(
          mirrored.surface(),
          [&](int x, int y) {
            return AsColorRef(LongPictureColour(w - 1 - SampledSource(x, w, kView), SampledSource(y, h, kView)));
          },
          what + "-mirrored");

      // 1:1, the last columns, rows from the middle down: the source corner
      // is counted from the picture's bottom row.
      const int left = w - kView, top = h / 2;
      const int fromBottom = h - top - kView;
      auto own = [&](int x, int y) { return AsColorRef(LongPictureColour(left + x, top + y)); };
      Canvas stretched(kView, kView);
      EXPECT_EQ(StretchDIBits(stretched.dc(), 0, 0, kView, kView, left, fromBottom, kView, kView, pixels, info,
                              DIB_RGB_COLORS, SRCCOPY),
                h);
      ExpectPicture(stretched.surface(), own, what + "-stretch-one-to-one");
      Canvas set(kView, kView);
      EXPECT_EQ(
          SetDIBitsToDevice(set.dc(), 0, 0, kView, kView, left, fromBottom, 0, UINT(h), pixels, info, DIB_RGB_COLORS),
          h);
      ExpectPicture(set.surface(), own, what + "-set-one-to-one");
      GlobalUnlock(dib);
      GlobalFree(dib);
    }
    ++turn;
  }
}

// A destination that reaches far past the surface is drawn where it lands:
// the extents are not limited, and the work goes by what is visible.
TEST_F(GdiLongSideDib, ADestinationPastAnySurfaceDrawsWhereItLands) {
  HGLOBAL dib = testing_support::MakeLongPictureDib(1920, 20000, 8);
  ASSERT_NE(dib, nullptr);
  const auto* block = static_cast<const std::uint8_t*>(GlobalLock(dib));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(block);
  const std::uint8_t* pixels = block + 40 + 4 * info->bmiHeader.biClrUsed;
  // At 1:1 the whole picture lies 20,000 rows down from the top: the first
  // rows show.
  Canvas set(kView, kView);
  EXPECT_EQ(SetDIBitsToDevice(set.dc(), 0, 0, 1920, 20000, 0, 0, 0, 20000, pixels, info, DIB_RGB_COLORS), 20000);
  ExpectPicture(
      set.surface(), [](int x, int y) { return AsColorRef(LongPictureColour(x, y)); }, "set-whole");
  // Enlarged ten times: the top-left pixels, each ten by ten.
  Canvas large(kView, kView);
  EXPECT_EQ(StretchDIBits(large.dc(), 0, 0, 19200, 200000, 0, 0, 1920, 20000, pixels, info, DIB_RGB_COLORS, SRCCOPY),
            20000);
  ExpectPicture(
      large.surface(), [](int x, int y) { return AsColorRef(LongPictureColour(x / 10, y / 10)); }, "stretch-enlarged");
  GlobalUnlock(dib);
  GlobalFree(dib);
}

}  // namespace
