// Figures a benchmark measured its own way (processes it runs and times),
// handed to Google Benchmark as the counters of one benchmark each, so that
// its reporters print them and --benchmark_out writes them.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// By benchmark name: its counters by name.
using Figures = std::vector<std::pair<std::string, std::map<std::string, double>>>;

inline void ReportFigures(const Figures& figures) {
  for (const auto& [name, counters] : figures)
    benchmark::RegisterBenchmark(name.c_str(), [counters = counters](benchmark::State& state) {
      for (auto _ : state) {
      }
      for (const auto& [key, value] : counters) state.counters[key] = value;
    })->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace bench_support
