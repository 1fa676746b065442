// FFmpeg as the yardstick of video playing: a clip it makes, and the
// processor time its own decoder needs for a file ("ffmpeg -benchmark
// -threads 1 -i FILE -f null -", whose figure leaves out the program's
// start and the opening of the file, as ours leave out the opening).
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alternation.h"

namespace bench_support {

// Thirty seconds of 320x240 MPEG-4 at 25 frames a second, made once; ""
// when ffmpeg could not make it.
inline const std::string& FfmpegTestClip() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "zemra-bench-clip.avi").string();
    const std::string make =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=s=320x240:r=25:d=30 -c:v mpeg4 -q:v 4 '" + p + "'";
    if (std::system(make.c_str()) != 0) return std::string();
    return p;
  }();
  return path;
}

// User plus system time of this process so far, all threads.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor time FFmpeg reports for decoding `file` to nothing on one
// thread, once; 0 when it did not run.
inline double FfmpegDecodeOnce(const std::string& file) {
  const std::string command =
      "ffmpeg -nostdin -hide_banner -nostats -benchmark -threads 1 -i '" + file + "' -f null - 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return 0;
  char line[512];
  double seconds = -1;
  while (std::fgets(line, sizeof line, out)) {
    double user = 0, system = 0;
    if (std::sscanf(line, "bench: utime=%lfs stime=%lfs", &user, &system) == 2) seconds = user + system;
  }
  if (pclose(out) != 0 || seconds <= 0) return 0;
  return seconds;
}

// The median over five runs of FfmpegDecodeOnce; 0 when one did not run.
inline double FfmpegDecodeCpuSeconds(const std::string& file) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const double seconds = FfmpegDecodeOnce(file);
    if (seconds <= 0) return 0;
    runs.push_back(seconds);
  }
  return Median(runs);
}

// Our processor time and FFmpeg's over the same turns: "cpu_ms" and
// "ffmpeg_cpu_ms", the medians of each, and, when every turn ran,
// "ours_over_ffmpeg", the median of the turns' ratios with its spread.
inline void ReportVersusFfmpeg(benchmark::State& state, const std::vector<double>& ours,
                               const std::vector<double>& ffmpeg) {
  TurnLog turns;
  for (std::size_t i = 0; i < ours.size() && i < ffmpeg.size(); ++i) turns.Add(ours[i], ffmpeg[i]);
  state.counters["cpu_ms"] = Median(ours) * 1e3;
  state.counters["ffmpeg_cpu_ms"] = Median(ffmpeg) * 1e3;
  const Alternation a = turns.Result(false);
  if (a.ok && ours.size() == ffmpeg.size()) ReportRatio(state, "ours_over_ffmpeg", a.ratio);
}

}  // namespace bench_support
