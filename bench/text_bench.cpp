// bench-libs: Freetype::Freetype
// Text drawing and measuring with a warm glyph cache: a word-wrapped
// paragraph through DrawText, single lines through TextOut, the word
// extents a layout engine asks for, and, for comparison, the paragraph with
// the caches emptied before each draw.
//
// Beside them, the least a program can do to draw the same text: FreeType
// on the same font file and pixel size, each glyph rendered once into a
// table by character, and the coverage blended onto 32-bit pixels with the
// same rounding as ours; the paragraph broken at spaces by the cached
// advances. After the benchmarks the pairs are timed in alternating turns
// and printed as ratios: the median of the turns' ratios of our time over
// FreeType's (below 1 is faster) with their spread.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gdi/text/font_text_engine.h"
#include "support/alternation.h"
#include "win/gdi.h"

namespace {

const char kParagraph[] =
    "Collections are not shown as plain lists: each collection is presented as a page made of "
    "page objects, labels, buttons, images, text areas, title lists, sound and movie players, "
    "toolbars and progress bars, whose look comes from style-description files and whose page "
    "style is chosen per collection by a rule file. Timed page scripts drive multimedia "
    "presentations, with transition effects between pages. Titles, commands and result texts "
    "exist in several languages, chosen by a configurable language order.";

const char kLine[] = "The quick brown fox jumps over the lazy dog, 0123456789.";

class Canvas {
 public:
  Canvas() {
    win::gdi::text::InstallFontTextEngine();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(640, 480, 1, 24, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    font_ = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, 0, "Times New Roman");
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Canvas() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  int Line() { return TextOut(dc_, 10, 10, kLine, int(sizeof kLine - 1)); }
  int Paragraph() {
    RECT r{10, 10, 410, 470};
    return DrawText(dc_, kParagraph, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  HFONT font_;
  HGDIOBJ oldFont_;
};

void BM_DrawParagraph(benchmark::State& state) {
  Canvas canvas;
  canvas.Paragraph();  // warm the caches
  for (auto _ : state) benchmark::DoNotOptimize(canvas.Paragraph());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sizeof kParagraph - 1));
}
BENCHMARK(BM_DrawParagraph);

void BM_DrawParagraphColdCache(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    state.PauseTiming();
    win::gdi::text::ClearTextCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(canvas.Paragraph());
  }
}
BENCHMARK(BM_DrawParagraphColdCache);

void BM_TextOutLine(benchmark::State& state) {
  Canvas canvas;
  canvas.Line();
  for (auto _ : state) benchmark::DoNotOptimize(canvas.Line());
}
BENCHMARK(BM_TextOutLine);

// FreeType alone on the font file the canvas draws with, the fastest plain
// way: each glyph rendered once into a table by character, its coverage in
// one block for the whole table, and blended onto 32-bit pixels two
// channels in one word with the same rounding as ours ((ink * a + pixel *
// (255 - a) + 127) / 255), skipping empty coverage and storing full.
class FreeTypeCanvas {
 public:
  // `ink` is the colour drawn with, as a caller chooses it at run time.
  FreeTypeCanvas(const std::string& file, std::uint32_t ink) : ink_(ink), pixels_(640 * 480, 0xFFFFFFu) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ok_ = !file.empty() && FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
          FT_Set_Pixel_Sizes(face, 16, 16) == 0;
    if (ok_) {
      ascent_ = int(face->size->metrics.ascender >> 6);
      lineHeight_ = int(face->size->metrics.height >> 6);
      for (int ch = 32; ch < 127; ++ch) {
        Cached& g = glyphs_[ch];
        if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        g.at = coverage_.size();
        for (int y = 0; y < g.height; ++y)
          coverage_.insert(coverage_.end(), slot->bitmap.buffer + y * slot->bitmap.pitch,
                           slot->bitmap.buffer + y * slot->bitmap.pitch + g.width);
      }
    }
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  bool ok() const { return ok_; }

  // Draws `text` with its top at y; returns the pen's end.
  int Draw(const char* text, std::size_t n, int x, int y) {
    const int baseline = y + ascent_;
    for (std::size_t i = 0; i < n; ++i) {
      const Cached& g = glyphs_[static_cast<unsigned char>(text[i]) & 127];
      Blend(g, x + g.left, baseline - g.top);
      x += g.advance;
    }
    return x;
  }
  void Line() { Draw(kLine, sizeof kLine - 1, 10, 10); }
  // The paragraph broken at spaces to fit 400 pixels.
  void Paragraph() {
    const std::size_t n = sizeof kParagraph - 1;
    int y = 10;
    std::size_t start = 0;
    while (start < n && y < 470) {
      int width = 0;
      std::size_t end = start, fit = start;
      while (end < n) {
        std::size_t word = end;
        while (word < n && kParagraph[word] != ' ')
          width += glyphs_[static_cast<unsigned char>(kParagraph[word++])].advance;
        if (width > 400 && fit > start) break;
        fit = word;
        end = word;
        if (end < n) width += glyphs_[static_cast<unsigned char>(' ')].advance, ++end;
      }
      Draw(kParagraph + start, fit - start, 10, y);
      start = fit < n ? fit + 1 : n;
      y += lineHeight_;
    }
  }

 private:
  struct Cached {
    int advance = 0, left = 0, top = 0, width = 0, height = 0;
    std::size_t at = 0;  // the first coverage byte in coverage_
  };

  static std::uint32_t DivideLanesBy255(std::uint32_t u) {
    return ((u + 0x00010001u + ((u >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  }

  void Blend(const Cached& g, int x0, int y0) {
    const std::uint32_t ink = ink_;
    const int x1 = std::max(0, -x0), x2 = std::min(g.width, 640 - x0);
    for (int y = std::max(0, -y0); y < g.height && y0 + y < 480; ++y) {
      const std::uint8_t* c = coverage_.data() + g.at + std::size_t(y) * std::size_t(g.width);
      std::uint32_t* row = pixels_.data() + std::size_t(y0 + y) * 640 + x0;
      for (int x = x1; x < x2; ++x) {
        const unsigned a = c[x];
        if (a == 0) continue;
        std::uint32_t& d = row[x];
        if (a == 255) {
          d = ink;
          continue;
        }
        const unsigned na = 255 - a;
        const std::uint32_t rb = (ink & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x007F007Fu;
        const std::uint32_t gr = ((ink >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 0x7Fu;
        d = DivideLanesBy255(rb) | (DivideLanesBy255(gr) << 8);
      }
    }
  }

  bool ok_ = false;
  std::uint32_t ink_;
  int ascent_ = 0, lineHeight_ = 0;
  Cached glyphs_[128];
  std::vector<std::uint8_t> coverage_;
  std::vector<std::uint32_t> pixels_;
};

FreeTypeCanvas& TheFreeTypeCanvas() {
  static Canvas* canvas = new Canvas;
  const COLORREF c = GetTextColor(canvas->dc());  // 0x00BBGGRR; a pixel is 0x00RRGGBB
  static FreeTypeCanvas* ft = new FreeTypeCanvas(win::gdi::text::SelectedFontFile(canvas->dc()),
                                                 (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
  return *ft;
}

void BM_FreeTypeLine(benchmark::State& state) {
  FreeTypeCanvas& ft = TheFreeTypeCanvas();
  if (!ft.ok()) state.SkipWithError("FreeType could not open the canvas's font");
  for (auto _ : state) ft.Line();
}
BENCHMARK(BM_FreeTypeLine);

void BM_FreeTypeParagraph(benchmark::State& state) {
  FreeTypeCanvas& ft = TheFreeTypeCanvas();
  if (!ft.ok()) state.SkipWithError("FreeType could not open the canvas's font");
  for (auto _ : state) ft.Paragraph();
}
BENCHMARK(BM_FreeTypeParagraph);

void BM_WordExtents(benchmark::State& state) {
  Canvas canvas;
  std::vector<std::string> words;
  std::string text = kParagraph;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  SIZE sz{};
  for (const std::string& w : words) GetTextExtentPoint32(canvas.dc(), w.c_str(), int(w.size()), &sz);
  for (auto _ : state) {
    for (const std::string& w : words) {
      GetTextExtentPoint32(canvas.dc(), w.c_str(), int(w.size()), &sz);
      benchmark::DoNotOptimize(sz);
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(words.size()));
}
BENCHMARK(BM_WordExtents);

}  // namespace

namespace {

// Ours over FreeType's, turn by turn: 31 turns of some 40 ms, each cut in
// 5 slices in which both sides draw `reps` times, which side goes first
// alternating.
bench_support::Alternation Ratio(const std::function<void()>& ours, const std::function<void()>& theirs, int reps) {
  return bench_support::InterleavedRatio(31, 5, reps, false, ours, theirs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTypeCanvas& ft = TheFreeTypeCanvas();
  if (!ft.ok()) {
    std::printf("FreeType could not open the font: no ratios\n");
    return 0;
  }
  Canvas canvas;
  canvas.Line();
  canvas.Paragraph();
  std::printf(
      "per draw; ratio = ours over FreeType's, median of 31 turns of 5 alternated slices (min-max); goal <= 1.1\n");
  bench_support::PrintRatio("TextOut line", "FreeType", Ratio([&] { canvas.Line(); }, [&] { ft.Line(); }, 800));
  bench_support::PrintRatio("DrawText paragraph", "FreeType",
                            Ratio([&] { canvas.Paragraph(); }, [&] { ft.Paragraph(); }, 80));
  return 0;
}
