// BMP decoding checked pixel for pixel against ImageMagick's decoding of the
// same files: every bit depth, short and full colour tables, top-down rows,
// OS/2 headers, RLE8 and RLE4 streams (the stored small oracles, and larger
// files made at test time when convert is there); files cut short, and RLE
// streams whose line ends and moves leave most of the picture blank.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pixolt/support/pixolt_fixture.h"
#include "support/temp_dir.h"
#include "support/tools.h"

namespace pixolt_test {
namespace {

class BmpOracleTest : public PixoltTest {
 protected:
  // ReadDIB, the memory readers, and RLEtoDIB when the file is compressed;
  // all three must show the oracle's picture.
  void ExpectDecodes(const std::string& bmp, const Picture& expected, const std::string& label) {
    HGLOBAL dib = Keep(ReadDIB(bmp.c_str(), Keep(EmptyBlock())));
    ASSERT_NE(dib, nullptr) << label;
    std::string image = ReadFile(bmp);
    HGLOBAL fromMemory = Keep(ReadMemDIBEx(image.data(), static_cast<DWORD>(image.size()), Keep(EmptyBlock())));
    ASSERT_NE(fromMemory, nullptr) << label;
    EXPECT_EQ(BlockBytes(dib), BlockBytes(fromMemory)) << label << ": file and memory readers differ";
    HGLOBAL plain = dib;
    if (HeaderOf(dib).biCompression != 0) plain = Keep(RLEtoDIB(dib));
    ASSERT_NE(plain, nullptr) << label;
    Picture ours = Render(plain);
    EXPECT_EQ(FirstDifference(ours, expected), "") << label;
    EXPECT_TRUE(Messages().empty()) << label;
  }
};

TEST_F(BmpOracleTest, StoredVariantsMatchImageMagick) {
  const char* names[] = {"b1_23x17", "b1_33x9",   "b4_16",    "b4_33x9",  "b4_5",   "b8_256", "b8_33x9",
                         "b8_20",    "b24_23x17", "b24_33x9", "b24_1x1",  "td_1",   "td_4",   "td_8",
                         "td_24",    "gap_8",     "os2_1",    "os2_4",    "os2_8",  "os2_24", "os2_1x1",
                         "r8_23x17", "r8_33x9",   "r8_moves", "r4_23x17", "r4_33x9"};
  for (const char* name : names) {
    Picture expected;
    ASSERT_TRUE(ReadPnm(DataPath(std::string("bmp/") + name + ".ppm"), expected)) << name;
    ExpectDecodes(DataPath(std::string("bmp/") + name + ".bmp"), expected, name);
  }
}

// Larger pictures in every form ImageMagick writes, made now.
TEST_F(BmpOracleTest, GeneratedVariantsMatchImageMagick) {
  ZEMRA_SKIP_WITHOUT(HaveTool("convert"), "ImageMagick's convert is not installed");
  testing_support::TempDir dir;
  std::string source = dir.file("source.ppm");
  bool ok = false;
  RunTool("convert -size 301x203 -seed 11 plasma:fractal -blur 0x1 ppm:" + source, &ok);
  ASSERT_TRUE(ok);
  struct Variant {
    const char* name;
    const char* options;
  } variants[] = {
      {"mono", "-type Bilevel BMP3:"},
      {"c16", "-dither None -colors 16 -compress None BMP3:"},
      {"c7", "-dither None -colors 7 -compress None BMP3:"},
      {"c256", "-colors 256 -compress None BMP3:"},
      {"rle8", "-colors 256 -compress RLE BMP3:"},
      {"rgb", "-type TrueColor BMP3:"},
      {"os2_8", "-colors 256 -type Palette BMP2:"},
      {"os2_24", "-type TrueColor BMP2:"},
  };
  for (const Variant& v : variants) {
    std::string bmp = dir.file(std::string(v.name) + ".bmp");
    std::string ppm = dir.file(std::string(v.name) + ".ppm");
    RunTool("convert " + source + " " + v.options + bmp + " && convert " + bmp + " -depth 8 ppm:" + ppm, &ok);
    ASSERT_TRUE(ok) << v.name;
    Picture expected;
    ASSERT_TRUE(ReadPnm(ppm, expected)) << v.name;
    ExpectDecodes(bmp, expected, v.name);
  }
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Where each stored row of an RLE8 stream ends: the offsets (in the stream)
// just after its end-of-line codes.
std::vector<std::size_t> LineEnds(const std::string& stream) {
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at + 1 < stream.size();) {
    const auto count = static_cast<std::uint8_t>(stream[at]), value = static_cast<std::uint8_t>(stream[at + 1]);
    at += 2;
    if (count > 0) continue;
    if (value == 0) ends.push_back(at);
    if (value == 1) break;
    if (value == 2) at += 2;
    if (value >= 3) at += (value + 1u) & ~1u;
  }
  return ends;
}

// A file cut short shows the rows it lacks blank (entry 0 of its colour
// table, black in true colour): what ImageMagick makes of the whole file,
// with the pixels whose bytes the cut lacks blanked. Plain rows are cut
// a pixel after the colour table, at a pixel inside a row and at half the
// rows; an RLE8 stream at the end of a row. Cut right after the colour
// table, a file holds none of the picture and is refused.
TEST_F(BmpOracleTest, FilesCutShortShowWhatTheyHold) {
  ZEMRA_SKIP_WITHOUT(HaveTool("convert"), "ImageMagick's convert is not installed");
  testing_support::TempDir dir;
  bool ok = false;
  // The photograph has a photograph's size: half of its rows are more than
  // the 1 MiB a reader once let a file leave blank.
  struct Variant {
    const char* name;
    const char* options;
    int bits;
    const char* size;
  } variants[] = {
      {"mono", "-type Bilevel BMP3:", 1, "600x400"},
      {"c16", "-dither None -colors 16 -compress None BMP3:", 4, "600x400"},
      {"c256", "-colors 256 -compress None BMP3:", 8, "600x400"},
      {"rle8", "-colors 256 -compress RLE BMP3:", 8, "600x400"},
      {"photograph", "-type TrueColor BMP3:", 24, "1600x1200"},
  };
  for (const Variant& v : variants) {
    const std::string bmp = dir.file(std::string(v.name) + ".bmp");
    const std::string ppm = dir.file(std::string(v.name) + ".ppm");
    RunTool(std::string("convert -size ") + v.size + " -seed 5 plasma:fractal " + v.options + bmp + " && convert " +
                bmp + " -depth 8 ppm:" + ppm,
            &ok);
    ASSERT_TRUE(ok) << v.name;
    Picture whole;
    ASSERT_TRUE(ReadPnm(ppm, whole)) << v.name;
    const std::string file = ReadFile(bmp);
    const std::size_t bitsAt = U32At(file, 10);
    const Rgb blank =
        v.bits == 24 ? Rgb{} : Rgb{std::uint8_t(file[56]), std::uint8_t(file[55]), std::uint8_t(file[54])};
    const int height = whole.height;
    std::vector<std::size_t> cuts;
    std::function<bool(std::size_t, int, int)> lacks;
    if (U32At(file, 30) == 0) {
      const std::size_t rowBytes = (static_cast<std::size_t>(whole.width) * v.bits + 31) / 32 * 4;
      const std::size_t pixelBytes = v.bits == 24 ? 3 : 1;
      cuts = {bitsAt + pixelBytes, bitsAt + 7 * rowBytes + 40 * pixelBytes, bitsAt + height / 2 * rowBytes};
      lacks = [=](std::size_t held, int x, int y) {
        const std::size_t last = static_cast<std::size_t>(height - 1 - y) * rowBytes +
                                 (static_cast<std::size_t>(x) * v.bits + v.bits - 1) / 8;
        return last >= held;
      };
    } else {
      const std::vector<std::size_t> ends = LineEnds(file.substr(bitsAt));
      ASSERT_GT(ends.size(), 100u) << v.name;
      cuts = {bitsAt + ends[99]};
      lacks = [height](std::size_t, int, int y) { return y < height - 100; };
    }
    // Cut where its bits begin, a file holds none of the picture.
    {
      const std::string cutFile = dir.write("cut.bmp", file.substr(0, bitsAt));
      EXPECT_EQ(ReadDIB(cutFile.c_str(), Keep(EmptyBlock())), nullptr) << v.name;
      EXPECT_EQ(Messages(), std::vector<std::string>{"ReadDIB: Fehler beim Lesen der BMP-Datei!"}) << v.name;
      win::ClearMessageBoxLog();
    }
    for (const std::size_t cut : cuts) {
      SCOPED_TRACE(std::string(v.name) + " cut at " + std::to_string(cut));
      const std::string cutFile = dir.write("cut.bmp", file.substr(0, cut));
      const std::size_t held = cut - bitsAt;
      ExpectDecodes(cutFile,
                    Blanked(
                        whole, [&](int x, int y) { return lacks(held, x, y); }, blank),
                    v.name);
    }
  }
}

// An RLE stream of 16-pixel runs on a 256-colour (or 16-colour) picture.
// One run a row, each row ended: 2,000 x 2,000 pixels in a few KB. Or one
// run every 256 rows, moved to by the move code: 4,000 x 4,000 in about a
// KB. `gap` zero bytes stand between the colour table and the stream.
std::string SparseRle(int side, int bits, bool moves, std::size_t gap) {
  std::string stream;
  for (int y = 0; y < side;) {
    stream += std::string{char(16), char(bits == 8 ? (y * 7) & 0xFF : 0x12 + y % 7)} + std::string(2, '\0');
    ++y;
    const int skip = moves ? std::min(255, side - y) : 0;
    if (skip > 0) stream += std::string{char(0), char(2), char(37), char(skip)};
    y += skip;
  }
  stream += std::string("\0\x01", 2);
  const std::uint32_t colors = 1u << bits;
  std::string table;
  for (std::uint32_t i = 0; i < colors; ++i) table += std::string{char(i * 3), char(255 - i), char(i * 16), char(0)};
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = side;
  h.biHeight = side;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = bits == 8 ? 1 : 2;
  h.biSizeImage = static_cast<DWORD>(stream.size());
  h.biClrUsed = colors;
  const std::uint32_t bitsAt = static_cast<std::uint32_t>(14 + 40 + table.size() + gap);
  const std::uint32_t total = bitsAt + static_cast<std::uint32_t>(stream.size());
  std::string file = "BM";
  file.append(reinterpret_cast<const char*>(&total), 4);
  file.append(4, '\0');
  file.append(reinterpret_cast<const char*>(&bitsAt), 4);
  file.append(reinterpret_cast<const char*>(&h), 40);
  return file + table + std::string(gap, '\0') + stream;
}

// Streams whose line ends and moves leave most of the picture blank read as
// ImageMagick reads them. ImageMagick refuses a stream of fewer than a byte
// for 256 pixels, so its copy of each file carries zeros before the stream.
TEST_F(BmpOracleTest, SparseRleStreamsMatchImageMagick) {
  ZEMRA_SKIP_WITHOUT(HaveTool("convert"), "ImageMagick's convert is not installed");
  testing_support::TempDir dir;
  for (const int bits : {8, 4}) {
    for (const bool moves : {false, true}) {
      const int side = moves ? 4000 : 2000;
      SCOPED_TRACE(std::to_string(side) + (moves ? " with moves at " : " with line ends at ") + std::to_string(bits));
      const std::string tight = dir.write("tight.bmp", SparseRle(side, bits, moves, 0));
      EXPECT_LT(ReadFile(tight).size(), bits == 8 ? 10000u : 8200u);
      const std::string padded = dir.write("padded.bmp", SparseRle(side, bits, moves, side * side / 200));
      bool ok = false;
      const std::string pnm = RunTool("convert " + padded + " -depth 8 ppm:-", &ok);
      ASSERT_TRUE(ok);
      Picture expected;
      ASSERT_TRUE(ParsePnm(pnm, expected));
      ExpectDecodes(tight, expected, "tight");
    }
  }
}

// netpbm's reader agrees on the stored files it can read (it has no RLE4).
TEST_F(BmpOracleTest, NetpbmAgreesOnUncompressedFiles) {
  ZEMRA_SKIP_WITHOUT(HaveTool("bmptopnm"), "netpbm is not installed");
  for (const char* name : {"b1_33x9", "b4_5", "b8_20", "b24_23x17", "os2_8", "os2_24"}) {
    std::string bmp = DataPath(std::string("bmp/") + name + ".bmp");
    bool ok = false;
    std::string pnm =
        RunTool("bmptopnm " + bmp + " 2>/dev/null | pnmtopnm -plain 2>/dev/null | pnmtopnm 2>/dev/null", &ok);
    if (!ok) pnm = RunTool("bmptopnm " + bmp + " 2>/dev/null | ppmtoppm 2>/dev/null", &ok);
    ASSERT_TRUE(ok) << name;
    Picture expected;
    ASSERT_TRUE(ParsePnm(pnm, expected)) << name;
    HGLOBAL dib = Keep(ReadDIB(bmp.c_str(), Keep(EmptyBlock())));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(FirstDifference(Render(dib), expected), "") << name;
  }
}

}  // namespace
}  // namespace pixolt_test
