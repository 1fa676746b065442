// What the tests' fatal-exit hooks throw: a test sees the program end, and
// with which status, without ending itself.
#pragma once

struct FatalExit {
  int status;
};
