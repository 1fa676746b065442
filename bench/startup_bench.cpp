// Program start: a small program linked to the platform library
// (bench/programs/platform_start.cpp) beside a plain C program that does
// nothing (bench/programs/plain_start.c) and a C++ program that only loads
// the C++ runtime (bench/programs/runtime_start.cpp), each started and
// waited for as a whole process, one after the other in each iteration so
// that all see the same load. The iterations are summed in 21 turns; each
// ratio is the median of the turns' ratios, with its spread (_min, _max).
// `ours_over_runtime` is our start time over the runtime-only program's:
// what the library adds to the start of any C++ program (goal: at most
// 1.2). `ours_over_plain` and `runtime_over_plain` set both against the
// plain program; the runtime's share (libstdc++, libm, libgcc_s) is the
// floor no library of ours can take away.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/alternation.h"
#include "support/spawn.h"

namespace {

std::string Beside(const char* name) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  std::string dir(self, static_cast<size_t>(n));
  return dir.substr(0, dir.rfind('/') + 1) + name;
}

// Seconds from spawning the program to its end; negative when it did not
// run or failed.
double RunSeconds(const std::string& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = bench_support::StartProgram(argv);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ProgramStart(benchmark::State& state) {
  const std::string ours = Beside("platform_start");
  const std::string plain = Beside("plain_start");
  const std::string runtime = Beside("runtime_start");
  bench_support::TurnLog oursRuntime, oursPlain, runtimePlain;
  for (auto _ : state) {
    const double a = RunSeconds(ours);
    const double b = RunSeconds(plain);
    const double c = RunSeconds(runtime);
    if (a < 0 || b < 0 || c < 0) return state.SkipWithError("a start program did not run (build the bench tree whole)");
    oursRuntime.Add(a, c);
    oursPlain.Add(a, b);
    runtimePlain.Add(c, b);
    state.SetIterationTime(a);
  }
  // The iterations in 21 turns, each the sum of its starts.
  const bench_support::Alternation o = oursRuntime.Result(false, 21), p = oursPlain.Result(false, 21),
                                   r = runtimePlain.Result(false, 21);
  if (!o.ok || !p.ok || !r.ok) return;
  state.counters["ours_ms"] = o.ours * 1e3;
  state.counters["plain_ms"] = p.theirs * 1e3;
  state.counters["runtime_ms"] = o.theirs * 1e3;
  bench_support::ReportRatio(state, "ours_over_runtime", o.ratio);
  bench_support::ReportRatio(state, "ours_over_plain", p.ratio);
  bench_support::ReportRatio(state, "runtime_over_plain", r.ratio);
}
BENCHMARK(BM_ProgramStart)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
