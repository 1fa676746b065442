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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gdi/text/font_text_engine.h"
#include "support/alternation.h"
#include "support/freetype_canvas.h"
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
// way (support/freetype_canvas.h), drawing the same line and paragraph.
class FreeTypeText {
 public:
  FreeTypeText(const std::string& file, std::uint32_t ink) : canvas_(file, 16, ink) {}
  bool ok() const { return canvas_.ok(); }
  void Line() { canvas_.Draw(kLine, sizeof kLine - 1, 10, 10); }
  void Paragraph() { canvas_.DrawWrapped(kParagraph, sizeof kParagraph - 1, 10, 10, 400, 470); }

 private:
  bench_support::FreeTypeCanvas canvas_;
};

FreeTypeText& TheFreeTypeText() {
  static Canvas* canvas = new Canvas;
  const COLORREF c = GetTextColor(canvas->dc());  // 0x00BBGGRR; a pixel is 0x00RRGGBB
  static FreeTypeText* ft = new FreeTypeText(win::gdi::text::SelectedFontFile(canvas->dc()),
                                             (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
  return *ft;
}

void BM_FreeTypeLine(benchmark::State& state) {
  FreeTypeText& ft = TheFreeTypeText();
  if (!ft.ok()) state.SkipWithError("FreeType could not open the canvas's font");
  for (auto _ : state) ft.Line();
}
BENCHMARK(BM_FreeTypeLine);

void BM_FreeTypeParagraph(benchmark::State& state) {
  FreeTypeText& ft = TheFreeTypeText();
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
  FreeTypeText& ft = TheFreeTypeText();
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
