// A ratio taken the way every benchmark here reports one: our side and the
// partner's timed in turns, one after the other, in the same process run;
// the ratio of each turn, and their median with the spread (lowest,
// highest). A burst of load lands on one turn and is outvoted by the
// median, while the spread shows how far a single turn can stray.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "turns.h"

namespace bench_support {

struct Alternation {
  Spread ratio;       // per turn: ours over theirs, or theirs over ours (see AlternatedRatio)
  double ours = 0;    // median seconds of our turns
  double theirs = 0;  // median seconds of the partner's turns
  bool ok = false;    // every turn ran
};

// `ours()` and `theirs()` each time one turn and answer its seconds (0 or
// less when it failed). Which side goes first alternates too. With
// `theirsOverOurs` each turn's ratio is the partner's time over ours
// (above 1 is faster), otherwise ours over the partner's (below 1 is).
template <class Ours, class Theirs>
Alternation AlternatedRatio(int turns, bool theirsOverOurs, Ours ours, Theirs theirs) {
  std::vector<double> a, b, ratios;
  for (int i = 0; i < turns; ++i) {
    double x, y;
    if (i % 2 == 0) {
      x = ours();
      y = theirs();
    } else {
      y = theirs();
      x = ours();
    }
    if (x <= 0 || y <= 0) return {};
    a.push_back(x);
    b.push_back(y);
    ratios.push_back(theirsOverOurs ? y / x : x / y);
  }
  if (ratios.empty()) return {};
  return {SpreadOf(ratios), Median(a), Median(b), true};
}

// The times of turns already taken in alternation by a benchmark's own
// loop: one of ours and one of the partner's per turn.
class TurnLog {
 public:
  void Add(double ours, double theirs) {
    if (ours <= 0 || theirs <= 0) {
      failed_ = true;
      return;
    }
    ours_.push_back(ours);
    theirs_.push_back(theirs);
  }
  bool empty() const { return ours_.empty(); }
  // As AlternatedRatio: not ok when a turn failed or none was taken.
  // With `turns`, consecutive entries are summed into that many turns
  // first (for a benchmark loop whose single runs are too short to time
  // alone); the medians are then per entry.
  Alternation Result(bool theirsOverOurs, std::size_t turns = 0) const {
    if (failed_ || ours_.empty()) return {};
    const std::size_t n = ours_.size();
    const std::size_t groups = turns == 0 || turns > n ? n : turns;
    std::vector<double> a, b, ratios;
    for (std::size_t g = 0; g < groups; ++g) {
      const std::size_t from = g * n / groups, to = (g + 1) * n / groups;
      double x = 0, y = 0;
      for (std::size_t i = from; i < to; ++i) x += ours_[i], y += theirs_[i];
      a.push_back(x / static_cast<double>(to - from));
      b.push_back(y / static_cast<double>(to - from));
      ratios.push_back(theirsOverOurs ? b.back() / a.back() : a.back() / b.back());
    }
    return {SpreadOf(ratios), Median(a), Median(b), true};
  }

 private:
  std::vector<double> ours_, theirs_;
  bool failed_ = false;
};

// Keeps this thread on one core while it lives: the `turn`-th of the cores
// it may run on, counting round; put back as it was after. The cores of a
// shared virtual machine differ (one ran the same work some 60 % slower
// than the others, and others by a third), and not alike for all work: a
// ratio taken on whichever core the process landed on moved with it. A
// turn on one core puts both sides of it there; turns over every core let
// the median and the spread show the machine rather than one core.
class TurnCore {
 public:
  explicit TurnCore(int turn) {
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    const int count = CPU_COUNT(&saved_);
    if (count < 2) return;
    int pick = turn % count;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &saved_) || pick-- > 0) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
      return;
    }
  }
  ~TurnCore() {
    if (pinned_) (void)sched_setaffinity(0, sizeof saved_, &saved_);
  }
  TurnCore(const TurnCore&) = delete;
  TurnCore& operator=(const TurnCore&) = delete;

 private:
  cpu_set_t saved_{};
  bool pinned_ = false;
};

// Context switches of this thread so far, voluntary or not.
inline long ThreadSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw + u.ru_nivcsw;
}

// Turns of alternated slices: each turn is cut in `slices` slices, and in
// each slice both sides run `reps` times, the side that goes first
// alternating. `heard(turn, isOurs, seconds, calm)` is told each side's
// processor time in each slice, and whether no context switch broke it;
// with `pinTurns`, each turn runs on one core (TurnCore).
template <class Ours, class Theirs, class Heard>
void RunSlicedTurns(int turns, int slices, int reps, bool pinTurns, Ours& ours, Theirs& theirs, Heard heard) {
  for (int t = 0; t < turns; ++t) {
    std::optional<TurnCore> core;
    if (pinTurns) core.emplace(t);
    for (int s = 0; s < slices; ++s) {
      const bool oursFirst = (t + s) % 2 == 0;
      for (int side = 0; side < 2; ++side) {
        const bool isOurs = (side == 0) == oursFirst;
        const long switches = ThreadSwitches();
        const double t0 = ProcessSeconds();
        for (int i = 0; i < reps; ++i) isOurs ? ours() : theirs();
        const double spent = ProcessSeconds() - t0;
        heard(t, isOurs, spent, ThreadSwitches() == switches);
      }
    }
  }
}

// As AlternatedRatio for work timed in this process, in RunSlicedTurns'
// turns, each side's processor time summed over the turn. A burst of other
// work on the machine (a process sharing the core's caches) then lands on
// both sides of a turn alike instead of on one.
template <class Ours, class Theirs>
Alternation InterleavedRatio(int turns, int slices, int reps, bool theirsOverOurs, Ours ours, Theirs theirs) {
  std::vector<double> a(static_cast<std::size_t>(turns)), b(static_cast<std::size_t>(turns));
  RunSlicedTurns(turns, slices, reps, false, ours, theirs, [&](int t, bool isOurs, double spent, bool) {
    (isOurs ? a : b)[static_cast<std::size_t>(t)] += spent;
  });
  TurnLog log;
  const double n = static_cast<double>(slices) * reps;
  for (int t = 0; t < turns; ++t) log.Add(a[static_cast<std::size_t>(t)] / n, b[static_cast<std::size_t>(t)] / n);
  return log.Result(theirsOverOurs);
}

// How many runs of `f` fill about `seconds` of processor time (at least
// one): the reps of a slice for work too short to time run by run.
template <class F>
int RepsFilling(double seconds, F f) {
  int n = 0;
  const double t0 = ProcessSeconds();
  do {
    f();
    ++n;
  } while (ProcessSeconds() - t0 < seconds && n < (1 << 24));
  return n;
}

// The usual comparison of work timed in this process: kSlicedTurns turns
// of kSlicedSlices alternated slices of some 0.4 ms a side. Slices that
// short let a burst of another program's work (on the core, or on the
// cache the two sides share) fall on both sides of a turn alike.
constexpr int kSlicedTurns = 21, kSlicedSlices = 25;
template <class Ours, class Theirs>
Alternation SlicedRatio(bool theirsOverOurs, Ours ours, Theirs theirs) {
  const int reps = RepsFilling(0.0004, ours);
  return InterleavedRatio(kSlicedTurns, kSlicedSlices, reps, theirsOverOurs, ours, theirs);
}

// SlicedRatio's turns, each on one core, the turns going round the cores
// this process may use (TurnCore); and beside them the same turns counting
// only the slices in which no other program took the core. After another
// program ran, the caches and branch predictors hold its state and the side
// that resumes pays to fill them again: alternation lets both sides meet
// that equally often, but not at equal cost when one leans more on warm
// caches. The pair tells that apart from the work itself; `interrupted` is
// the share of slices set aside.
struct SlicedRatios {
  Alternation all;
  Alternation uninterrupted;
  double interrupted = 0;
};

template <class Ours, class Theirs>
SlicedRatios SlicedRatioWithSwitches(bool theirsOverOurs, Ours ours, Theirs theirs) {
  const int reps = RepsFilling(0.0004, ours);
  struct Turn {
    double a = 0, b = 0, calmA = 0, calmB = 0;
    int calmSlicesA = 0, calmSlicesB = 0;
  };
  std::vector<Turn> turns(kSlicedTurns);
  long setAside = 0;
  RunSlicedTurns(kSlicedTurns, kSlicedSlices, reps, true, ours, theirs,
                 [&](int t, bool isOurs, double spent, bool calm) {
                   Turn& turn = turns[static_cast<std::size_t>(t)];
                   (isOurs ? turn.a : turn.b) += spent;
                   if (!calm) {
                     ++setAside;
                     return;
                   }
                   (isOurs ? turn.calmA : turn.calmB) += spent;
                   ++(isOurs ? turn.calmSlicesA : turn.calmSlicesB);
                 });
  TurnLog all, calm;
  const double n = static_cast<double>(kSlicedSlices) * reps;
  for (const Turn& t : turns) {
    all.Add(t.a / n, t.b / n);
    if (t.calmSlicesA > 0 && t.calmSlicesB > 0)
      calm.Add(t.calmA / t.calmSlicesA / reps, t.calmB / t.calmSlicesB / reps);
  }
  const double slices = 2.0 * kSlicedTurns * kSlicedSlices;
  return {all.Result(theirsOverOurs), calm.Result(theirsOverOurs), static_cast<double>(setAside) / slices};
}

// The ratio as three counters: `name` (the median), `name_min`, `name_max`.
inline void ReportRatio(benchmark::State& state, const std::string& name, const Spread& r) {
  state.counters[name] = r.median;
  state.counters[name + "_min"] = r.low;
  state.counters[name + "_max"] = r.high;
}

// One printed line: the label, both medians, the ratio and its spread.
inline void PrintRatio(const char* label, const char* partner, const Alternation& a) {
  if (!a.ok) {
    std::printf("%s: a turn failed to run, no ratio\n", label);
    return;
  }
  std::printf("%-34s ours %9.3f ms  %s %9.3f ms  ratio %.2f (%.2f-%.2f)\n", label, a.ours * 1e3, partner,
              a.theirs * 1e3, a.ratio.median, a.ratio.low, a.ratio.high);
}

}  // namespace bench_support
