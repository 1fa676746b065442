// What a benchmark that runs children of its own program shares: its own
// path to start them by, and its command line, whose Google Benchmark flags
// (--benchmark_out among them) are taken out before it reads its own.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace bench_support {

// This program's file, to start a child of it.
inline std::string SelfPath() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// Takes the Google Benchmark flags out of the command line; whether any
// was given (the figures then go through its reporters too).
inline bool TakeBenchmarkFlags(int& argc, char** argv) {
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], "--benchmark_", 12) == 0;
  benchmark::Initialize(&argc, argv);
  return given;
}

// The value of `arg` when it is "<name>=<value>", else "".
inline std::string OptionValue(const std::string& arg, const char* name) {
  const std::string prefix = std::string(name) + "=";
  return arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : std::string();
}

// Says which argument was not taken, and how the program is used; the
// exit status for it.
inline int BadOption(const char* program, const std::string& arg, const char* usage) {
  std::fprintf(stderr, "%s: not an option, or not a value it takes: %s\nusage: %s %s\n", program, arg.c_str(), program,
               usage);
  return 2;
}

// A child's failure, said on the standard error it shares with its
// parent; the exit status for it.
inline int ChildFails(const char* child, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", child, why.c_str());
  return 1;
}

}  // namespace bench_support
