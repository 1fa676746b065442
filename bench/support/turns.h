// Turns taken in alternation, each in a process of its own: a side timed
// after the other's long run would pay for the memory the other left
// behind (freed blocks to merge, pages to fault in again), so each turn is
// timed in a child forked from the same state, after the same warm-up,
// the two sides' runs in alternation.
// A turn is measured in processor time (user and system, so page faults
// count), which other work on a shared machine does not lengthen. Ratios
// are reported as the median with their spread (lowest, highest).
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "median.h"
#include "spawn.h"

namespace bench_support {

struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

inline Spread SpreadOf(const std::vector<double>& values) {
  if (values.empty()) return {};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {Median(values), *low, *high};
}

inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `child(fd)` in a forked child, which writes one double to the
// pipe `fd` and says whether it did; that double, or -1 when the child
// could not run or report. A child may also start another program that
// writes the double on the pipe as its standard output.
template <class Child>
double DoubleFromChild(Child child) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);  // nothing buffered here is written twice by the child
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    _exit(child(fds[1]) ? 0 : 1);
  }
  close(fds[1]);
  double value = -1;
  if (read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) value = -1;
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return value;
}

// Starts the program (argv[0] its path) with the pipe as its standard
// output, and reads the `count` doubles it writes there into `values`;
// false when it could not run or report them all. The program is started
// without a fork (see spawn.h).
inline bool DoublesFromProgram(char* const argv[], double* values, std::size_t count) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = StartProgram(argv, {.output = fds[1]});
  close(fds[1]);
  const std::size_t want = count * sizeof(double);
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(values);
  while (pid > 0 && got < want) {
    const ssize_t n = read(fds[0], bytes + got, want - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  if (pid <= 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return got == want;
}

// The one double the program writes, or -1.
inline double DoubleFromProgram(char* const argv[]) {
  double value = -1;
  return DoublesFromProgram(argv, &value, 1) ? value : -1;
}

inline bool WriteDouble(int fd, double value) {
  return write(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

// A child that runs `f` when told: "w" runs it untimed, "t" runs it and
// answers its processor seconds, anything else (or a closed pipe) ends it.
class TimedChild {
 public:
  template <class F>
  explicit TimedChild(F f) {
    int orders[2], answers[2];
    if (pipe(orders) != 0) return;
    if (pipe(answers) != 0) {
      close(orders[0]);
      close(orders[1]);
      return;
    }
    std::fflush(nullptr);  // nothing buffered here is written twice by the child
    pid_ = fork();
    if (pid_ == 0) {
      close(orders[1]);
      close(answers[0]);
      char order = 0;
      while (read(orders[0], &order, 1) == 1 && (order == 'w' || order == 't')) {
        const double t0 = ProcessSeconds();
        f();
        const double seconds = order == 't' ? ProcessSeconds() - t0 : 0;
        if (!WriteDouble(answers[1], seconds)) break;
      }
      _exit(0);
    }
    close(orders[0]);
    close(answers[1]);
    if (pid_ < 0) {
      close(orders[1]);
      close(answers[0]);
      return;
    }
    orders_ = orders[1];
    answers_ = answers[0];
  }
  TimedChild(const TimedChild&) = delete;
  TimedChild& operator=(const TimedChild&) = delete;
  ~TimedChild() {
    if (orders_ >= 0) close(orders_);
    if (answers_ >= 0) close(answers_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // The seconds of a timed run (0 for an untimed one); -1 when the child
  // did not answer.
  double Run(bool timed) {
    const char order = timed ? 't' : 'w';
    double seconds = -1;
    if (orders_ < 0 || write(orders_, &order, 1) != 1) return -1;
    if (read(answers_, &seconds, sizeof seconds) != static_cast<ssize_t>(sizeof seconds)) return -1;
    return seconds;
  }

 private:
  pid_t pid_ = -1;
  int orders_ = -1;
  int answers_ = -1;
};

struct TurnTimes {
  double a = -1;
  double b = -1;
};

// One turn of `a` against `b`: each in a fresh child forked from the same
// state, warmed up alike, then timed run by run in alternation, so that a
// burst of load lands on both sides; the median seconds of each side.
template <class A, class B>
TurnTimes TimeTurn(int warmUps, int runs, A a, B b) {
  TimedChild ca(a), cb(b);
  for (int i = 0; i < warmUps; ++i)
    if (ca.Run(false) < 0 || cb.Run(false) < 0) return {};
  std::vector<double> ta, tb;
  for (int i = 0; i < runs; ++i) {
    // Which side goes first alternates too.
    const bool aFirst = i % 2 == 0;
    const double first = aFirst ? ca.Run(true) : cb.Run(true);
    const double second = aFirst ? cb.Run(true) : ca.Run(true);
    if (first < 0 || second < 0) return {};
    ta.push_back(aFirst ? first : second);
    tb.push_back(aFirst ? second : first);
  }
  return {Median(ta), Median(tb)};
}

}  // namespace bench_support
