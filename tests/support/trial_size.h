// The size (or seed) of a trial: the suite runs one CI can afford, and a
// full trial is asked for by an environment variable.
#pragma once

#include <cstdlib>

namespace testing_support {

// The number in the variable `name`, or `otherwise` when it is not set.
inline int TrialSize(const char* name, int otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : otherwise;
}

}  // namespace testing_support
