// Pictures in memory as a document's inline pictures arrive, on a palette
// screen and a true-colour one: what the loader makes of an XBM bitmap,
// that a small file declaring a huge picture is refused before any pixel is
// made for it and told in its reader's one box, and that a large picture
// within the budget is shown on every screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/pictures/picture_loader.h"
#include "layout/view/support/view_fixture.h"
#include "support/tools.h"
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
      {"a byte for 4,096 x 4,097", Xbm(4096, 4097, "0x01"), true},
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
        // Nothing to be transparent in; the XBM readers tell nothing.
        EXPECT_EQ(transparent, -1);
        EXPECT_TRUE(win::MessageBoxLog().empty());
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

// Every picture refused for its size is told in one box, its reader's own,
// with its size, whether it comes from a file or from memory and whatever
// the screen; nothing else is shown for it. The files are the small ones
// that declare huge pictures, kept for the readers' fuzz targets. The XBM
// readers tell nothing, as they never do.
TEST_F(PictureLoaderTest, PicturesTooLargeAreToldInOneBox) {
  const std::string kept = std::string(ZEMRA_SOURCE_DIR) + "/tests/fuzz/regressions/";
  // The converter plug-ins where format.dat names them: in the home directory.
  for (const char* module : {"Wendle", "Tevrin", "Murvik", "Ospray"}) {
    const std::string built = std::string(ZEMRA_BINARY_DIR) + "/bin/lib" + module + ".so";
    ZEMRA_SKIP_WITHOUT(std::filesystem::exists(built), built + " is not built");
    ASSERT_EQ(symlink(built.c_str(), dir_.file(std::string("lib") + module + ".so").c_str()), 0);
  }
  const struct {
    const char* file;
    const char* caption;  // null: no box
    const char* text;
  } cases[] = {
      {"bmp/54-bytes-declaring-9362-by-9362-at-24-bits.bmp", "Pixolt.DLL",
       "ReadDIB: Bild zu gro\xdf (9362 x 9362 Pixel)!"},
      {"gif/797-bytes-declaring-a-32767-by-32767-screen.gif", "Wendle.DLL", "Image too large (32767 x 32767 pixels)"},
      {"tiff/138-bytes-declaring-32767-by-32767.tif", "Tevrin.DLL", "Bild zu gro\xdf (32767 x 32767 Pixel)!"},
      {"pcx/905-bytes-declaring-32767-by-32767.pcx", "Murvik.DLL", "Bild zu gro\xdf (32767 x 32767 Pixel)!"},
      {"eps/256-bytes-declaring-32767-by-32767-grey.eps", "Ospray.DLL", "Bild zu gro\xdf (32767 x 32767 Pixel)!"},
      {"xbm/76-bytes-declaring-32768-by-32768.xbm", nullptr, nullptr},
  };
  for (int depth : {8, 24}) {
    for (const auto& c : cases) {
      const std::string path = kept + c.file;
      const std::string bytes = testing_support::TempDir::read(path);
      for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(std::string(c.file) + (fromFile ? " from its file" : " from memory") + " at " +
                     std::to_string(depth) + " bits");
        PictureSettings::ForgetForTests(depth);
        win::ClearMessageBoxLog();
        LONG transparent = -7;
        HGLOBAL dib = fromFile ? PictureLoader::LoadFile(path.c_str())
                               : PictureLoader::LoadMemory(bytes.data(), static_cast<LONG>(bytes.size()), transparent);
        EXPECT_EQ(dib, nullptr);
        const auto boxes = win::MessageBoxLog();
        if (!c.caption) {
          EXPECT_TRUE(boxes.empty());
          continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
      }
    }
  }
  win::ClearMessageBoxLog();
}

// A 1-bit BMP file of a page: bands of 64 rows, black and white in turn,
// the top band black.
std::string BilevelPage(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t rowBytes = (width + 31) / 32 * 4;
  std::string bmp = "BM";
  auto put = [&bmp](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(14 + 40 + 8 + rowBytes * height, 4);
  put(0, 4);
  put(14 + 40 + 8, 4);
  put(40, 4);
  put(width, 4);
  put(height, 4);
  put(1, 2);
  put(1, 2);
  put(0, 4);
  put(rowBytes * height, 4);
  put(23622, 4);  // 600 dots per inch
  put(23622, 4);
  put(2, 4);
  put(0, 4);
  put(0x000000, 4);
  put(0xFFFFFF, 4);
  for (std::uint32_t stored = 0; stored < height; ++stored) {
    const bool black = (height - 1 - stored) / 64 % 2 == 0;
    bmp.append(rowBytes, black ? '\0' : '\xff');
  }
  return bmp;
}

// The colour of pixel (x, y from the top) of an 8-bit DIB, as 0xRRGGBB.
std::uint32_t ColourAt(HGLOBAL dib, LONG x, LONG y) {
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(dib));
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
  const DWORD entries = h->biClrUsed ? h->biClrUsed : 256;
  const std::size_t rowBytes = (static_cast<std::size_t>(h->biWidth) + 3) / 4 * 4;
  const std::uint8_t index = p[40 + 4 * entries + (h->biHeight - 1 - y) * rowBytes + x];
  const std::uint8_t* e = p + 40 + 4 * index;
  const std::uint32_t colour = std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0];
  GlobalUnlock(dib);
  return colour;
}

// A picture within the pictures' budget is shown on every screen, however
// its pixels are widened or dithered: a 600-dpi scan of an A4 page at one
// bit per pixel, 35 million pixels, in true colour and on palette screens.
TEST_F(PictureLoaderTest, ABilevelPageScanShowsOnEveryScreen) {
  const std::string page = BilevelPage(4960, 7016);
  for (int depth : {24, 8, 4}) {
    SCOPED_TRACE(depth);
    PictureSettings::ForgetForTests(depth);
    win::ClearMessageBoxLog();
    LONG transparent = -7;
    HGLOBAL dib = PictureLoader::LoadMemory(page.data(), static_cast<LONG>(page.size()), transparent);
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(win::MessageBoxLog().empty());
    EXPECT_EQ(transparent, -1);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(h->biWidth, 4960);
    EXPECT_EQ(h->biHeight, 7016);
    EXPECT_EQ(h->biBitCount, 8);
    GlobalUnlock(dib);
    for (LONG y : {0, 63, 64, 7015})
      for (LONG x : {0, 4959}) EXPECT_EQ(ColourAt(dib, x, y), y / 64 % 2 == 0 ? 0x000000u : 0xFFFFFFu) << x << "," << y;
    GlobalFree(dib);
  }
}

// The shipped settings name a default picture, shown where a document's
// picture cannot be: the shipped home directory holds it, and it loads on
// every screen without a word to the user.
TEST_F(PictureLoaderTest, TheShippedDefaultPictureIsThereAndLoads) {
  const std::string data = std::string(ZEMRA_SOURCE_DIR) + "/data/";
  char name[MAX_PATH] = "";
  GetPrivateProfileString("TextViewer", "DefaultImage", "", name, sizeof name, (data + "Tolm.ini").c_str());
  ASSERT_STRNE(name, "");
  for (int depth : {24, 8, 4}) {
    SCOPED_TRACE(depth);
    PictureSettings::ForgetForTests(depth);
    win::ClearMessageBoxLog();
    HGLOBAL dib = PictureLoader::LoadFile((data + name).c_str());
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(win::MessageBoxLog().empty());
    GlobalFree(dib);
  }
}

}  // namespace
}  // namespace view_test
