// The processor time of one run of a command: started straight from this
// process (no shell between), its output to /dev/null, and its user and
// system time taken from the kernel's account of that one child. Start-up
// (loading, linking) counts, as it does for a user; other work on the
// machine does not lengthen it as it lengthens a wall-clock time. The
// child is spawned (spawn.h) without a copy of this process's memory: a
// forked copy of a benchmark that holds large pictures would be torn down
// in the child's own time, as much again for both commands and noisier
// than either.
#pragma once

#include <string>
#include <vector>

#include "alternation.h"
#include "command_usage.h"
#include "spawn.h"

namespace bench_support {

// Seconds of processor time, or -1 when the command could not run or
// failed.
inline double CommandSeconds(const std::vector<std::string>& argv) {
  const CommandUsage usage = RunCommand(argv, {.output = Streams::kNull, .quiet = true});
  return usage.ok ? usage.seconds : -1;
}

// Our command against the partner's on `file`, then on `tiny` (a file so
// small that only starting the command and writing its output are left),
// turn by turn: the turns' ratios of the partner's processor time over
// ours, for the whole command and for the decoding alone (each side's
// median time on the tiny file taken off its time on `file` in each turn).
// Each command is the words given with the file's name after them. When
// a turn's decoding is no longer than the start it is measured beside, the
// decoding is lost in the start's noise: no ratio, and `decodingHidden`.
// With `slices`, each turn runs both commands that many times on each
// file, which goes first alternating, and its times are their means: a
// burst of other work then falls on both sides of a turn alike.
struct CommandRatios {
  Alternation whole, decoding;
  double startOurs = 0, startTheirs = 0;  // medians on the tiny file
  bool decodingHidden = false;
};

inline CommandRatios CompareCommands(int turns, const std::vector<std::string>& ours,
                                     const std::vector<std::string>& theirs, const std::string& file,
                                     const std::string& tiny, int slices = 1) {
  auto on = [](std::vector<std::string> words, const std::string& name) {
    words.push_back(name);
    return words;
  };
  TurnLog whole, start;
  std::vector<double> o, t;
  // Both commands on one file, `oursFirst` or the other way round, their
  // times added to `a` and `b`; false when one failed.
  auto pair = [&](const std::string& name, bool oursFirst, double& a, double& b) {
    double x = 0, y = 0;
    if (oursFirst) x = CommandSeconds(on(ours, name));
    y = CommandSeconds(on(theirs, name));
    if (!oursFirst) x = CommandSeconds(on(ours, name));
    a += x, b += y;
    return x > 0 && y > 0;
  };
  const int n = slices < 1 ? 1 : slices;
  for (int i = 0; i < turns; ++i) {
    // Which command goes first alternates from slice to slice, and the
    // tiny file is taken in the other order than the whole one.
    double a = 0, b = 0, aTiny = 0, bTiny = 0;
    bool ran = true;
    for (int k = 0; k < n; ++k) {
      ran = pair(file, (i + k) % 2 == 0, a, b) && ran;
      ran = pair(tiny, (i + k) % 2 != 0, aTiny, bTiny) && ran;
    }
    if (!ran) a = b = aTiny = bTiny = -1;  // the logs then say the turn failed
    o.push_back(a / n);
    t.push_back(b / n);
    whole.Add(a / n, b / n);
    start.Add(aTiny / n, bTiny / n);
  }
  CommandRatios r;
  r.whole = whole.Result(true);
  const Alternation s = start.Result(true);
  if (!r.whole.ok || !s.ok) return r;
  r.startOurs = s.ours;
  r.startTheirs = s.theirs;
  TurnLog decoding;
  for (int i = 0; i < turns; ++i) {
    const double a = o[i] - s.ours, b = t[i] - s.theirs;
    if (a <= 0 || b <= 0) {
      r.decodingHidden = true;
      return r;
    }
    decoding.Add(a, b);
  }
  r.decoding = decoding.Result(true);
  return r;
}

// The counters of a comparison: "<name>" with its spread for the whole
// commands, "decoding_<name>" for the decoding alone, and the medians;
// the label (after `what`) says how the decoding alone was had.
inline void ReportCommands(benchmark::State& state, const std::string& what, const std::string& name,
                           const std::string& partner, const CommandRatios& r) {
  if (!r.whole.ok) return;
  state.counters[partner + "_ms"] = r.whole.theirs * 1000;
  state.counters["ours_as_command_ms"] = r.whole.ours * 1000;
  ReportRatio(state, name, r.whole.ratio);
  state.counters["start_ms"] = r.startOurs * 1000;
  state.counters[partner + "_start_ms"] = r.startTheirs * 1000;
  if (!r.decoding.ok) {
    if (r.decodingHidden) state.SetLabel(what + "; the decoding is lost in the noise of starting the commands");
    return;
  }
  ReportRatio(state, "decoding_" + name, r.decoding.ratio);
  state.SetLabel(what + "; decoding_" + name + ": each command's median time on a tiny file taken off");
}

}  // namespace bench_support
