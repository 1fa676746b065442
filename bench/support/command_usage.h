// One run of a command as the kernel accounted it: its processor time
// (user and system, start-up included). The kernel's peak memory of such a
// child is no use: a spawned child begins in this process's memory, and its
// maximum keeps what this process held; a child that reports its own
// /proc/self/status VmHWM gives its peak.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "spawn.h"

namespace bench_support {

struct CommandUsage {
  bool ok = false;  // it ran and exited with 0
  double seconds = 0;
};

// Runs `argv` with its standard output to `streams.output` and waits.
inline CommandUsage RunCommand(const std::vector<std::string>& argv, Streams streams = {.output = Streams::kNull}) {
  CommandUsage usage;
  const pid_t pid = StartProgram(argv, streams);
  if (pid < 0) return usage;
  int status = 0;
  rusage r{};
  if (wait4(pid, &status, 0, &r) != pid) return usage;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  usage.seconds = seconds(r.ru_utime) + seconds(r.ru_stime);
  return usage;
}

}  // namespace bench_support
