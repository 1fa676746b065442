// What a fuzz target asserts: a check that fails says where and what, and
// aborts, so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzCheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "check failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

#define check(ok) ((ok) ? (void)0 : FuzzCheckFailed(#ok, __FILE__, __LINE__))
