// A plug-in's file reader timed beside a reference library on the same
// file, in turns: the median time per file of each, and the reference's
// over ours as the counter "vs_<reference>" (above 1, the plug-in is
// faster), the median of the turns with its spread.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "alternation.h"
#include "win/kernel.h"
#include "win/user.h"

namespace bench_support {

// The median seconds of `runs` calls of `once`; 0 as soon as one fails.
template <class Once>
double MedianSeconds(int runs, Once once) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (!once()) return 0;
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return Median(std::move(times));
}

// Each iteration reads `file` through `read(block)` (the plug-in's reader
// given a fresh 44-byte block: the DIB, or null) and frees the result, then
// (untimed) reads it once with `reference()` (false: it failed), so the two
// take turns. Reports `pixels` items per read, the file's size,
// "<name>_ms" and "vs_<name>": the median of the turns' ratios of the
// reference's time over ours, with "vs_<name>_min" and "_max".
template <class Read, class Reference>
void DecodeVersus(benchmark::State& state, const std::string& file, std::int64_t pixels, Read read, const char* refusal,
                  const std::string& name, Reference reference) {
  win::ShowMessageBoxWindows(0);
  TurnLog turns;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    HGLOBAL block = GlobalAlloc(GHND, 44);
    HGLOBAL dib = read(block);
    GlobalFree(dib ? dib : block);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!dib) state.SkipWithError(refusal);
    state.PauseTiming();
    turns.Add(ours, MedianSeconds(1, reference));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  const Alternation a = turns.Result(true);
  if (a.ok) {
    state.counters[name + "_ms"] = a.theirs * 1000;
    ReportRatio(state, "vs_" + name, a.ratio);
  }
}

}  // namespace bench_support
