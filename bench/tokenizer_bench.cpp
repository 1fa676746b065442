// bench-libs: zemra_text LibXml2::LibXml2
// Tokenizing 10 MB of HTML (the sample documents repeated, and generated
// pages) beside libxml2's HTML SAX parser with no callbacks reading the same
// bytes in memory: the same work, bytes to tags and text, with no tree
// built on either side. After the benchmarks the two are timed in turns
// taken in alternation (`--ratio_turns=N`, 9 by default; 0 leaves them
// out), each side of a turn in a fresh child process: three warm-up runs,
// then three timed runs taken in alternation with the other side's, of
// which the median processor time counts. The ratio (our time over
// libxml2's; below 1 is faster) is printed as the median of the turns with
// its spread (lowest-highest).
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/turns.h"
#include "tests/text/support/html_pages.h"
#include "text/tokenizer/html_tokenizer.h"
#include "text/tokenizer/memory_stream.h"

namespace {

constexpr size_t kSize = 10 * 1024 * 1024;

const std::string& Corpus() {
  static const std::string corpus = [] {
    std::string samples;
    for (const char* name : {"earth", "saturn", "welcome"}) {
      std::ifstream in(std::string(ZEMRA_SOURCE_DIR) + "/data/sample/documents/" + name + ".html.body",
                       std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      samples += s.str();
    }
    std::string all;
    html_pages::Generator g(7);
    while (all.size() < kSize) {
      all += samples;
      all += g.Page(2000);
    }
    all.resize(kSize);
    return all;
  }();
  return corpus;
}

void TokenizeOnce() {
  MemoryStream in(Corpus());
  HtmlTokenizer t(HtmlTokenizer::kHtml);
  t.Reset(&in);
  long items = 0;
  while (auto item = t.NextToken()) ++items;
  benchmark::DoNotOptimize(items);
}

// libxml2's pull parser over the bytes in memory, read as Latin-1 as ours
// reads them, with every SAX callback left out: no tree, no copies kept.
void SaxParseOnce() {
  const std::string& c = Corpus();
  htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(c.data(), static_cast<int>(c.size()));
  if (!ctxt) return;
  htmlCtxtUseOptions(ctxt, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  std::memset(ctxt->sax, 0, sizeof(htmlSAXHandler));
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_8859_1);
  benchmark::DoNotOptimize(htmlParseDocument(ctxt));
  htmlFreeParserCtxt(ctxt);
}

void BM_Tokenizer(benchmark::State& state) {
  Corpus();
  for (auto _ : state) TokenizeOnce();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Libxml2HtmlSax(benchmark::State& state) {
  Corpus();
  for (auto _ : state) SaxParseOnce();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Libxml2HtmlSax)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Untimed runs of each side before its timed ones: the allocator of a
// fresh process takes a few runs to settle (libxml2's growing input buffer
// and our items alike), and both sides get the same.
constexpr int kWarmUps = 3;
// Timed runs per turn, of which the median counts.
constexpr int kRuns = 3;

// Our time over libxml2's, turn by turn.
void PrintRatio(int turns) {
  std::vector<double> ours, theirs, ratios;
  for (int turn = 0; turn < turns; ++turn) {
    const bench_support::TurnTimes t = bench_support::TimeTurn(kWarmUps, kRuns, TokenizeOnce, SaxParseOnce);
    if (t.a <= 0 || t.b <= 0) {
      std::printf("tokenizer vs libxml2 SAX: a turn failed to run\n");
      return;
    }
    ours.push_back(t.a);
    theirs.push_back(t.b);
    ratios.push_back(t.a / t.b);
  }
  const double mb = static_cast<double>(kSize) / (1024 * 1024);
  const bench_support::Spread r = bench_support::SpreadOf(ratios);
  const double o = bench_support::Median(ours), t = bench_support::Median(theirs);
  std::printf(
      "tokenizer %.0f MB, %d turns: ours %.1f ms (%.1f MB/s)  libxml2 SAX %.1f ms (%.1f MB/s)  "
      "ratio %.2f (%.2f-%.2f)\n",
      mb, turns, o * 1e3, mb / o, t * 1e3, mb / t, r.median, r.low, r.high);
}

// The number of turns from --ratio_turns=N (removed from the arguments).
int RatioTurns(int& argc, char** argv) {
  const char kFlag[] = "--ratio_turns=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0) continue;
    const int turns = std::max(0, std::min(99, std::atoi(argv[i] + sizeof kFlag - 1)));
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return turns;
  }
  return 9;
}

}  // namespace

int main(int argc, char** argv) {
  const int turns = RatioTurns(argc, argv);
  Corpus();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (turns > 0) PrintRatio(turns);
  return 0;
}
