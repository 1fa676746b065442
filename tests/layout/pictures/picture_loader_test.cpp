// Pictures in memory as a document's inline pictures arrive, on a palette
// screen and a true-colour one: what the loader makes of an XBM bitmap, and
// that a small file declaring a huge picture is refused before any pixel is
// made for it.
#include <gtest/gtest.h>

#include <string>

#include "layout/pictures/picture_loader.h"
#include "layout/view/support/view_fixture.h"
#include "win/kernel.h"
#include "win/user.h"

namespace view_test {
namespace {

using PictureLoaderTest = ViewTest;

std::string Xbm(long width, long height, const std::string& bits) {
  return "#define p_width " + std::to_string(width) + "\n#define p_height " + std::to_string(height) +
         "\nstatic char p_bits[] = {" + bits + "};\n";
}

TEST_F(PictureLoaderTest, XbmBitmapsAndPicturesTooLargeForTheScreen) {
  const struct {
    const char* name;
    std::string image;
    bool loads;
  } cases[] = {
      {"a small bitmap", Xbm(8, 2, "0x0f, 0xf0"), true},
      {"declared huge in 73 bytes", Xbm(27370, 6366, "0x01"), false},
      {"one row too many", Xbm(4096, 4097, "0x01"), false},
  };
  for (int depth : {8, 24}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (depth == 8 ? " on a palette screen" : " in true colour"));
      PictureSettings::ForgetForTests(depth);
      win::ClearMessageBoxLog();
      LONG transparent = -7;
      HGLOBAL dib = PictureLoader::LoadMemory(c.image.data(), static_cast<LONG>(c.image.size()), transparent);
      if (!c.loads) {
        EXPECT_EQ(dib, nullptr);
        // Nothing to be transparent in, and the user is told.
        EXPECT_EQ(transparent, -1);
        EXPECT_FALSE(win::MessageBoxLog().empty());
        continue;
      }
      ASSERT_NE(dib, nullptr);
      const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->biBitCount, 8);
      const DWORD entries = h->biClrUsed ? h->biClrUsed : 256;
      GlobalUnlock(dib);
      // The background bit stays transparent in true colour; on a palette
      // screen it may be lost, never named outside the table.
      if (depth == 24) EXPECT_EQ(transparent, 0);
      EXPECT_GE(transparent, -1);
      EXPECT_LT(transparent, static_cast<LONG>(entries));
      EXPECT_TRUE(win::MessageBoxLog().empty());
      GlobalFree(dib);
    }
  }
  win::ClearMessageBoxLog();
}

}  // namespace
}  // namespace view_test
