// The GIF reader against giftopnm on real variants (every table size,
// interlaced, transparent, local tables only, frames at offsets), and on
// files whose sizes, codes and indices lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plugins/common/support/dib_fixture.h"
#include "plugins/common/support/picture_oracle.h"
#include "support/temp_dir.h"
#include "wendle/gif_lzw.h"
#include "wendle/gif_reader.h"
#include "wendle/wendle.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using plugin_test::DataFiles;
using plugin_test::DataPath;
using Bytes = std::vector<std::uint8_t>;

struct GifRead {
  HGLOBAL dib = nullptr;
  int transparent = -2;
  std::vector<std::string> messages;
};

GifRead ReadGif(const Bytes& bytes, wendle::GifSource source = wendle::GifSource::kMemory, DWORD color = 0) {
  win::ClearMessageBoxLog();
  HGLOBAL block = plugin_test::NewReaderBlock();
  GifRead r;
  r.dib = wendle::ReadGif(bytes.data(), bytes.size(), source, block, color, &r.transparent);
  for (const auto& box : win::MessageBoxLog()) {
    if (box.caption == "Wendle_DLL") continue;
    EXPECT_EQ(box.caption, "Wendle.DLL");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_TASKMODAL | MB_ICONWARNING));
    r.messages.push_back(box.text);
  }
  if (!r.dib) EXPECT_EQ(GlobalFree(block), nullptr);  // still the caller's, still valid
  return r;
}

BITMAPINFOHEADER Header(HGLOBAL dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, GlobalLock(dib), sizeof h);
  GlobalUnlock(dib);
  return h;
}

// The transparent index of the first graphic control extension with its
// flag set, or -1.
int DeclaredTransparency(const Bytes& b) {
  for (std::size_t i = 0; i + 7 < b.size(); ++i)
    if (b[i] == 0x21 && b[i + 1] == 0xF9 && b[i + 2] == 4 && (b[i + 3] & 1)) return b[i + 6];
  return -1;
}

TEST(GifOracle, EveryVariantReadsAsGiftopnmDecodesIt) {
  const std::map<std::string, int> depth = {{"c2", 1},
                                            {"c2-interlaced", 1},
                                            {"c3", 4},
                                            {"c11", 4},
                                            {"c11-interlaced", 4},
                                            {"c11-transparent", 4},
                                            {"c200", 8},
                                            {"c200-interlaced", 8},
                                            {"g256", 8},
                                            {"noise8", 8},
                                            {"noise8-interlaced", 8},
                                            {"local-only", 8},
                                            {"local-only-size0", 4},
                                            {"local-only-256", 8},
                                            {"gce-flag-clear", 4},
                                            {"gce-index5", 4},
                                            {"frames", 4},
                                            {"offset", 4}};
  auto names = DataFiles("gif", ".gif");
  ASSERT_EQ(names.size(), depth.size());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Bytes bytes = plugin_test::ReadBytes(DataPath("gif/" + name + ".gif"));
    GifRead r = ReadGif(bytes);
    ASSERT_NE(r.dib, nullptr);
    EXPECT_TRUE(r.messages.empty()) << r.messages[0];
    EXPECT_EQ(
        plugin_test::Compare(plugin_test::ReadPnmFile(DataPath("gif/" + name + ".ppm")), plugin_test::DibToRgb(r.dib)),
        "");
    BITMAPINFOHEADER h = Header(r.dib);
    EXPECT_EQ(h.biBitCount, depth.at(name));
    EXPECT_EQ(h.biClrUsed, 1u << h.biBitCount);
    EXPECT_EQ(h.biXPelsPerMeter, 2953);
    EXPECT_EQ(GlobalSize(r.dib), 40 + 1024 + h.biSizeImage);
    EXPECT_EQ(r.transparent, DeclaredTransparency(bytes));
    GlobalFree(r.dib);
  }
}

TEST(GifTransparency, FlagDecidesAndTheColourArgumentFillsTheEntry) {
  Bytes index5 = plugin_test::ReadBytes(DataPath("gif/gce-index5.gif"));
  GifRead plain = ReadGif(index5);
  EXPECT_EQ(plain.transparent, 5);
  GifRead replaced = ReadGif(index5, wendle::GifSource::kMemory, 0x80112233);
  EXPECT_EQ(replaced.transparent, 5);
  auto* table = static_cast<const std::uint8_t*>(GlobalLock(replaced.dib)) + 40;
  EXPECT_EQ(table[4 * 5 + 0], 0x11);  // blue
  EXPECT_EQ(table[4 * 5 + 1], 0x22);
  EXPECT_EQ(table[4 * 5 + 2], 0x33);  // red, the low byte of the argument
  GlobalUnlock(replaced.dib);
  // Without bit 31 the palette stays the file's.
  EXPECT_EQ(plugin_test::DibToRgb(plain.dib), plugin_test::ReadPnmFile(DataPath("gif/gce-index5.ppm")));
  GlobalFree(plain.dib);
  GlobalFree(replaced.dib);

  GifRead clear =
      ReadGif(plugin_test::ReadBytes(DataPath("gif/gce-flag-clear.gif")), wendle::GifSource::kMemory, 0x80FFFFFF);
  EXPECT_EQ(clear.transparent, -1);
  EXPECT_EQ(plugin_test::DibToRgb(clear.dib), plugin_test::ReadPnmFile(DataPath("gif/gce-flag-clear.ppm")));
  GlobalFree(clear.dib);
}

// A small GIF: screen w x h with a global table of 2^(field+1) colours (no
// table when field < 0), then `body`.
Bytes Gif(unsigned w, unsigned h, int field, const Bytes& body, const char* version = "GIF89a") {
  Bytes b(version, version + 6);
  b.insert(b.end(),
           {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(h),
            static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(field >= 0 ? 0x80 | field : 0), 0, 0});
  if (field >= 0)
    for (unsigned i = 0; i < (2u << field); ++i) b.insert(b.end(), {std::uint8_t(i * 40), std::uint8_t(255 - i), 7});
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// An image block at (left, top) of w x h whose data is `codes` (3-bit codes
// of minimum size 2, clear first).
Bytes Image(unsigned left, unsigned top, unsigned w, unsigned h, const std::vector<unsigned>& codes,
            std::uint8_t packed = 0, unsigned minSize = 2) {
  Bytes b = {',',
             std::uint8_t(left),
             std::uint8_t(left >> 8),
             std::uint8_t(top),
             std::uint8_t(top >> 8),
             std::uint8_t(w),
             std::uint8_t(w >> 8),
             std::uint8_t(h),
             std::uint8_t(h >> 8),
             packed,
             std::uint8_t(minSize)};
  Bytes data;
  std::uint32_t acc = 0;
  unsigned n = 0;
  for (unsigned c : codes) {
    acc |= c << n;
    n += 3;
    while (n >= 8) {
      data.push_back(std::uint8_t(acc));
      acc >>= 8;
      n -= 8;
    }
  }
  if (n) data.push_back(std::uint8_t(acc));
  b.push_back(std::uint8_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0);
  return b;
}

Bytes Cut(Bytes b, std::size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(GifReaderBounds, LyingFilesFailWithTheirMessage) {
  const Bytes pixels = Image(0, 0, 2, 2, {4, 0, 1, 1, 0, 5});
  const Bytes end = {';'};
  struct Case {
    const char* name;
    Bytes bytes;
    bool dib;
    std::vector<std::string> messages;
    wendle::GifSource source = wendle::GifSource::kMemory;
  } cases[] = {
      {"too short", {'G', 'I', 'F', '8'}, false, {"No correct GIF file"}},
      {"no GIF", Bytes{'J', 'F', 'I', 'F', '8', '9', 'a'}, false, {"No correct GIF file"}},
      {"screen cut (memory)",
       Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0},
       false,
       {"Error converting image, reading memory"}},
      {"screen cut (file)",
       Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0},
       false,
       {"Error on reading file"},
       wendle::GifSource::kFile},
      {"zero width", Gif(0, 2, 0, Cat({pixels, end})), false, {"No correct GIF file"}},
      {"huge screen", Gif(65535, 65535, 7, Cat({pixels, end})), false, {"Image too large (65535 x 65535 pixels)"}},
      {"code beyond the table", Gif(2, 2, 1, Cat({Image(0, 0, 2, 2, {4, 0, 7}), end})), false, {"Unknown LZW-code 7!"}},
      {"first code is a string", Gif(2, 2, 1, Cat({Image(0, 0, 2, 2, {4, 6}), end})), false, {"Unknown LZW-code 6!"}},
      {"code size 9", Gif(2, 2, 1, Cat({Image(0, 0, 2, 2, {4, 0}, 0, 9), end})), false, {"Unknown LZW-code 512!"}},
      {"no table at all", Gif(2, 2, -1, Cat({pixels, end})), false, {"No color table available"}},
      {"extension cut after the image",
       Gif(2, 2, 1, Cat({pixels, {'!', 0xF9, 4, 1}})),
       true,
       {"Error converting image, reading memory"}},
      {"illegal block", Gif(2, 2, 1, Cat({pixels, {'x'}})), true, {"Illegal GIF-block"}},
      {"no trailer", Gif(2, 2, 1, pixels), true, {"End of file"}},
      {"image right of the screen", Gif(2, 2, 1, Cat({pixels, Image(2, 0, 60000, 1, {4, 5}), end})), true, {}},
      {"image below the screen", Gif(2, 2, 1, Cat({pixels, Image(0, 2, 1, 60000, {4, 5}), end})), true, {}},
      // Only the rows on the screen, and no more than the data can fill,
      // are set aside: neither 4 GiB nor half of it.
      {"image far beyond the screen", Gif(2, 2, 1, Cat({pixels, Image(0, 0, 65535, 65535, {4, 5}), end})), true, {}},
      {"interlaced image far beyond the screen",
       Gif(2, 2, 1, Cat({pixels, Image(0, 1, 65535, 65535, {4, 5}, 0x40), end})),
       true,
       {}},
      {"transparent index past the table",
       Gif(2, 2, 0, Cat({Bytes{'!', 0xF9, 4, 1, 0, 0, 200, 0}, pixels, end})),
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifRead r = ReadGif(c.bytes, c.source, 0x80FFFFFF);
    EXPECT_EQ(r.dib != nullptr, c.dib);
    EXPECT_EQ(r.messages, c.messages);
    if (r.dib) {
      EXPECT_EQ(r.transparent, -1);
      auto rgb = plugin_test::DibToRgb(r.dib);
      // The first image's pixels 0 1 / 1 0 of the global table, untouched.
      EXPECT_EQ(rgb.pixels[0], 0);
      EXPECT_EQ(rgb.pixels[3], 40);
      GlobalFree(r.dib);
    }
  }
}

// A file cut short is told, and gives the screen as far as the file drew
// it, the rest of it blank (index 0): wherever the cut falls once the
// screen is known.
TEST(GifReaderBounds, FilesCutShortKeepWhatTheyDrew) {
  const Bytes pixels = Image(0, 0, 2, 2, {4, 0, 1, 1, 0, 5});
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::uint8_t> indices;  // of the 2 x 2 screen, top row first
  } cases[] = {
      {"in the global table", Cut(Gif(2, 2, 7, {}), 10), {0, 0, 0, 0}},
      {"in an extension", Gif(2, 2, 1, {'!', 0xF9, 4, 1}), {0, 0, 0, 0}},
      {"in an image descriptor", Cat({Gif(2, 2, 1, {}), Cut(pixels, 10)}), {0, 0, 0, 0}},
      {"after the first byte of data", Cat({Gif(2, 2, 1, {}), Cut(pixels, 3)}), {0, 0, 0, 0}},
      {"before the end code", Cat({Gif(2, 2, 1, {}), Cut(pixels, 2)}), {0, 1, 1, 1}},
      {"before the end of the data", Cat({Gif(2, 2, 1, {}), Cut(pixels, 1)}), {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifRead r = ReadGif(c.bytes);
    ASSERT_NE(r.dib, nullptr);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Error converting image, reading memory"});
    // Entry i of the table is red 40 x i.
    const auto rgb = plugin_test::DibToRgb(r.dib);
    ASSERT_EQ(rgb.width, 2);
    std::vector<std::uint8_t> indices;
    for (std::size_t i = 0; i < 4; ++i) indices.push_back(static_cast<std::uint8_t>(rgb.pixels[3 * i] / 40));
    EXPECT_EQ(indices, c.indices);
    GlobalFree(r.dib);
  }
}

// A logical screen beyond the pictures' budget is refused in one box that
// gives its size, before room is made for it; one within it is read
// whatever its images cover of it, the rest blank.
TEST(GifReaderBounds, DeclaredScreensAreHeldToTheBudgetAlone) {
  const Bytes pixel = Image(0, 0, 1, 1, {4, 1, 5});
  const Bytes end = {';'};
  // One image of 2,000 x 2,000 pixels of index 1, its codes in sub-blocks.
  Bytes ones(2000 * 2000, 1), codes(wendle::GifLzwWorstCase(ones.size()));
  std::vector<std::uint32_t> children(wendle::kGifChildTableBytes / 4);
  codes.resize(wendle::EncodeGifLzw(ones.data(), ones.size(), 2, codes.data(), codes.size(), children.data()));
  ASSERT_FALSE(codes.empty());
  Bytes whole = {',', 0, 0, 0, 0, 0xD0, 0x07, 0xD0, 0x07, 0, 2};
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    whole.push_back(static_cast<std::uint8_t>(n));
    whole.insert(whole.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                 codes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  whole.push_back(0);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;  // null: read
  } cases[] = {
      {"797 bytes declaring a 32,767 x 32,767 screen", Gif(32767, 32767, 7, Cat({pixel, end})),
       "Image too large (32767 x 32767 pixels)"},
      {"a screen a row past the budget", Gif(8192, 8193, 0, Cat({pixel, end})), "Image too large (8192 x 8193 pixels)"},
      {"a 2,000 x 2,000 screen for one pixel", Gif(2000, 2000, 7, Cat({pixel, end})), nullptr},
      {"an 8,192 x 8,192 screen for one pixel in 43 bytes",
       Gif(8192, 8192, 0, Cat({{'!', 0xF9, 4, 0, 0, 0, 0, 0}, pixel, end})), nullptr},
      {"a 2,000 x 2,000 screen its image fills", Gif(2000, 2000, 1, Cat({whole, end})), nullptr},
  };
  ASSERT_EQ(cases[0].bytes.size(), 797u);
  ASSERT_EQ(cases[3].bytes.size(), 43u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const convert_test::MemoryRead read = convert_test::ReadThrough(wendle::ConvertGIFMemtoDIB, c.bytes);
    if (c.message) {
      convert_test::ExpectRefusedWith(read, c.message);
      continue;
    }
    EXPECT_TRUE(read.boxes.empty());
    ASSERT_FALSE(read.dib.empty());
    // The one pixel (or every pixel) is index 1; the rest of the screen 0.
    const int w = convert_test::DibHeader(read.dib).biWidth, h = convert_test::DibHeader(read.dib).biHeight;
    EXPECT_EQ(convert_test::DibIndex(read.dib, 0, 0), 1u);
    EXPECT_EQ(convert_test::DibIndex(read.dib, w - 1, h - 1), w == 2000 && c.bytes.size() > 1000 ? 1u : 0u);
  }
}

// Where the data sub-blocks of the first image of a GIF start, in order.
std::vector<std::size_t> SubBlockStarts(const Bytes& gif) {
  std::size_t at = 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0);
  while (at < gif.size() && gif[at] == '!') {  // extensions before the image
    at += 2;
    while (at < gif.size() && gif[at] != 0) at += gif[at] + 1u;
    ++at;
  }
  at += 10;  // the image descriptor
  if (at - 1 < gif.size() && (gif[at - 1] & 0x80)) at += 3u << ((gif[at - 1] & 7) + 1);
  ++at;  // the LZW code size
  std::vector<std::size_t> starts;
  for (; at < gif.size() && gif[at] != 0; at += gif[at] + 1u) starts.push_back(at);
  return starts;
}

// A file cut short reads as giftopnm salvages it (-repair): the rows its
// data hold, the last of them as far as it goes, the rest in the colour of
// index 0. Real files, interlaced too, cut after a third and two thirds of
// their data sub-blocks (giftopnm drops a sub-block the cut splits).
TEST(GifOracle, FilesCutShortReadAsGiftopnmSalvagesThem) {
  ZEMRA_SKIP_WITHOUT(plugin_test::HaveTool("giftopnm"), "netpbm is not installed");
  testing_support::TempDir dir;
  for (const char* name : {"noise8", "noise8-interlaced", "g256"}) {
    const Bytes whole = plugin_test::ReadBytes(DataPath(std::string("gif/") + name + ".gif"));
    const std::vector<std::size_t> starts = SubBlockStarts(whole);
    ASSERT_GE(starts.size(), 3u) << name;
    for (const std::size_t third : {1, 2}) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(third) + "/3");
      const std::size_t at = starts[starts.size() * third / 3];
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at));
      const std::string path = dir.file("cut.gif");
      convert_test::WriteFile(path, std::string(cut.begin(), cut.end()));
      ASSERT_TRUE(plugin_test::Run("giftopnm -repair " + path + " > " + path + ".ppm 2>/dev/null"));
      GifRead r = ReadGif(cut);
      ASSERT_NE(r.dib, nullptr);
      EXPECT_EQ(r.messages, std::vector<std::string>{"Error converting image, reading memory"});
      EXPECT_EQ(plugin_test::Compare(plugin_test::ReadPnmFile(path + ".ppm"), plugin_test::DibToRgb(r.dib)), "");
      GlobalFree(r.dib);
    }
  }
}

// A picture is its logical screen: small images on large screens, as
// ImageMagick writes them, read as ImageMagick flattens them onto their
// screens; the rest of the screen is blank.
TEST(GifOracle, ScreensLargerThanTheirImagesReadAsImageMagickFlattensThem) {
  ZEMRA_SKIP_WITHOUT(plugin_test::HaveTool("convert"), "ImageMagick's convert is not installed");
  testing_support::TempDir dir;
  for (const char* page : {"1280x1024+100+50", "1600x1200+0+0", "1280x1024+1250+1000"}) {
    SCOPED_TRACE(page);
    const std::string gif = dir.file("screen.gif");
    ASSERT_TRUE(plugin_test::Run(std::string("convert -size 61x33 -seed 3 plasma:fractal -colors 64 -page ") + page +
                                 " " + gif + " && convert " + gif + " -flatten -depth 8 ppm:" + gif + ".ppm"));
    GifRead r = ReadGif(plugin_test::ReadBytes(gif));
    ASSERT_NE(r.dib, nullptr);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(plugin_test::Compare(plugin_test::ReadPnmFile(gif + ".ppm"), plugin_test::DibToRgb(r.dib)), "");
    GlobalFree(r.dib);
  }
}

TEST(GifReaderBounds, IndicesBeyondTheDepthTouchNoNeighbour) {
  // A two-colour screen (1-bit DIB) whose image holds index 3: it shows as
  // entry 1 and the pixels beside it keep theirs.
  GifRead r = ReadGif(Gif(3, 1, 0, Cat({Image(0, 0, 3, 1, {4, 0, 3, 0, 5}), {';'}})));
  ASSERT_NE(r.dib, nullptr);
  auto rgb = plugin_test::DibToRgb(r.dib);
  EXPECT_EQ(rgb.pixels[0], 0);
  EXPECT_EQ(rgb.pixels[3], 40);
  EXPECT_EQ(rgb.pixels[6], 0);
  GlobalFree(r.dib);
}

TEST(GifVersion, UnknownVersionAsksFirst) {
  const Bytes body = Cat({Image(0, 0, 2, 2, {4, 0, 1, 1, 0, 5}), {';'}});
  for (int answer : {IDOK, IDCANCEL}) {
    win::ClearMessageBoxLog();
    win::QueueMessageBoxAnswer(answer);
    HGLOBAL block = plugin_test::NewReaderBlock();
    Bytes gif = Gif(2, 2, 1, body, "GIF90b");
    INT transparent = 7;
    HGLOBAL dib = wendle::ReadGif(gif.data(), gif.size(), wendle::GifSource::kFile, block, 0, &transparent);
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    const auto& box = win::MessageBoxLog()[0];
    EXPECT_EQ(box.caption, "Wendle_DLL");
    EXPECT_EQ(box.text, "Unknown GIF-Version: 90b\n\rContinue?");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL));
    EXPECT_EQ(transparent, -1);
    EXPECT_EQ(dib != nullptr, answer == IDOK);
    GlobalFree(dib ? dib : block);
  }
  win::ClearMessageBoxLog();
  const std::uint8_t good[] = "GIF87a", bad[] = "GIF88a";
  EXPECT_TRUE(wendle::IsGifSignature(good, 6));
  EXPECT_FALSE(wendle::IsGifSignature(bad, 6));
  EXPECT_FALSE(wendle::IsGifSignature(good, 5));
}

TEST(GifReaderBounds, EveryTruncationOfRealFilesFailsOrReads) {
  for (const char* name : {"c11-interlaced", "noise8", "frames", "local-only-size0"}) {
    Bytes whole = plugin_test::ReadBytes(DataPath(std::string("gif/") + name + ".gif"));
    for (std::size_t n = 0; n < whole.size(); n += 1 + n / 16) {
      GifRead r = ReadGif(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
      EXPECT_FALSE(r.messages.empty()) << name << " cut at " << n;
      if (r.dib) GlobalFree(r.dib);
    }
  }
}

TEST(GifLzw, RoundTripsAndEndsWhereTheDecoderLooks) {
  // Byte pairs that never repeat make a new string per index, so the end
  // falls on every table size (lengths around 2^k - clear) once; random
  // data past 4096 codes passes clear codes after code 4095.
  std::vector<std::uint32_t> children(wendle::kGifChildTableBytes / 4);
  for (unsigned size : {2u, 4u, 8u}) {
    const unsigned colours = 1u << size;
    Bytes src;
    std::vector<bool> used(colours * colours);
    src.push_back(0);
    while (src.size() < colours * colours - 1) {
      unsigned b = 0;
      while (b < colours && used[src.back() * colours + b]) ++b;
      if (b == colours) break;
      used[src.back() * colours + b] = true;
      src.push_back(static_cast<std::uint8_t>(b));
    }
    std::uint32_t x = size;
    while (src.size() < 30000) {
      x = x * 1103515245 + 12345;
      src.push_back(static_cast<std::uint8_t>((x >> 24) % colours));
    }
    // Where a source of new strings ends with the next code at 2^k.
    std::vector<std::size_t> lengths = {1, 2, 3, 5000, 12000, 30000};
    for (unsigned k = size + 1; k <= 12; ++k)
      for (int d = -1; d <= 1; ++d) lengths.push_back((1u << k) - colours - 1 + d);
    for (std::size_t n : lengths) {
      if (n < 1 || n > src.size()) continue;
      Bytes enc(wendle::GifLzwWorstCase(n));
      std::size_t len = wendle::EncodeGifLzw(src.data(), n, size, enc.data(), enc.size(), children.data());
      ASSERT_GT(len, 0u);
      // Decode with room to spare: the stream must end with its end code
      // and nothing after it.
      Bytes out(n + 64);
      auto r = wendle::DecodeGifLzw(enc.data(), len, size, out.data(), out.size());
      ASSERT_TRUE(r.ok) << size << "/" << n << ": code " << r.badCode;
      ASSERT_EQ(r.written, n) << size << "/" << n;
      ASSERT_TRUE(std::equal(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n), out.begin()));
    }
  }
}

}  // namespace
