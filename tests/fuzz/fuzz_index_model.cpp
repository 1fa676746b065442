// fuzz-libs: zemra_store zemra_test_index_format
//
// Input: a block size and a reading of the format's insert, then steps. One
// index file is written in turns by this program (IndexFile, read/write) and
// by the format's own writer (taking the file up from its bytes): inserts of
// keys of 1-512 bytes cut from a few long stems (so that keys begin one
// another, and differ 256 bytes on), deletions, keys added again after their
// deletion, second values of a key. A model holds each live key's values as
// each writer reports it stored them. After every step of this program, and
// whenever it takes the file up again: every live key found by an exact
// look-up with its value and key() equal to the key asked; keys not there
// (deleted ones, and stored keys' neighbours 256 and 512 bytes away) not
// found; the walk equal to the model; the tree verified; no damage told
// (support/shared_index.h).
//
//   byte 0: bits 0-1 block size (512, 1,024, 2,048), bit 2 the insert's
//           reading (descent's leaf / cursor's leaf), bit 3 the spare field
//           of nodes the format's writer changes (kept / zeroed)
//   then 3 bytes a step: kind and stem, and two bytes of a length or a pick
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/index/support/format_trials.h"
#include "storage/index/support/format_writer.h"
#include "storage/index/support/shared_index.h"

namespace {

using index_testing::SharedIndex;

constexpr size_t kMostSteps = 160;
constexpr unsigned kStems = 8;

// Odd stems share their first 256 letters with the stem before them.
const std::vector<std::string>& stems() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (unsigned k = 0; k < kStems; ++k) {
      std::mt19937 rng(k + 1);
      std::string s = index_testing::randomLetters(rng, 512);
      if (k % 2) s.replace(0, 256, out.back(), 0, 256);
      out.push_back(s);
    }
    return out;
  }();
  return all;
}

void fail(const SharedIndex& file) {
  std::fprintf(stderr, "index model: %s\n", file.faults().what().c_str());
  std::abort();
}

// The `n`th (modulo) of the keys `live` or not, that `fits` takes; "" when none.
template <class Fits>
std::string nth(const SharedIndex& file, bool live, unsigned n, Fits fits) {
  const std::vector<const std::string*> keys = file.keysWhere(live, fits);
  return keys.empty() ? std::string() : *keys[n % keys.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int blockSizes[] = {512, 1024, 2048, 1024};
  const int blockSize = blockSizes[data[0] & 3];
  const auto reading =
      data[0] & 4 ? index_testing::InsertReading::kCursorLeaf : index_testing::InsertReading::kDescentLeaf;
  const auto spare = data[0] & 8 ? index_testing::SpareField::kZeroed : index_testing::SpareField::kKept;
  // A folder of its own: the index and what this program keeps beside it.
  const std::filesystem::path dir = "/tmp/zemra_fuzz_index_model_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "model.idx").string();
  {
    SharedIndex file(path, blockSize, reading, spare);
    file.begin(index_testing::FormatWriter(blockSize, reading));
    bool ours = file.openOurs();
    if (!file.faults().whole()) fail(file);
    try {
      for (size_t at = 1, steps = 0; at + 3 <= size && steps < kMostSteps; at += 3, ++steps) {
        const unsigned kind = data[at] & 7, stem = (data[at] >> 3) % kStems;
        const unsigned pick = data[at + 1] | static_cast<unsigned>(data[at + 2]) << 8;
        const size_t longest = ours ? file.ourLongestKey() : file.theirLongestKey();
        const std::string key = stems()[stem].substr(0, 1 + pick % longest);
        const auto any = [](const std::string&) { return true; };
        if (kind == 7) {
          // The other writer's turn.
          if (ours) {
            file.closeOurs();
            if (!file.faults().whole() || !file.takeUpTheirs()) fail(file);
          } else {
            file.putBackTheirs();
            if (!file.openOurs()) fail(file);
          }
          ours = !ours;
        } else if (ours) {
          if (kind <= 2 && !file.live().count(key)) {
            file.ourInsert(key);
          } else if (kind == 3) {
            const std::string live = nth(file, true, pick, any);
            if (!live.empty()) file.ourRemove(live);
          } else if (kind == 4) {
            const std::string gone = nth(file, false, pick, any);
            if (!gone.empty()) file.ourInsert(gone);
          } else if (kind == 5) {
            const std::string once =
                nth(file, true, pick, [&](const std::string& k) { return file.live().at(k).size() == 1; });
            if (!once.empty()) file.ourInsert(once);
          } else if (kind == 6) {
            (void)0;  // a look-up step: the check below
          }
          file.checkOurs();
        } else {
          if (kind <= 2 && !file.live().count(key)) {
            file.theirInsert(key);
          } else if (kind == 3) {
            const std::string live = nth(file, true, pick, [&](const std::string& k) { return !file.chained(k); });
            if (!live.empty()) file.theirRemove(live);
          } else if (kind == 4) {
            const std::string gone = nth(file, false, pick, [&](const std::string& k) { return k.size() <= longest; });
            if (!gone.empty()) file.theirInsert(gone);
          }
        }
        if (!file.faults().whole()) fail(file);
      }
    } catch (const std::logic_error&) {
      // The format's writer split for ever: it writes nothing more.
      ours = false;
    }
    if (ours) file.closeOurs();
    if (!file.faults().whole()) fail(file);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
