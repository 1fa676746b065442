// A target that must be set up before its first input, as libFuzzer does:
// the replay driver fails with it unless it calls LLVMFuzzerInitialize. It
// also leaves the current folder, as targets that find data files do, so
// the inputs must have been named before.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {
bool setUp = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUp = chdir("/") == 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t size) {
  if (!setUp || size == 0) std::abort();
  return 0;
}
