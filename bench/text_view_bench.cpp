// bench-libs: zemra_test_support Freetype::Freetype
// Text documents in the view, headless. Loading, laying out and painting
// an HTML document of 100 KB, 1 MB and 10 MB beside `w3m -dump` of the
// same file (time per document, and the peak memory of each: ours is the
// process's high-water mark, w3m's that of its run); laying out again
// after a width change and scrolling by one line on the 1 MB document
// (only the strip that scrolling uncovers is painted); and text measured
// and drawn through the view's drawing surface against FreeType's fastest
// plain way measuring and drawing the same words (support/freetype_canvas.h:
// each glyph rendered once, then blended), in turns of alternated slices;
// and the first, cold open of
// the 1 MB document in a fresh process beside a warm repeat (after the
// ratios, "cold/warm" per turn, and the closing of the document over its
// warm open). After the benchmarks each
// pair is timed again and printed as a ratio (ours / theirs; below 1 is
// faster): the loads as the median of turns of alternated loads, each side
// in processor time, with the spread.
// `--ratio_sizes_kb=1024,...` limits those turns to the sizes named (to
// compare two builds quickly, with --benchmark_filter for the rest).
//
// Nesting: tables nested 8 deep whose cells hold long paragraphs and lists
// (pages of this shape took longer than w3m), timed beside `w3m -dump` of
// the same file in alternating turns (median, and the spread of the turns'
// ratios); tables nested 20, 22 and 24 deep and 1,000 deep (a cost that
// doubles per level never finishes these); and 10,000 nested elements of
// mixed kinds, in the view and laid out alone. `--nesting_only` runs just
// these (and their ratio turns), then the time of tables nested 10 to 80
// deep, each depth over half its depth. `--documents=a.html,b.html` times the
// files named beside `w3m -dump` in the same way (real documents kept
// outside the project) in processor time and nothing else; `--cold_only`
// runs just the turns of the cold open.
//
// Form fields: 1,000, 4,000 and 16,000 text fields, each a window, shown,
// laid out again at another width and closed, with the time per field.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/headless.h"
#include "gdi/text/font_text_engine.h"
#include "layout/atoms/document_layout.h"
#include "layout/atoms/layout_atom_factory.h"
#include "layout/view/text_view.h"
#include "layout/view/view_atom_factory.h"
#include "mfc/app.h"
#include "mfc/dc.h"
#include "support/alternation.h"
#include "support/command_time.h"
#include "support/freetype_canvas.h"
#include "support/quay_document.h"
#include "support/spawn.h"
#include "support/temp_dir.h"
#include "support/turns.h"
#include "tests/layout/support/fixed_metrics_output.h"
#include "text/build/build_listener.h"
#include "text/document/html_document.h"
#include "text/draw/draw_styles.h"
#include "text/style/color_table.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

// Tables nested `depth` deep, each level's cell holding a long paragraph
// and a list beside the next table.
std::string NestedTables(int depth, int words) {
  std::string filler;
  for (int i = 0; i < words; ++i)
    filler += (i % 9 == 0 ? "Marrow " : i % 5 == 0 ? "harbour " : i % 3 == 0 ? "tide " : "boats ");
  std::string html = "<HTML><BODY><H1>Berths within berths</H1>\n";
  for (int level = 0; level < depth; ++level) {
    html += "<TABLE BORDER=1 CELLPADDING=2><TR><TD>Level " + std::to_string(level) + ": " + filler +
            "<UL><LI>nets of small mesh<LI>rope and tar<LI>salted herring</UL></TD><TD>";
  }
  html += "innermost";
  for (int level = 0; level < depth; ++level) html += "</TD><TD>" + filler + "</TD></TR></TABLE>\n";
  html += "</BODY></HTML>\n";
  return html;
}

// Elements of mixed kinds nested `depth` deep, a few words in each.
std::string NestedMixed(int depth) {
  static const char* const open[] = {"<DIV>",           "<BLOCKQUOTE>", "<UL><LI>", "<B>",
                                     "<TABLE><TR><TD>", "<I>",          "<P>",      "<FONT SIZE=2>"};
  static const char* const close[] = {"</DIV>", "</BLOCKQUOTE>", "</UL>",  "</B>", "</TD></TR></TABLE>",
                                      "</I>",   "</P>",          "</FONT>"};
  constexpr int kinds = sizeof open / sizeof open[0];
  std::string html = "<HTML><BODY>\n";
  for (int i = 0; i < depth; ++i) html += std::string(open[i % kinds]) + "deep " + std::to_string(i) + " ";
  for (int i = depth; i-- > 0;) html += close[i % kinds];
  html += "\n</BODY></HTML>\n";
  return html;
}

class Harness {
 public:
  Harness() {
    ini_ = dir_.write("Tolm.ini", std::string("[TextViewer]\nHTMLDir=") + ZEMRA_SOURCE_DIR +
                                      "/data/textdefs\nhomeDir=" + dir_.path().string() +
                                      "\n[Styles]\nDrawStyles=1\n[DrawStyle 0]\nFont=Arial,12\n");
    app_ = std::make_unique<CWinApp>("ZemraTextViewBench");
    app_->m_pszProfileName = strdup(ini_.c_str());
    DrawStyles::Unload();
    InstallTextViewFactories();
    host_ = CreateWindow("STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 700, nullptr, nullptr, nullptr, nullptr);
    view_ = std::make_unique<TextView>(nullptr);
    RECT r{0, 0, 640, 600};
    view_->CreateView(WS_CHILD | WS_VISIBLE, r, CWnd::FromHandle(host_));
  }
  ~Harness() {
    view_.reset();
    if (host_) DestroyWindow(host_);
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    DrawStyles::Unload();
  }

  // The file of a generated document of at least `bytes` bytes.
  std::string File(long bytes) {
    const std::string path = dir_.file("quay-" + std::to_string(bytes) + ".html");
    std::ifstream probe(path);
    if (probe) return path;
    std::ofstream(path, std::ios::binary) << bench_support::QuayDocument(bytes);
    return path;
  }

  // The file of a document made by `make`, written once under `name`.
  std::string Made(const std::string& name, const std::function<std::string()>& make) {
    const std::string path = dir_.file(name);
    std::ifstream probe(path);
    if (probe) return path;
    std::ofstream out(path, std::ios::binary);
    out << make();
    return path;
  }

  // Loads the file into the view as the page's text object does (the view
  // shows the document while it is built), lays it out and paints.
  void Show(const std::string& path) {
    DocumentResources resources;
    resources.fileSource = &source_;
    resources.listener = &pictures_;
    resources.view = view_.get();
    std::unique_ptr<MarkupDocument> doc = MakeDocumentFor("MimeType=text/html\n", resources, 1);
    doc->SetInputStream(std::make_unique<std::ifstream>(path, std::ios::binary));
    MarkupDocument* shown = doc.get();
    view_->SetDocument(std::move(doc));
    shown->Load(&target_, "", true);
    view_->DocumentComplete();
    view_->UpdateWindow();
  }

  // Builds the file with the layout's own atoms (no view, no window) and
  // lays it out at the view's width with fixed metrics.
  void LayOutAlone(const std::string& path) {
    DocumentResources resources;
    resources.fileSource = &source_;
    resources.listener = &pictures_;
    resources.factory = &layoutAtoms_;
    std::unique_ptr<MarkupDocument> doc = MakeDocumentFor("MimeType=text/html\n", resources, 1);
    doc->SetInputStream(std::make_unique<std::ifstream>(path, std::ios::binary));
    doc->Load(&target_, "", true);
    if (!doc->GetRoot()) return;
    DocumentLayout layout(doc->GetRoot());
    FixedMetricsOutput out;
    layout.Layout(&out, 640);
  }

  TextView& View() { return *view_; }
  // Drops the document shown, so that the next Show does not pay for it.
  void Close() { view_->SetDocument(nullptr); }

 private:
  struct Source : PictureContext {
    PictureContext* Clone() const override { return new Source; }
  };
  struct NoPictures : BuildListener {
    void BuildFinished(BuildTarget*, LONG) override {}
    NamedObject* RequestPicture(const CString&, const CString&, const PictureContext*, BuildTarget*, LONG) override {
      return nullptr;
    }
  };

  testing_support::TempDir dir_;
  std::string ini_;
  std::unique_ptr<CWinApp> app_;
  HWND host_ = nullptr;
  std::unique_ptr<TextView> view_;
  Source source_;
  NoPictures pictures_;
  LayoutAtomFactory layoutAtoms_;
  BuildTarget target_;
};

Harness& TheHarness() {
  static Harness* harness = new Harness;
  return *harness;
}

long OwnPeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

bool HaveTime() {
  static const bool have = access("/usr/bin/time", X_OK) == 0;
  return have;
}

// Runs `w3m -dump` of the file to /dev/null; its peak memory in KB (0 when
// it cannot be told), -1 when it could not run. A process started from this
// one carries this one's high-water mark through exec, so w3m is started by
// a small process of its own (time(1)), which tells w3m's own peak. Neither
// is forked from this process: a fork would leave every page of it to be
// faulted in again on its next write, in the turn of ours timed next.
long W3mDump(const std::string& path) {
  const std::string peakFile = path + ".w3m-peak";
  std::vector<std::string> args = {"w3m", "-dump", "-T", "text/html", "-cols", "80", path};
  if (HaveTime()) args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile});
  const pid_t pid = bench_support::StartProgram(args, {.output = bench_support::Streams::kNull});
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  long peak = 0;
  if (FILE* f = std::fopen(peakFile.c_str(), "r")) {
    if (std::fscanf(f, "%ld", &peak) != 1) peak = 0;
    std::fclose(f);
  }
  return peak;
}

bool HaveW3m() {
  static const bool have = std::system("command -v w3m >/dev/null 2>&1") == 0;
  return have;
}

void BM_LoadLayoutPaint(benchmark::State& state) {
  Harness& h = TheHarness();
  const std::string path = h.File(state.range(0));
  for (auto _ : state) h.Show(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.counters["peak_kb"] = static_cast<double>(OwnPeakKb());
}

void BM_W3mDump(benchmark::State& state) {
  if (!HaveW3m()) {
    state.SkipWithError("w3m not found");
    return;
  }
  const std::string path = TheHarness().File(state.range(0));
  long peak = 0;
  for (auto _ : state) peak = W3mDump(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.counters["peak_kb"] = static_cast<double>(peak);
}

constexpr long kOneMegabyte = 1 << 20;

void ResizeBack(int& width) {
  TextView& view = TheHarness().View();
  width = width == 640 ? 639 : 640;
  view.SetWindowPos(nullptr, 0, 0, width, 600, SWP_NOMOVE | SWP_NOZORDER);
  view.UpdateWindow();
}

void BM_RelayoutAfterWidthChange(benchmark::State& state) {
  Harness& h = TheHarness();
  h.Show(h.File(kOneMegabyte));
  int width = 640;
  for (auto _ : state) ResizeBack(width);
}

void ScrollOneLine(bool& down) {
  TextView& view = TheHarness().View();
  view.SendMessage(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
  down = !down;
}

void BM_ScrollOneLine(benchmark::State& state) {
  Harness& h = TheHarness();
  h.Show(h.File(kOneMegabyte));
  bool down = true;
  for (auto _ : state) ScrollOneLine(down);
}

// ---- The first open, cold -------------------------------------------------------

// A first open is timed in a fresh process: this program started again with
// --cold_open=<file>, which sets up the view, opens the file once, then
// closes it and opens it again at once (a warm repeat), and writes the
// processor times of both opens (page faults included). The other
// benchmarks time warm repeats, whose memory the allocator already holds.
constexpr char kColdOpenFlag[] = "--cold_open=";

// Writes the seconds of the first open and of the repeat to standard output
// as two doubles (the pipe of DoublesFromProgram).
int ColdOpenChild(const char* path) {
  Harness h;
  double t0 = bench_support::ProcessSeconds();
  h.Show(path);
  const double first = bench_support::ProcessSeconds() - t0;
  h.Close();
  t0 = bench_support::ProcessSeconds();
  h.Show(path);
  const double repeat = bench_support::ProcessSeconds() - t0;
  return bench_support::WriteDouble(STDOUT_FILENO, first) && bench_support::WriteDouble(STDOUT_FILENO, repeat) ? 0 : 1;
}

struct ColdAndWarm {
  double cold = -1;  // the first open in a fresh process
  double warm = -1;  // the repeat right after it, in the same process
};

// The seconds of a first open of the file in a fresh process and of its
// repeat; both -1 when it could not be run.
ColdAndWarm ColdOpenSeconds(const std::string& path) {
  std::string program = "/proc/self/exe";
  std::string flag = kColdOpenFlag + path;
  char* const argv[] = {program.data(), flag.data(), nullptr};
  double values[2];
  if (!bench_support::DoublesFromProgram(argv, values, 2)) return {};
  return {values[0], values[1]};
}

void BM_ColdOpen(benchmark::State& state) {
  const std::string path = TheHarness().File(state.range(0));
  for (auto _ : state) {
    const double s = ColdOpenSeconds(path).cold;
    if (s < 0) {
      state.SkipWithError("the cold open could not be run");
      return;
    }
    state.SetIterationTime(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The cold open over the warm one, turn by turn: each turn's fresh process
// times its first open and the repeat right after it, so the two sides of a
// turn lie milliseconds apart and a burst of load on the machine seldom
// falls on one alone; and on this machine one core runs the same work some
// 60 % slower than the others, and a process keeps to its core. The warm
// repeats of this long-running process are printed beside ("here"), to
// show the child's repeat is as warm.
//
// This machine's kernel hands memory that lies free back to its host every
// two seconds or so, and the first process to take it again pays for the
// host to give it back: a plain program touching 34 MB in huge pages took
// 30-50 ms the first time after four idle seconds, 2 ms right after. That
// is the machine's cost, not the document's, and a warm repeat, which takes
// back what it freed a moment before, never pays it. So a child runs
// untimed first, and each turn's child starts right after this process has
// closed its document: it finds memory freed a moment before, as the
// repeat does.
void PrintColdOverWarm(long size) {
  Harness& h = TheHarness();
  const std::string path = h.File(size);
  h.Show(path);  // warm up
  (void)ColdOpenSeconds(path);
  std::vector<double> cold, warm, here, closing, ratios, closeRatios;
  for (int turn = 0; turn < 7; ++turn) {
    double t0 = bench_support::ProcessSeconds();
    h.Close();
    const double shut = bench_support::ProcessSeconds() - t0;
    const ColdAndWarm c = ColdOpenSeconds(path);
    t0 = bench_support::ProcessSeconds();
    h.Show(path);
    const double w = bench_support::ProcessSeconds() - t0;
    if (c.cold <= 0 || c.warm <= 0 || w <= 0) {
      std::printf("cold open: a turn failed to run\n");
      return;
    }
    cold.push_back(c.cold);
    warm.push_back(c.warm);
    here.push_back(w);
    closing.push_back(shut);
    ratios.push_back(c.cold / c.warm);
    closeRatios.push_back(shut / w);
  }
  const double mb = static_cast<double>(size) / (1 << 20);
  const double c = bench_support::Median(cold), w = bench_support::Median(warm);
  const bench_support::Spread r = bench_support::SpreadOf(ratios);
  std::printf(
      "open %6ld KB: cold %8.1f ms (%.1f MB/s)  warm %8.1f ms (%.1f MB/s; here %.1f ms)  cold/warm %.2f (%.2f-%.2f)\n",
      size >> 10, c * 1e3, mb / c, w * 1e3, mb / w, bench_support::Median(here) * 1e3, r.median, r.low, r.high);
  const bench_support::Spread cr = bench_support::SpreadOf(closeRatios);
  std::printf("close %5ld KB: %8.1f ms  close/warm open %.2f (%.2f-%.2f)\n", size >> 10,
              bench_support::Median(closing) * 1e3, cr.median, cr.low, cr.high);
}

// ---- Text runs against FreeType --------------------------------------------------

const char kLine[] = "The boats of Marrow Bay leave at dawn for Lindholm and Ardmore, and come back with the tide.";

// The view's drawing surface begun on its window, as text runs find it;
// the caller ends it.
DrawingSurface& BegunSurface() {
  TextView& view = TheHarness().View();
  DrawingSurface& surface = view.Surface();
  static ColorTable colors(true);
  surface.BeginWindow(view.GetSafeHwnd(), &colors);
  return surface;
}

// Measures and draws the line word by word through the view's drawing
// surface, as text runs do; the number of glyphs.
long OursGlyphs() {
  DrawingSurface& surface = BegunSurface();
  FontDescriptor d(0, 0, 100, 0);
  long glyphs = 0;
  LONG x = 0;
  const char* word = kLine;
  while (*word) {
    const char* end = std::strchr(word, ' ');
    const LONG n = end ? static_cast<LONG>(end - word) : static_cast<LONG>(std::strlen(word));
    LayoutRect box;
    surface.TextExtent(box, word, n, d);
    surface.DrawText(LayoutPoint{x % 600, 40}, word, n, d);
    x += box.Width() + 4;
    glyphs += n;
    word += n;
    while (*word == ' ') ++word;
  }
  surface.End();
  return glyphs;
}

// The width of the whole line through the view's drawing surface.
LONG OursLineWidth() {
  DrawingSurface& surface = BegunSurface();
  LayoutRect box;
  surface.TextExtent(box, kLine, static_cast<LONG>(std::strlen(kLine)), FontDescriptor(0, 0, 100, 0));
  surface.End();
  return box.Width();
}

// FreeType's fastest plain way (support/freetype_canvas.h) on the font the
// view's surface selects for the line, at its em size and in its colour.
bench_support::FreeTypeCanvas& FreeType() {
  static bench_support::FreeTypeCanvas* canvas = [] {
    DrawingSurface& surface = BegunSurface();
    surface.SelectFont(FontDescriptor(0, 0, 100, 0));
    const HDC dc = surface.Dc();
    const std::string file = win::gdi::text::SelectedFontFile(dc);
    TEXTMETRIC tm{};
    const bool measured = GetTextMetrics(dc, &tm) != 0;
    const COLORREF c = GetTextColor(dc);  // 0x00BBGGRR; a pixel is 0x00RRGGBB
    surface.End();
    return new bench_support::FreeTypeCanvas(measured ? file : std::string(), tm.tmHeight - tm.tmInternalLeading,
                                             (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
  }();
  return *canvas;
}

// The same line measured and drawn word by word by FreeType's way, placed
// as ours places it; the number of glyphs.
long FreeTypeGlyphs() {
  bench_support::FreeTypeCanvas& ft = FreeType();
  long glyphs = 0;
  int x = 0;
  const char* word = kLine;
  while (*word) {
    const char* end = std::strchr(word, ' ');
    const std::size_t n = end ? static_cast<std::size_t>(end - word) : std::strlen(word);
    const int width = ft.Width(word, n);
    ft.Draw(word, n, x % 600, 40);
    x += width + 4;
    glyphs += static_cast<long>(n);
    word += n;
    while (*word == ' ') ++word;
  }
  return glyphs;
}

void BM_TextRunsThroughTheSurface(benchmark::State& state) {
  long glyphs = 0;
  for (auto _ : state) glyphs += OursGlyphs();
  state.counters["glyphs_per_s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}

void BM_FreeTypeDirect(benchmark::State& state) {
  if (!FreeType().ok()) {
    state.SkipWithError("FreeType could not open the view's font");
    return;
  }
  long glyphs = 0;
  for (auto _ : state) glyphs += FreeTypeGlyphs();
  state.counters["glyphs_per_s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LoadLayoutPaint)->Arg(100 << 10)->Arg(kOneMegabyte)->Arg(10 * kOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdOpen)->Arg(kOneMegabyte)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W3mDump)->Arg(100 << 10)->Arg(kOneMegabyte)->Arg(10 * kOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutAfterWidthChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRunsThroughTheSurface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeDirect)->Unit(benchmark::kMicrosecond);

// ---- Nesting ---------------------------------------------------------------------

std::string NestedTablesFile(int depth, int words) {
  return TheHarness().Made("nested-" + std::to_string(depth) + "-" + std::to_string(words) + ".html",
                           [=] { return NestedTables(depth, words); });
}

constexpr int kLongCell = 400;  // words of the long paragraph in each cell

void BM_NestedTables8LongCells(benchmark::State& state) {
  const std::string path = NestedTablesFile(8, kLongCell);
  for (auto _ : state) TheHarness().Show(path);
}

void BM_W3mNestedTables8LongCells(benchmark::State& state) {
  if (!HaveW3m()) {
    state.SkipWithError("w3m not found");
    return;
  }
  const std::string path = NestedTablesFile(8, kLongCell);
  for (auto _ : state) W3mDump(path);
}

void BM_NestedTablesDeep(benchmark::State& state) {
  const std::string path = NestedTablesFile(static_cast<int>(state.range(0)), 3);
  for (auto _ : state) TheHarness().Show(path);
}

std::string NestedMixedFile() {
  return TheHarness().Made("mixed-10000.html", [] { return NestedMixed(10000); });
}

void BM_NestedMixed10000InTheView(benchmark::State& state) {
  const std::string path = NestedMixedFile();
  for (auto _ : state) TheHarness().Show(path);
}

// The same document built and laid out with the layout's own atoms, no
// window, no painting.
void BM_NestedMixed10000LayoutAlone(benchmark::State& state) {
  const std::string path = NestedMixedFile();
  for (auto _ : state) TheHarness().LayOutAlone(path);
}

// A form of `fields` text fields, each one a window of the view's own.
std::string FormFields(int fields) {
  std::string html = "<HTML><BODY><FORM ACTION=\"korvex://quay.example/order\">\n";
  for (int i = 0; i < fields; ++i)
    html += "berth " + std::to_string(i) + " <INPUT NAME=b" + std::to_string(i) + " SIZE=6>\n";
  html += "</FORM></BODY></HTML>\n";
  return html;
}

// Shown, laid out again at another width (every field moves) and closed:
// the time per field stays the same as the fields grow from 1,000 to
// 16,000 when no window operation walks every other field.
void BM_FormFields(benchmark::State& state) {
  Harness& h = TheHarness();
  const int fields = static_cast<int>(state.range(0));
  const std::string path =
      h.Made("fields-" + std::to_string(fields) + ".html", [fields] { return FormFields(fields); });
  TextView& view = h.View();
  // Warmed up: the first fields pay for the fonts and the window classes.
  h.Show(path);
  h.Close();
  for (auto _ : state) {
    h.Show(path);
    view.SetWindowPos(nullptr, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
    view.UpdateWindow();
    view.SetWindowPos(nullptr, 0, 0, 640, 600, SWP_NOMOVE | SWP_NOZORDER);
    view.UpdateWindow();
    h.Close();
  }
  state.counters["per_field"] = benchmark::Counter(
      static_cast<double>(fields), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_NestedTables8LongCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W3mNestedTables8LongCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedTablesDeep)->Arg(20)->Arg(22)->Arg(24)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedMixed10000InTheView)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedMixed10000LayoutAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormFields)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

double Seconds(const std::function<void()>& fn, int reps, bool warmUp = true) {
  if (warmUp) fn();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// The sizes the ratios are taken at, from --ratio_sizes_kb (removed from
// the arguments); all three without it.
std::vector<long> RatioSizes(int& argc, char** argv) {
  std::vector<long> sizes;
  const char kFlag[] = "--ratio_sizes_kb=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0) continue;
    for (const char* p = argv[i] + sizeof kFlag - 1; *p;) {
      char* end = nullptr;
      const long kb = std::strtol(p, &end, 10);
      if (end == p) break;
      if (kb > 0 && kb <= 10 * 1024) sizes.push_back(kb << 10);
      p = *end == ',' ? end + 1 : end;
    }
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return sizes;
  }
  return {100L << 10, kOneMegabyte, 10 * kOneMegabyte};
}

}  // namespace

// Tables nested 10, 20, 40 and 80 deep (80 is about the deepest laid out
// whole), shown in processor time, the median of turns taken in
// alternation over the depths: the time per level, and each depth's time
// over that of half its depth (2 is linear growth, 4 quadratic).
void NestingGrowth() {
  Harness& h = TheHarness();
  const int depths[] = {10, 20, 40, 80};
  constexpr int kDepths = sizeof depths / sizeof depths[0];
  std::vector<std::string> paths;
  for (int d : depths) paths.push_back(NestedTablesFile(d, 3));
  for (const std::string& p : paths) h.Show(p);  // warm up
  std::vector<double> times[kDepths];
  std::vector<double> growth[kDepths];
  for (int turn = 0; turn < 7; ++turn) {
    double t[kDepths];
    for (int i = 0; i < kDepths; ++i) {
      h.Close();
      const double t0 = bench_support::ProcessSeconds();
      h.Show(paths[i]);
      t[i] = bench_support::ProcessSeconds() - t0;
      times[i].push_back(t[i]);
      if (i > 0 && t[i - 1] > 0) growth[i].push_back(t[i] / t[i - 1]);
    }
  }
  for (int i = 0; i < kDepths; ++i) {
    const double m = bench_support::Median(times[i]);
    std::printf("tables nested %3d deep: %8.2f ms (%.1f us per level)", depths[i], m * 1e3, m * 1e6 / depths[i]);
    if (i > 0) {
      const bench_support::Spread g = bench_support::SpreadOf(growth[i]);
      std::printf("  over %d deep %.2f (%.2f-%.2f)", depths[i - 1], g.median, g.low, g.high);
    }
    std::printf("\n");
  }
}

// Ours beside w3m on the nested tables, in alternating turns: the medians
// and the spread (least and greatest) of the turns' ratios.
void NestedTablesRatio() {
  Harness& h = TheHarness();
  const std::string path = NestedTablesFile(8, kLongCell);
  h.Show(path);  // warm up
  std::vector<double> ourTimes, theirTimes, ratios;
  for (int turn = 0; turn < 7; ++turn) {
    ourTimes.push_back(Seconds([&] { h.Show(path); }, 1, false));
    theirTimes.push_back(Seconds([&] { W3mDump(path); }, 1, false));
    ratios.push_back(ourTimes.back() / theirTimes.back());
  }
  const double ours = bench_support::Median(ourTimes), theirs = bench_support::Median(theirTimes);
  std::printf("tables nested 8 deep, long cells: ours %8.1f ms  w3m -dump %8.1f ms  ratio %.2f (%.2f-%.2f)\n",
              ours * 1e3, theirs * 1e3, bench_support::Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
}

// The processor seconds of the children waited for so far (w3m and the
// time(1) that starts it).
double ChildrenSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Each document beside w3m, in alternating turns, in processor time (which
// other work on a shared machine does not lengthen): medians, ratio and
// the spread of the turns' ratios.
void DocumentRatios(const std::string& list) {
  Harness& h = TheHarness();
  for (size_t at = 0; at < list.size();) {
    size_t comma = list.find(',', at);
    const std::string path = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? list.size() : comma + 1;
    if (path.empty()) continue;
    h.Show(path);  // warm up
    std::vector<double> ourTimes, theirTimes, ratios;
    for (int turn = 0; turn < 5; ++turn) {
      double t0 = bench_support::ProcessSeconds();
      h.Show(path);
      ourTimes.push_back(bench_support::ProcessSeconds() - t0);
      t0 = ChildrenSeconds();
      W3mDump(path);
      theirTimes.push_back(ChildrenSeconds() - t0);
      ratios.push_back(ourTimes.back() / std::max(theirTimes.back(), 1e-6));
    }
    std::printf("%s: ours %8.1f ms  w3m -dump %8.1f ms  ratio %.2f (%.2f-%.2f)\n", path.c_str(),
                bench_support::Median(ourTimes) * 1e3, bench_support::Median(theirTimes) * 1e3,
                bench_support::Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }
}

// The value of `--name=value` (removed from the arguments); empty without.
std::string TakeValue(int& argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) != 0 || argv[i][n] != '=') continue;
    std::string value = argv[i] + n + 1;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return value;
  }
  return {};
}

// Whether the flag is given (it is removed from the arguments).
bool TakeFlag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) != 0) continue;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return false;
}

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  win::gdi::text::InstallFontTextEngine();
  if (argc == 2 && std::strncmp(argv[1], kColdOpenFlag, sizeof kColdOpenFlag - 1) == 0)
    return ColdOpenChild(argv[1] + sizeof kColdOpenFlag - 1);
  const std::vector<long> ratioSizes = RatioSizes(argc, argv);
  const bool nestingOnly = TakeFlag(argc, argv, "--nesting_only");
  const std::string documents = TakeValue(argc, argv, "--documents");
  if (TakeFlag(argc, argv, "--cold_only")) {
    PrintColdOverWarm(kOneMegabyte);
    return 0;
  }
  if (!documents.empty()) {
    if (HaveW3m()) DocumentRatios(documents);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Harness& h = TheHarness();
  if (HaveW3m()) NestedTablesRatio();
  NestingGrowth();
  if (nestingOnly) return 0;
  if (HaveW3m()) {
    for (long size : ratioSizes) {
      const std::string path = h.File(size);
      // Turns of three loads a side, one of each in alternation, which
      // goes first alternating too, each side in processor time: ours this
      // process's, w3m's its own (from the kernel's account of that child,
      // started straight, its output to /dev/null). A turn of one load a
      // side was decided by which core each landed on and what ran beside
      // it. The wall clock is printed beside. w3m's peak memory is taken
      // in a run of its own, through time(1), untimed.
      const std::vector<std::string> w3m = {"w3m", "-dump", "-T", "text/html", "-cols", "80", path};
      h.Show(path);  // warm up, both
      (void)bench_support::CommandSeconds(w3m);
      const int turns = size > kOneMegabyte ? 3 : 11;
      bench_support::TurnLog cpu, wall;
      constexpr int kLoadsPerTurn = 3;
      for (int turn = 0; turn < turns; ++turn) {
        double ours = 0, theirs = 0, oursWall = 0, theirsWall = 0;
        bool ran = true;
        const auto runOurs = [&] {
          const double t0 = bench_support::ProcessSeconds();
          oursWall += Seconds([&] { h.Show(path); }, 1, false);
          ours += bench_support::ProcessSeconds() - t0;
        };
        const auto runTheirs = [&] {
          double s = -1;
          theirsWall += Seconds([&] { s = bench_support::CommandSeconds(w3m); }, 1, false);
          theirs += s;
          ran = ran && s > 0;
        };
        for (int k = 0; k < kLoadsPerTurn; ++k) {
          if ((turn + k) % 2 == 0) {
            runOurs();
            runTheirs();
          } else {
            runTheirs();
            runOurs();
          }
        }
        cpu.Add(ours / kLoadsPerTurn, ran ? theirs / kLoadsPerTurn : -1);
        wall.Add(oursWall / kLoadsPerTurn, theirsWall / kLoadsPerTurn);
      }
      const long theirPeak = W3mDump(path);
      const bench_support::Alternation a = cpu.Result(false), w = wall.Result(false);
      if (!a.ok || !w.ok) {
        std::printf("load, lay out, paint %6ld KB: a turn failed to run, no ratio\n", size >> 10);
        continue;
      }
      std::printf(
          "load, lay out, paint %6ld KB: ours %8.1f ms  w3m -dump %8.1f ms  ratio %.2f (%.2f-%.2f), processor time;"
          " wall clock %.2f (%.2f-%.2f)  (peak: ours so far %ld KB, w3m %ld KB)\n",
          size >> 10, a.ours * 1e3, a.theirs * 1e3, a.ratio.median, a.ratio.low, a.ratio.high, w.ratio.median,
          w.ratio.low, w.ratio.high, OwnPeakKb(), theirPeak);
    }
  } else {
    std::printf("w3m not found: no load ratios\n");
  }
  if (std::find(ratioSizes.begin(), ratioSizes.end(), kOneMegabyte) != ratioSizes.end())
    PrintColdOverWarm(kOneMegabyte);
  if (FreeType().ok()) {
    // The pair must draw the same glyphs: the line's width tells a face
    // or size that differs.
    const LONG ours = OursLineWidth();
    const int theirs = FreeType().Width(kLine, std::strlen(kLine));
    if (ours != theirs) {
      std::printf("text runs: FreeType's line is %d pixels wide, ours %ld: not the same font, no ratio\n", theirs,
                  static_cast<long>(ours));
      return 0;
    }
    OursGlyphs();
    FreeTypeGlyphs();
    const bench_support::SlicedRatios r = bench_support::SlicedRatioWithSwitches(false, OursGlyphs, FreeTypeGlyphs);
    const bench_support::Alternation& a = r.all;
    if (!a.ok)
      std::printf("text runs: a turn failed to run, no ratio\n");
    else
      std::printf(
          "text runs: ours %.1f us  FreeType %.1f us per line  ratio %.2f (%.2f-%.2f), %d turns of %d alternated "
          "slices; uninterrupted slices %.2f (%.2f-%.2f), %.0f %% set aside\n",
          a.ours * 1e6, a.theirs * 1e6, a.ratio.median, a.ratio.low, a.ratio.high, bench_support::kSlicedTurns,
          bench_support::kSlicedSlices, r.uninterrupted.ratio.median, r.uninterrupted.ratio.low,
          r.uninterrupted.ratio.high, r.interrupted * 100);
  }
  return 0;
}
