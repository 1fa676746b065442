// Starting another program from a benchmark. Programs are started without
// a fork: a forked child marks every page of this process to be copied, so
// this process's next writes, which a timed turn here makes, fault on each
// page once, and the child's exec spends processor time of its own taking
// that copy down, which a command's measured time would count.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

// Where a started program's standard streams go.
struct Streams {
  static constexpr int kInherit = -1;  // this process's own
  static constexpr int kNull = -2;     // /dev/null
  int output = kInherit;               // standard output: a descriptor, kInherit or kNull
  bool quiet = false;                  // standard input and error to /dev/null as well
};

// Starts the program argv[0] (looked up on PATH when it names no
// directory) with the null-terminated `argv`; its process id, or -1 when
// it could not be started.
inline pid_t StartProgram(char* const argv[], Streams streams = {}) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  bool ok = true;
  if (streams.output >= 0)
    ok = posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO) == 0;
  else if (streams.output == Streams::kNull)
    ok = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
  if (ok && streams.quiet)
    ok = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
  pid_t pid = -1;
  std::fflush(nullptr);  // what this process printed comes before the program's output
  if (!ok || posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline pid_t StartProgram(const std::vector<std::string>& argv, Streams streams = {}) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return StartProgram(args.data(), streams);
}

}  // namespace bench_support
